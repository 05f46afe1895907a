#pragma once

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The coloured bar at the top of a modern channel strip with a soft glow below it; a change of
// colour cross-fades in five steps of 50 ms.
class ChannelIndicatorColour : public juce::Component, private utility::AnimationTimer
{
public:
    ChannelIndicatorColour(const juce::String& componentName, int colourIndex);
    ~ChannelIndicatorColour() override;

    // The strip colour 0 to 4 (white, green, blue, red, yellow); any other index is black.
    void setColourIndex(int index, bool animate);

    // The look's strip colour of an index.
    juce::Colour stripColour(int index) const;

    double getProgress() const { return progress; }
    juce::Colour getCurrentColour() const { return currentColour; }
    juce::Colour getTargetColour() const { return targetColour; }
    const juce::ColourGradient& getGlowGradient() const { return glowGradient; }
    bool isFading() const { return isTimerRunning(); }

    static constexpr int glowDepth = 80;

    void paint(juce::Graphics&) override;

private:
    void timerCallback() override;

    double progress = 1.0;
    juce::Colour currentColour, targetColour;
    juce::ColourGradient glowGradient, fadeGradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelIndicatorColour)
};
