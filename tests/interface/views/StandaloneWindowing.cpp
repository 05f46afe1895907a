#include <juce_events/juce_events.h>

#include <dlfcn.h>

// JUCE initialises Xlib for threads and installs its X error handlers only in a standalone
// application; without them the first harmless X error of a real window ends the process.
// The views' tests open real windows, so this test binary presents itself as such an
// application (no application object is ever made from it).
namespace
{
juce::JUCEApplicationBase* noApplicationObject()
{
    return nullptr;
}

const bool presentsAsStandalone = []
{
    juce::JUCEApplicationBase::createInstance = &noApplicationObject;
    // JUCE loads the X libraries at run time and unloads them at shutdown; holding them keeps
    // their frames readable in leak reports, so the X libraries' own caches can be told apart.
    for (const char* library : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrandr.so.2"})
        dlopen(library, RTLD_LAZY | RTLD_GLOBAL);
    return true;
}();
} // namespace
