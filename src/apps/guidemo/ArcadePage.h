#pragma once

#include "FrontPanelsPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace guidemo
{
// The unit's arcade rack, as its arcade flight case lays it out: the power-amplifier, tone,
// distance and contour strips stacked on the left, the mixer rack with the input, preset-level
// and master-level modules on the right, all bound to the model of a simulated unit. The
// buttons under the rack turn the unit's own controls, which moves the widgets; the meters
// follow a level that rises and falls.
class ArcadePage : private PanelRigHolder, public gui::CompositeComponent, private juce::Timer
{
public:
    ArcadePage();
    ~ArcadePage() override;

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override;
    void turnUnitControl(const juce::String& path, int step);

    juce::OwnedArray<juce::TextButton> unitButtons;
    int tick = 0;
};
} // namespace guidemo
