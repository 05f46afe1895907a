/*
 * Couples a picture switch to an integer parameter: valueChanged writes the switch's state to it,
 * and observe shows its changes. Two flags break the loop, bound during construction and
 * writingParameter during a write.
 */
#include "gui/IntParameterMultiStateKnob.h"

namespace gui
{
IntParameterMultiStateKnob::IntParameterMultiStateKnob(model::NumericalParameter<int>& p, const juce::String& folder,
                                                       const juce::StringArray& stateImages,
                                                       const juce::StringArray& hoverImages)
    : MultiStateKnob(folder, stateImages, hoverImages), parameter(p)
{
    setState(parameter.getValue(), false);
    bound = true;
    parameter.addObserver(this);
}

IntParameterMultiStateKnob::~IntParameterMultiStateKnob() = default;

void IntParameterMultiStateKnob::valueChanged()
{
    // Showing the parameter's own state while being built writes nothing.
    if (!bound)
        return;
    const juce::ScopedValueSetter<bool> guard(writingParameter, true);
    parameter.setValue(getValue());
}

void IntParameterMultiStateKnob::observe(const model::ParameterValueChangedEvent&)
{
    // A change caused by valueChanged itself is already shown.
    if (!writingParameter)
        setState(parameter.getValue(), true);
}
} // namespace gui
