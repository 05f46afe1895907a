/*
 * Builds the LED column from two integer parameters, leaving out the LEDs of a parameter the set
 * does not have.
 */
#include "gui/LevelBarGraph.h"

#include "gui/ThresholdedImage.h"

namespace gui
{
LevelBarGraph::LevelBarGraph(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    if (auto* clipping = getIntParameter("clipping"))
        clipLed = addChild<IntParameterThresholdedImage>(0, 0, *clipping, 1, getResourcePath("simu_red_led.png"));
    // LED i sits at 14 + 14 * i: LED 0 at 14 with threshold 190, LED 8 at 126 with threshold 3.
    if (auto* volume = getIntParameter("volume"))
        for (int i = 0; i < ledCount; ++i)
            leds[i] = addChild<IntParameterThresholdedImage>(0, ledSpacing + ledSpacing * i, *volume, thresholds[i],
                                                             getResourcePath("simu_" + colourOf(i) + "_led.png"));
    resizeToFitChildren();
}

LevelBarGraph::~LevelBarGraph() = default;
} // namespace gui
