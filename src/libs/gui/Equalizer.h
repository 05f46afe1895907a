#pragma once

#include "gui/ParameterSetComponent.h"

#include <vector>

namespace gui
{
class IntParameterKnob;

// The equaliser: a background and a mode switch (guitar, bass, custom), the on/off switch and
// two knob sets on the same band parameters: five large band knobs for the guitar and bass
// modes, and for the custom mode five small band knobs over six frequency knobs.
class Equalizer : public ParameterSetComponent
{
public:
    Equalizer(model::ParameterSet* parameterSet, const juce::String& folder);
    ~Equalizer() override;

    const std::vector<IntParameterKnob*>& getStandardKnobs() const { return standardKnobs; }
    const std::vector<IntParameterKnob*>& getCustomKnobs() const { return customKnobs; }

private:
    void updateKnobSets();

    model::NumericalParameter<int>* mode = nullptr;
    std::vector<IntParameterKnob*> standardKnobs;
    std::vector<IntParameterKnob*> customKnobs;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> observer;
};
} // namespace gui
