#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class IntParameterKnob;
class TubeWindow;

namespace simulation
{
// The power amplifier of the simulation page: tube window, gain, depth and presence knobs,
// the character switch and the on/off switch. The four models without presence control
// (0 to 3) show a background without the presence knob.
class PowerAmplifier : public ParameterSetComponent
{
public:
    PowerAmplifier(model::ParameterSet* parameterSet, const juce::String& folder);
    ~PowerAmplifier() override;

    IntParameterKnob* getPresenceKnob() const { return presence; }
    TubeWindow* getTubeWindow() const { return tubeWindow; }

private:
    void updatePresence();

    model::NumericalParameter<int>* model = nullptr;
    IntParameterKnob* presence = nullptr;
    TubeWindow* tubeWindow = nullptr;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> observer;
};
} // namespace simulation
} // namespace gui
