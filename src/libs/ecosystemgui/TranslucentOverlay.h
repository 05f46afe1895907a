#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ecosystemgui
{
// The background of the small views laid over the cabinet picture: the area filled as a
// rounded rectangle in half-transparent black and outlined, inside the area, in
// half-transparent white 2 pixels wide.
inline void paintTranslucentOverlay(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x7f));
    g.fillRoundedRectangle(area, cornerRadius);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x7f));
    g.drawRoundedRectangle(area.reduced(1.0f), cornerRadius, 2.0f);
}
} // namespace ecosystemgui
