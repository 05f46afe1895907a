#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the modern look, in one place: the look and feel sets its colour table from
// these, and the artwork generator draws every picture of the program from them.
namespace KivoPalette
{
// Surfaces, from darkest to lightest.
constexpr juce::uint32 meterBackground = 0xFF09090C;
constexpr juce::uint32 historyMeterBackground = 0xFF0E0F11;
constexpr juce::uint32 meterCover = 0xFF111113;
constexpr juce::uint32 scrollTrack = 0xFF121213;
constexpr juce::uint32 buttonOff = 0xFF151618;
constexpr juce::uint32 section = 0xFF1B1C1E;
constexpr juce::uint32 capShade = 0xFF1C1D1F;
constexpr juce::uint32 sliderThumb = 0xFF2E3033;
constexpr juce::uint32 outline = 0xFF2F3032;
constexpr juce::uint32 capLight = 0xFF3D3F46;
constexpr juce::uint32 scale = 0xFF40444A;
constexpr juce::uint32 buttonOn = 0xFF44484C;
constexpr juce::uint32 secondaryText = 0xFF6D6E70;
constexpr juce::uint32 faderValue = 0xFF797A7C;
constexpr juce::uint32 lightPanel = 0xFFD5D6DA;
constexpr juce::uint32 primaryText = 0xFFFFFFFF;
constexpr juce::uint32 shadow = 0x4F000000;

// Meter and strip colours.
constexpr juce::uint32 meterRed = 0xFFFA005A;
constexpr juce::uint32 meterYellow = 0xFFFFE500;
constexpr juce::uint32 meterGreen = 0xFF1BC388;
constexpr juce::uint32 stripWhite = 0xFFFFFFFF;
constexpr juce::uint32 stripGreen = 0xFF1DC288;
constexpr juce::uint32 stripBlue = 0xFF068FD3;
constexpr juce::uint32 stripRed = 0xFFFA005A;
constexpr juce::uint32 stripYellow = 0xFFFFE500;

// The violet of the picture buttons: glow under the mouse, fill when pressed or on.
constexpr juce::uint32 violet = 0xFF7B5CE6;
constexpr juce::uint32 violetLight = 0xFF9C83F2;
constexpr juce::uint32 violetDark = 0xFF5A3CC8;

// Geometry shared by every generated picture (in logical pixels; pictures are drawn at 2x).
constexpr float cornerRadius = 6.0f;
constexpr float strokeWidth = 1.0f;
// Light falls from the top left: shadows go down and to the right.
constexpr float shadowOffsetX = 1.0f;
constexpr float shadowOffsetY = 2.0f;
} // namespace KivoPalette
