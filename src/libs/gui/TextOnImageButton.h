#pragma once

#include "gui/MultiStateKnob.h"

namespace gui
{
// A multi-state switch with a text on its picture: per state the text may move (a pressed
// picture pushes it down) and change colour.
class TextOnImageButton : public MultiStateKnob
{
public:
    TextOnImageButton(const juce::String& folder, const juce::StringArray& stateImages, const juce::String& text,
                      const juce::Rectangle<int>& labelBounds, juce::Array<juce::Colour> labelColours = {},
                      juce::Array<juce::Point<int>> labelOffsets = {});
    ~TextOnImageButton() override;

    juce::Label& getLabel() { return label; }

protected:
    void valueChanged() override;

private:
    juce::Label label;
    juce::Rectangle<int> labelBounds;
    juce::Array<juce::Colour> labelColours;
    juce::Array<juce::Point<int>> labelOffsets;
};
} // namespace gui
