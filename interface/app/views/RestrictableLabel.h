#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An editable label whose editor limits the length and the characters of what is typed.
class RestrictableLabel : public juce::Label
{
public:
    RestrictableLabel(const juce::String& componentName = {}, const juce::String& initialText = {});

    // Applies to every editor opened afterwards. 0 and an empty string mean no limit.
    void setInputRestrictions(int maximumLength, const juce::String& allowedCharacters);

    int getMaximumLength() const { return maximumLength; }
    const juce::String& getAllowedCharacters() const { return allowedCharacters; }

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    int maximumLength = 0;
    juce::String allowedCharacters;
};
