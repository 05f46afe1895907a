/*
 * Shows a hint as the field's real text: gaining focus empties the field when its text equals the
 * hint, and losing focus puts the hint back when the field is empty.
 */
#include "views/TextEditorWithPlaceholder.h"

TextEditorWithPlaceholder::TextEditorWithPlaceholder(const juce::String& componentName, const juce::String& hint)
    : juce::TextEditor(componentName, 0), placeholder(hint)
{
    const juce::Colour grey(0xFF808080);
    setColour(juce::TextEditor::textColourId, grey);
    applyColourToAllText(grey, true);
    setText(placeholder, true);
}

void TextEditorWithPlaceholder::focusGained(FocusChangeType cause)
{
    if (getText() == placeholder)
        setText({}, true);
    juce::TextEditor::focusGained(cause);
}

void TextEditorWithPlaceholder::focusLost(FocusChangeType cause)
{
    if (getText().isEmpty())
        setText(placeholder, true);
    juce::TextEditor::focusLost(cause);
}
