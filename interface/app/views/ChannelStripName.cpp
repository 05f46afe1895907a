/*
 * Lays out a strip's editable name and its type line, and shrinks the name's font to fit. resized
 * computes the areas that setShowType animates between, and state says which arrangement holds. A
 * switch made before the first layout is therefore put right by resized, which cancels the moves
 * and places both labels by state.
 */
#include "views/ChannelStripName.h"

#include <cmath>

const juce::String& ChannelStripName::getAllowedCharacters()
{
    static const juce::String allowed("1234567890-=_+qwertyuiopQWERTYUIOPasdfghjklASDFGHJKL;:zxcvbnmZXCVBNM,./?!&*() ");
    return allowed;
}

juce::String ChannelStripName::typeText(int channelType)
{
    switch (channelType)
    {
        case 0:
            return "ANALOGUE";
        case 1:
            return "DIGITAL";
        case 2:
            return "DAW";
        case 3:
            return "TALKBACK";
        default:
            return {};
    }
}

juce::Font ChannelStripName::nameFontFor(const juce::String& text, int availableWidth)
{
    const auto full = juce::Font("T-Star Pro Bold", 20.0f, juce::Font::plain).withExtraKerningFactor(0.1f);
    const float width = full.getStringWidthFloat(text);
    // Empty text has width 0 and returns here, so the division below never sees a zero width.
    if (width <= (float) availableWidth || availableWidth <= 0)
        return full;
    // A name 200 wide in a space of 120 gets 20 * 120 / 200 = 12 pixels; in a space of 80 it would
    // get 8 and is held at 11.
    return full.withHeight(juce::jmax(11.0f, std::floor(20.0f * (float) availableWidth / width)));
}

void ChannelStripName::NameLabel::textWasChanged()
{
    setFont(nameFontFor(getText(), getWidth() - getBorderSize().getLeftAndRight()));
}

void ChannelStripName::NameLabel::resized()
{
    RestrictableLabel::resized();
    // The fit depends on the width, so a resize must choose the font again even though the text is
    // the same.
    textWasChanged();
}

ChannelStripName::ChannelStripName(const juce::String& componentName, int channelType) : juce::Component(componentName)
{
    nameEditor.setFont(nameFontFor({}, 0));
    nameEditor.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    nameEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    nameEditor.setInputRestrictions(maximumLength, getAllowedCharacters());
    // A name still too wide at 11 pixels may be squeezed to half its width.
    nameEditor.setMinimumHorizontalScale(0.5f);

    typeLabel.setFont(juce::Font("T-Star Pro Bold", 12.0f, juce::Font::bold));
    typeLabel.setColour(juce::Label::textColourId, juce::Colour(0xFF555555));
    typeLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    typeLabel.setText(typeText(channelType), juce::dontSendNotification);
    typeLabel.setAlpha(0.0f);

    addAndMakeVisible(nameEditor);
    addAndMakeVisible(typeLabel);
}

void ChannelStripName::resized()
{
    fullArea = getLocalBounds();
    // Each band is cut from a fresh copy of the bounds, so the two overlap if the head is under 36
    // + 24 = 60 pixels high.
    nameArea = getLocalBounds().removeFromTop(36);
    typeArea = getLocalBounds().removeFromBottom(24);
    // A move under way ends where the new layout puts it.
    animator.cancelAllAnimations(false);
    nameEditor.setBounds(state == 0 ? fullArea : nameArea);
    typeLabel.setBounds(typeArea);
    typeLabel.setAlpha(state == 0 ? 0.0f : 1.0f);
}

void ChannelStripName::setShowType(bool show)
{
    const int next = show ? 1 : 0;
    // A repeated request must not restart a move under way.
    if (next == state)
        return;
    state = next;
    if (state == 1)
    {
        animator.animateComponent(&nameEditor, nameArea, 1.0f, 250, 0.0, 0.0);
        animator.animateComponent(&typeLabel, typeArea, 1.0f, 500, 0.0, 0.0);
    }
    else
    {
        animator.animateComponent(&nameEditor, fullArea, 1.0f, 250, 0.0, 0.0);
        animator.animateComponent(&typeLabel, typeArea, 0.0f, 250, 0.0, 0.0);
    }
}
