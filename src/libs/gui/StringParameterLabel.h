#pragma once

#include "model/StringParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// A label showing a text parameter (which outlives it); when editable, every keystroke
// writes the parameter, and a change of the parameter from elsewhere replaces the text
// without being written back.
class StringParameterLabel : public juce::Label, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    explicit StringParameterLabel(model::StringParameter& parameter);
    ~StringParameterLabel() override;

    void observe(const model::ParameterValueChangedEvent& event) override;

protected:
    void textWasEdited() override;
    void editorShown(juce::TextEditor* editor) override;

private:
    bool writingParameter = false;
    model::StringParameter& parameter;
};
} // namespace gui
