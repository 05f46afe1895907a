#pragma once

#include "gui/CompositeComponent.h"

#include <memory>
#include <string>

namespace sim
{
class PanelRig;
}

namespace guidemo
{
// Holds a simulated unit (of that serial number); a base of a page, so the panels (its
// children) go before it.
struct PanelRigHolder
{
    explicit PanelRigHolder(const std::string& serial = "PNL1");
    ~PanelRigHolder();
    std::unique_ptr<sim::PanelRig> rig;
};

// The unit's front panels of the simulation page, the room selector and the waveform view,
// bound to the model of a simulated unit: a knob turned here writes the unit, and the
// buttons on the right turn the unit's own controls, which moves the widgets. The meters
// follow a level that rises and falls.
class FrontPanelsPage : private PanelRigHolder, public gui::CompositeComponent, private juce::Timer
{
public:
    FrontPanelsPage();
    ~FrontPanelsPage() override;

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    void addCaption(juce::Component& panel, const juce::String& text);

    juce::Array<std::pair<juce::Rectangle<int>, juce::String>> captions;
    int tick = 0;
};
} // namespace guidemo
