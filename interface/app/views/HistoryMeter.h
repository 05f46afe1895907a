#pragma once

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

// The scrolling level history of the master section: every 160 ms the highest level since the
// last tick becomes a new column on the right; older columns move left and fade into the
// background.
class HistoryMeter : public juce::Component, private utility::AnimationTimer
{
public:
    struct Entry
    {
        float position;
        juce::Colour colour;
    };

    HistoryMeter();
    ~HistoryMeter() override;

    // The owner raises it to the highest level it receives; each tick takes it and sets it back
    // to -128 dB. NaN counts as silence.
    float level = -128.0f;

    // A level's height on the meter: -10 dB in the middle, 0 dB and above at the top, below
    // -66 dB nothing.
    static float positionOfLevel(float levelDb);

    int getCapacity() const { return capacity; }
    const std::deque<Entry>& getEntries() const { return entries; }
    const juce::ColourGradient& getHistoryGradient() const { return historyGradient; }

    // One tick, as the timer does it.
    void timerCallback() override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    int capacity = 30;
    std::deque<Entry> entries;
    juce::ColourGradient historyGradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HistoryMeter)
};
