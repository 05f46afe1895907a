#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class IntParameterThresholdedImage;

// A column of LEDs on a level: the red clip LED on "clipping" on top, then nine LEDs on
// "volume", yellow for the four highest thresholds and green below, so the bar grows upwards.
class LevelBarGraph : public ParameterSetComponent
{
public:
    static constexpr int ledCount = 9;
    static constexpr int thresholds[ledCount] = {190, 170, 110, 80, 70, 60, 30, 10, 3};
    static constexpr int ledSpacing = 14;
    // The colour name of LED i: "yellow" or "green".
    static juce::String colourOf(int led) { return led < 4 ? "yellow" : "green"; }

    LevelBarGraph(model::ParameterSet* parameterSet, const juce::String& folder);
    ~LevelBarGraph() override;

    IntParameterThresholdedImage* getClipLed() const { return clipLed; }
    IntParameterThresholdedImage* getLed(int i) const { return leds[i]; }

private:
    IntParameterThresholdedImage* clipLed = nullptr;
    IntParameterThresholdedImage* leds[ledCount] = {};
};
} // namespace gui
