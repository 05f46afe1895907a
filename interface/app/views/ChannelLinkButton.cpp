/*
 * Draws a square toggle button from one of six pictures.
 */
#include "views/ChannelLinkButton.h"

ChannelLinkButton::ChannelLinkButton() : juce::Button("Channel Link Button")
{
    setSize(size, size);
}

int ChannelLinkButton::imageNumber(bool on, bool over, bool down)
{
    // Pressed wins over hover: on, over and down give 4 + 2 = 6.
    return (on ? 4 : 1) + (down ? 2 : over ? 1 : 0);
}

void ChannelLinkButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    images.draw(g, getImageNumber(over, down), size, size);
}
