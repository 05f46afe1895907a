/*
 * Draws a centred label over a multi-state picture; when the value changes, the state indexes two
 * optional lists that move and recolour the label.
 */
#include "gui/TextOnImageButton.h"

namespace gui
{
TextOnImageButton::TextOnImageButton(const juce::String& folder, const juce::StringArray& stateImages,
                                     const juce::String& text, const juce::Rectangle<int>& bounds,
                                     juce::Array<juce::Colour> colours, juce::Array<juce::Point<int>> offsets)
    : MultiStateKnob(folder, stateImages), label({}, text), labelBounds(bounds), labelColours(std::move(colours)),
      labelOffsets(std::move(offsets))
{
    label.setJustificationType(juce::Justification::centred);
    // Clicks must fall through the label to the switch beneath it.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    // The base showed the first state while this part was not built yet.
    valueChanged();
}

TextOnImageButton::~TextOnImageButton() = default;

void TextOnImageButton::valueChanged()
{
    const int state = getValue();
    // Offsets count from the original bounds, so they do not add up: base y 10 with offset 2 gives
    // 12, and a state without an offset returns to 10.
    auto bounds = labelBounds;
    if (!labelOffsets.isEmpty() && state >= 0 && state < labelOffsets.size())
        bounds = bounds + labelOffsets[state];
    label.setBounds(bounds);
    // A state beyond the list keeps the colour last set.
    if (!labelColours.isEmpty() && state >= 0 && state < labelColours.size())
        label.setColour(juce::Label::textColourId, labelColours[state]);
}
} // namespace gui
