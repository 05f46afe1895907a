// The gui tests' environment: the widget kit's libraries initialised (URI handlers...),
// and an X error handler.
//
// A test program is no JUCE application, so JUCE leaves Xlib's default error handler in
// place, which ends the process on the first protocol error. Under a bare X server without
// a window manager, JUCE's first window sets properties whose atoms do not exist yet (an
// ordinary, harmless error that a running application's handler only logs). This
// environment installs such a handler for the gui tests that open windows.
#include "gui/GuiModule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>

namespace
{
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

int ignoreError(void*, void*)
{
    return 0;
}

// An animation still running when the last test ends (a drag picture sliding back) deletes its
// stand-in window when it ends, which at JUCE's shutdown comes after the display has closed:
// such animations end before the environments, JUCE's among them, are torn down.
class AnimationsEndFirst : public ::testing::EmptyTestEventListener
{
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override
    {
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
    }
};

class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new AnimationsEndFirst); // gtest owns it
        gui::initializeModule();
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler")))
            set(ignoreError);
    }

private:
    void* library = nullptr; // kept open: Xlib keeps the handler
};

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);
} // namespace
