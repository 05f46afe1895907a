#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorTolerance.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace harnesstest
{
namespace
{
int ignoreError(::Display*, ::XErrorEvent*)
{
    return 0;
}
} // namespace

// A JUCE application installs X error handlers of its own; a test binary is no application,
// so Xlib's default handler would end the process at the first harmless error, such as the
// window-manager atoms that a bare virtual display (no window manager) does not have.
void tolerateXErrors()
{
    static const bool installed = []
    {
        // The window system loads Xlib's functions and opens the display first.
        juce::XWindowSystem::getInstance();
        juce::X11Symbols::getInstance()->xSetErrorHandler(ignoreError);
        return true;
    }();
    (void) installed;
}
} // namespace harnesstest
