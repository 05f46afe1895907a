#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// A lamp of several states: a dot in the state's colour with a soft glow around it.
class IndicatorLED : public juce::Component
{
public:
    IndicatorLED(const juce::String& componentName, std::map<int, juce::Colour> colours);

    // The owner sets it and repaints the lamp when it changes. A state without a colour
    // draws nothing visible.
    int state = 0;

    juce::Colour getColourForState(int s) const;

    void paint(juce::Graphics&) override;

private:
    std::map<int, juce::Colour> colours;
};
