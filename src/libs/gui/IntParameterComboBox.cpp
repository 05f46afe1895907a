/*
 * Keeps a combo box's selection and an integer parameter in step. Both directions meet in
 * handleAsyncUpdate, which turns the selected id back into a value, while writingParameter keeps
 * observe from selecting again during that write.
 */
#include "gui/IntParameterComboBox.h"

namespace gui
{
IntParameterComboBox::IntParameterComboBox(model::NumericalParameter<int>& p, int offset)
    : parameter(p), itemIdOffset(offset)
{
    const juce::ScopedValueSetter<bool> guard(writingParameter, true);
    setSelectedId(parameter.getValue() + itemIdOffset, juce::sendNotificationAsync);
    parameter.addObserver(this);
}

IntParameterComboBox::~IntParameterComboBox() = default;

void IntParameterComboBox::refresh()
{
    setSelectedId(parameter.getValue() + itemIdOffset, juce::sendNotificationAsync);
}

void IntParameterComboBox::handleAsyncUpdate()
{
    const juce::ScopedValueSetter<bool> guard(writingParameter, true);
    // Id 0 is "nothing selected": there is no value to send.
    if (const int id = getSelectedId(); id != 0)
        parameter.setValue(id - itemIdOffset);
    // Runs last, so the combo box's own listeners are told after the parameter has been set.
    juce::ComboBox::handleAsyncUpdate();
}

void IntParameterComboBox::observe(const model::ParameterValueChangedEvent&)
{
    if (!writingParameter)
        setSelectedId(parameter.getValue() + itemIdOffset, juce::sendNotificationAsync);
}
} // namespace gui
