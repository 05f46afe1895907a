#pragma once

#include "model/NumericalParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// A combo box selecting an integer parameter's value (which outlives it): item id = value +
// offset (ids cannot be 0). The owner adds the items and calls refresh. A chosen item sets
// the parameter once, on the combo box's posted update; a change of the parameter moves the
// selection without being written back. With no item selected nothing is written.
class IntParameterComboBox : public juce::ComboBox, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    IntParameterComboBox(model::NumericalParameter<int>& parameter, int itemIdOffset);
    ~IntParameterComboBox() override;

    // Selects the parameter's item again, once the items exist.
    void refresh();

    void handleAsyncUpdate() override;
    void observe(const model::ParameterValueChangedEvent& event) override;

private:
    model::NumericalParameter<int>& parameter;
    bool writingParameter = false;
    int itemIdOffset;
};
} // namespace gui
