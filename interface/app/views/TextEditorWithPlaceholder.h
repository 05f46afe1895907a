#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text field that shows a grey hint while it is empty. The hint is the field's text while
// nothing was typed: the owner reads it back unchanged from a field left untouched.
class TextEditorWithPlaceholder : public juce::TextEditor
{
public:
    TextEditorWithPlaceholder(const juce::String& componentName, const juce::String& placeholder);

    const juce::String& getPlaceholder() const { return placeholder; }

    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;

private:
    juce::String placeholder;
};
