#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// Draws the pictures of the classic look: knob film strips (each frame a rendering of the knob
// turned to its position, the light staying where it is), the knobs' bases, rings and scales,
// the fader thumbs and the combo box. Every picture is drawn at twice its logical size.
class ClassicLookPainter
{
public:
    // The look's pictures by file name (ClassicLook-00.png to ClassicLook-18.png).
    std::map<juce::String, juce::Image> paintAll() const;

    static juce::String fileName(int index);

    // One knob cap, turned to the proportion p of its travel, on a square of the given pixels.
    juce::Image knobCap(int pixels, float p) const;
    juce::Image filmStrip(int frames, int pixels) const;
    juce::Image largeOverlay() const;
    juce::Image largeBase() const;
    juce::Image largeGlow() const;
    juce::Image smallOverlay() const;
    juce::Image smallBase() const;
    juce::Image smallRing(juce::Colour colour) const;
    juce::Image shortThumb(juce::Colour track, bool enabled) const;
    juce::Image tallThumb(bool enabled) const;
    enum class BoxLook
    {
        normal,
        hover,
        pressed
    };
    juce::Image comboBox(BoxLook look) const;
};
