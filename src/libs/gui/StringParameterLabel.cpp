/*
 * Keeps a label and a text parameter in step, with a flag that stops the label's own writes from
 * coming back to it as new text.
 */
#include "gui/StringParameterLabel.h"

namespace gui
{
StringParameterLabel::StringParameterLabel(model::StringParameter& p) : parameter(p)
{
    setText(parameter.getValue(), juce::sendNotification);
    parameter.addObserver(this);
}

StringParameterLabel::~StringParameterLabel() = default;

void StringParameterLabel::editorShown(juce::TextEditor* editor)
{
    juce::Label::editorShown(editor);
    if (editor != nullptr)
        editor->onTextChange = [this] { textWasEdited(); };
}

void StringParameterLabel::textWasEdited()
{
    // Without the flag, observe would call setText, which closes the open editor in mid-typing.
    const juce::ScopedValueSetter<bool> guard(writingParameter, true);
    parameter.setValue(getText(true));
}

void StringParameterLabel::observe(const model::ParameterValueChangedEvent&)
{
    if (!writingParameter)
        setText(parameter.getValue(), juce::dontSendNotification);
}
} // namespace gui
