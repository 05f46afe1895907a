/*
 * Lays out a title strip above a read-only, multi-line editor that fills the rest and scrolls when
 * the text is longer than the panel.
 */
#include "vqtesting/OutputTextComponent.h"

namespace testing
{
OutputTextComponent::OutputTextComponent(const juce::String& title)
{
    titleLabel.setText(title, juce::dontSendNotification);
    // One pixel less than the strip: a 14 pixel font in a height of 15.
    titleLabel.setFont(juce::Font(static_cast<float>(titleHeight - 1), juce::Font::bold));
    titleLabel.setBorderSize({0, 2, 0, 2});
    addAndMakeVisible(titleLabel);

    editor.setMultiLine(true, true);
    editor.setReadOnly(true);
    editor.setScrollbarsShown(true);
    editor.setCaretVisible(false);
    // Test output lines up in columns (markers, tables): a fixed-width face reads best.
    editor.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    addAndMakeVisible(editor);

    setSize(600, 400);
}

void OutputTextComponent::setText(const juce::String& text)
{
    // false keeps the editor from sending a text change message.
    editor.setText(text, false);
}

void OutputTextComponent::resized()
{
    auto area = getLocalBounds();
    titleLabel.setBounds(area.removeFromTop(titleHeight));
    editor.setBounds(area);
}
} // namespace testing
