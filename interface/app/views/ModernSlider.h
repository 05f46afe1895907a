#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rotary knob of the modern view. The type fixes its range and drag behaviour; the modern
// look draws it by the type, which it reads from the component property "style".
class ModernSlider : public juce::Slider
{
public:
    enum Type
    {
        pan = 0,   // 0 (left) to 1 (right)
        level = 1, // -128 to 0 dB, skewed so the travel is the fourth power of the position
        trim = 2   // -6 to +6 dB
    };

    ModernSlider(const juce::String& componentName, int type);

    int getType() const { return type; }

private:
    const int type;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModernSlider)
};
