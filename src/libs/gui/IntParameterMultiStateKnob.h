#pragma once

#include "gui/MultiStateKnob.h"
#include "model/NumericalParameter.h"

namespace gui
{
// A switch of pictures bound to an integer parameter (which outlives it): a click or the
// wheel writes the parameter once; a change of the parameter shows its state without being
// echoed back. The hover pictures show while the pointer is over it.
class IntParameterMultiStateKnob : public MultiStateKnob, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    IntParameterMultiStateKnob(model::NumericalParameter<int>& parameter, const juce::String& folder,
                               const juce::StringArray& stateImages, const juce::StringArray& hoverImages = {});
    ~IntParameterMultiStateKnob() override;

    void observe(const model::ParameterValueChangedEvent& event) override;

protected:
    void valueChanged() override;

private:
    model::NumericalParameter<int>& parameter;
    bool writingParameter = false;
    bool bound = false;
};
} // namespace gui
