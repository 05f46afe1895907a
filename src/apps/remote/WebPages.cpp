#include "WebPages.h"

#include "common/Logger.h"
#include "gui/BrowserLauncher.h"

namespace vq
{
namespace
{
// The address as a log line may show it: short, and with no character that could start a
// line of its own.
juce::String printable(const juce::String& address)
{
    juce::String shown;
    for (auto character : address.substring(0, 200))
        shown += (character < 0x20 || character == 0x7f) ? juce::juce_wchar('?') : character;
    return shown;
}
} // namespace

bool isWebPageAddress(const juce::String& address)
{
    for (auto character : address)
        if (character <= 0x20 || character == 0x7f)
            return false;
    juce::String rest;
    if (address.startsWithIgnoreCase("https://"))
        rest = address.substring(8);
    else if (address.startsWithIgnoreCase("http://"))
        rest = address.substring(7);
    else
        return false;
    return rest.isNotEmpty() && !rest.startsWithChar('/');
}

bool openWebPage(const juce::String& address, const juce::String& what)
{
    if (!isWebPageAddress(address))
    {
        VQ_LOG_ERROR("Not opened: the " + what + " address \"" + printable(address) +
                     "\" is not an http or https address");
        return false;
    }
    gui::browser::open(address);
    return true;
}
} // namespace vq
