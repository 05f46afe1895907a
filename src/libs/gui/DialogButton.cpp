/*
 * Draws a button from three pictures that are loaded anew on each paint, chosen by the pressed or
 * toggled state, and puts the text on top. The width is worked out from the height and the text,
 * so a caller that sizes the button itself can ask for a fitting width first.
 */
#include "gui/DialogButton.h"

#include "gui/ResourceLoader.h"
#include "gui/Theme.h"

#include <cmath>

namespace gui
{
DialogButton::DialogButton(const juce::String& text) : juce::Button(text)
{
    setSize(getWidthForHeight(height), height);
}

DialogButton::DialogButton() : juce::Button({}) {}

DialogButton::~DialogButton() = default;

int DialogButton::getWidthForHeight(int buttonHeight) const
{
    // At height 31 the font would be 18.6 and is capped at 15; at height 20 it is 12. The lower
    // limit keeps the font height positive for a zero or negative button height.
    const float fontHeight = juce::jlimit(0.1f, 10000.0f, juce::jmin(0.6f * (float) buttonHeight, 15.0f));
    // The extra button height leaves half of it free on either side of the centred text.
    return buttonHeight + (int) std::ceil(juce::Font(fontHeight).getStringWidthFloat(getButtonText()));
}

juce::String DialogButton::slicePath(const juce::String& slice, bool pressed)
{
    return "ui/default/dialogs/common/button_" + slice + (pressed ? "_down.png" : "_up.png");
}

void DialogButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool pressed = shouldDrawButtonAsDown || getToggleState();
    const auto left = ResourceLoader::loadImage(slicePath("left", pressed));
    const auto middle = ResourceLoader::loadImage(slicePath("middle", pressed));
    const auto right = ResourceLoader::loadImage(slicePath("right", pressed));

    // The middle reaches the button's edge wherever a cap is left out, because that side is
    // connected to a neighbour or its picture is missing.
    int middleStart = 0, middleEnd = getWidth();
    if (!isConnectedOnLeft() && left.isValid())
    {
        g.drawImageAt(left, 0, 0);
        middleStart = left.getWidth();
    }
    if (!isConnectedOnRight() && right.isValid())
    {
        g.drawImageAt(right, getWidth() - right.getWidth(), 0);
        middleEnd = getWidth() - right.getWidth();
    }
    if (middle.isValid() && middleEnd > middleStart)
        g.drawImage(middle, middleStart, 0, middleEnd - middleStart, middle.getHeight(), 0, 0, middle.getWidth(),
                    middle.getHeight());

    auto colour = findColour(juce::TextButton::textColourOffId);
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
    {
        // The darker shade divides each channel by 1.4, so 1.0 becomes about 0.71; alpha stays.
        if (getToggleState())
            colour = findColour(juce::TextButton::textColourOnId);
        else
            colour = juce::Colour::fromFloatRGBA(colour.getFloatRed() / 1.4f, colour.getFloatGreen() / 1.4f,
                                                 colour.getFloatBlue() / 1.4f, colour.getFloatAlpha());
    }
    g.setColour(colour);
    g.setFont(Theme::getInstance().getFont());
    // Leaving two pixels off the height lifts the centred text by one pixel.
    g.drawFittedText(getButtonText(), 0, 0, getWidth(), getHeight() - 2, juce::Justification::centred, 1);
}
} // namespace gui
