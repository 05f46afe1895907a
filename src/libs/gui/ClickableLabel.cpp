/*
 * Adds a click callback, a hand cursor and an optional hyperlink look to a JUCE label, passing
 * each mouse event on to the base class.
 */
#include "gui/ClickableLabel.h"

namespace gui
{
ClickableLabel::ClickableLabel(const juce::String& text, std::function<void()> callback, bool hyperlink)
    : juce::Label({}, text), onClick(std::move(callback))
{
    if (hyperlink)
    {
        // The underline is added to the existing style flags, so bold or italic survives.
        setFont(getFont().withStyle(getFont().getStyleFlags() | juce::Font::underlined));
        setColour(juce::Label::textColourId, getLookAndFeel().findColour(juce::HyperlinkButton::textColourId));
    }
}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::mouseEnter(const juce::MouseEvent& event)
{
    // Kept so that mouseExit can restore a cursor set by the owner.
    savedCursor = getMouseCursor();
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    juce::Label::mouseEnter(event);
}

void ClickableLabel::mouseExit(const juce::MouseEvent& event)
{
    setMouseCursor(savedCursor);
    juce::Label::mouseExit(event);
}

void ClickableLabel::mouseUp(const juce::MouseEvent& event)
{
    juce::Label::mouseUp(event);
    if (!event.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}
} // namespace gui
