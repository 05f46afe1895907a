#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gui
{
// The typeface of a font file among the resources (folder and name, through ResourceLoader)
// at the height; JUCE's default typeface when the file is found nowhere. Each file is turned
// into a typeface once and shared. Message thread only.
juce::Font loadFontResource(const juce::String& folder, const juce::String& name, float height);
} // namespace gui
