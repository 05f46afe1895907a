#pragma once

#include "views/ModernCombinedMeterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The meters of one channel strip side by side (one for a mono strip, two for a stereo strip)
// on a faintly edged dark panel.
class MeterGroupComponent : public juce::Component
{
public:
    // At least one meter is made, whatever the count asked for.
    MeterGroupComponent(int count, std::function<void()> altClickCallback);

    int getNumMeters() const { return (int) meters.size(); }
    ModernCombinedMeterComponent* getMeter(int index) const;

    // The level of one meter and the peak of its label. An index without a meter is ignored.
    void setLevel(int index, float levelDb);
    // The clip indicator of one meter. An index without a meter is ignored.
    void setIndicator(int index, int state);

    juce::Rectangle<int> getBackgroundArea() const { return backgroundArea; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<int> backgroundArea;
    std::vector<std::unique_ptr<ModernCombinedMeterComponent>> meters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterGroupComponent)
};
