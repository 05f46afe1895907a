#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing
{
// A titled, read-only text panel of the runner window ("Logs", "Error").
class OutputTextComponent : public juce::Component
{
public:
    explicit OutputTextComponent(const juce::String& title);

    void setText(const juce::String& text);
    juce::String getText() const { return editor.getText(); }
    juce::String getTitle() const { return titleLabel.getText(); }

    void resized() override;

    static constexpr int titleHeight = 15;

private:
    juce::Label titleLabel;
    juce::TextEditor editor;
};
} // namespace testing
