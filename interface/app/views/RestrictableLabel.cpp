/*
 * Stores input limits and applies them to each editor the label opens; an editor already open
 * keeps its old ones.
 */
#include "views/RestrictableLabel.h"

RestrictableLabel::RestrictableLabel(const juce::String& componentName, const juce::String& initialText)
    : juce::Label(componentName, initialText)
{
}

void RestrictableLabel::setInputRestrictions(int maxLength, const juce::String& allowed)
{
    maximumLength = maxLength;
    allowedCharacters = allowed;
}

juce::TextEditor* RestrictableLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    // A negative length becomes 0, which means no limit.
    editor->setInputRestrictions(juce::jmax(0, maximumLength), allowedCharacters);
    return editor;
}
