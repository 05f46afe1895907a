#pragma once

#include <juce_core/juce_core.h>

namespace vq
{
// Whether the address is one the editor opens in the user's browser: an http or https
// address with a host, and nothing but printable characters.
bool isWebPageAddress(const juce::String& address);

// Opens a page in the user's browser (through the kit's browser seam) when the address is a web
// page address. Addresses that come from the web service or the update feed could name anything
// else (a local file, another program's scheme): those are not opened and a line naming what
// they were for is logged. True when the page was opened.
bool openWebPage(const juce::String& address, const juce::String& what);
} // namespace vq
