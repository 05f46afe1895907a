// The environment of the account views' tests: the module initialised once, and an X error
// handler that only ignores errors, as a running application's does (a bare X server without
// a window manager reports harmless errors on a first window).
#include "ecosystemgui/EcosystemGuiModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

int ignoreError(void*, void*)
{
    return 0;
}

class EcosystemGuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ecosystemgui::initializeModule();
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler")))
            set(ignoreError);
    }

private:
    void* library = nullptr; // kept open: Xlib keeps the handler
};

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new EcosystemGuiTestEnvironment);
} // namespace
