#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the classic look's pictures: black anodised knob caps on an aluminium collar,
// lit from the top left, with the channel colours of the small knobs' rings. The artwork
// generator draws the classic pictures from these; the look itself only draws the pictures.
namespace KivoClassicPalette
{
constexpr juce::uint32 panel = 0xFF202226;
constexpr juce::uint32 panelLight = 0xFF34373D;
constexpr juce::uint32 capDark = 0xFF101113;
constexpr juce::uint32 capLight = 0xFF3A3C42;
constexpr juce::uint32 aluminiumLight = 0xFFE4E7EB;
constexpr juce::uint32 aluminiumDark = 0xFF7C8088;
constexpr juce::uint32 pointer = 0xFFF4F1E8;
constexpr juce::uint32 scale = 0xFFB9BDC4;
constexpr juce::uint32 glow = 0xFFFFB14A; // the lit collar of an enabled large knob
constexpr juce::uint32 heading = 0xFFE8E9EC;
constexpr juce::uint32 caption = 0xFF9EA2AA;
constexpr juce::uint32 well = 0xFF0C0D0F;

// The rings of the small knobs: the look picks them by the knob's fill colour.
constexpr juce::uint32 ringRed = 0xFFFF3B30;
constexpr juce::uint32 ringBlue = 0xFF2F6BFF;
constexpr juce::uint32 ringPink = 0xFFB481D0;

// The knobs turn through 270 degrees, from seven to five o'clock.
constexpr float knobSweepDegrees = 270.0f;
} // namespace KivoClassicPalette
