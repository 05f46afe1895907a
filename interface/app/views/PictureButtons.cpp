/*
 * Loads numbered pictures for each button and paints the one that its chooser function picks from
 * the over, down and toggle states. The concrete buttons differ only in artwork, chooser and size.
 * The picture count must cover the highest number the chooser returns, or that state paints
 * nothing.
 */
#include "views/PictureButtons.h"

#include "views/EmbeddedData.h"

PictureButtonImages::PictureButtonImages(const juce::String& baseName, int count)
{
    // Artwork is numbered from 1: "OkButton" with 4 loads "OkButton-1.png" to "OkButton-4.png".
    for (int i = 1; i <= count; ++i)
        images.push_back(EmbeddedData::loadImage(baseName + "-" + juce::String(i) + ".png"));
}

void PictureButtonImages::draw(juce::Graphics& g, int number, int width, int height) const
{
    // Must come before get(), which indexes without a check.
    if (number < 1 || number > size())
        return;
    const auto& image = get(number);
    if (!image.isValid())
        return;
    // drawImage uses the context's current opacity, so it is set to full first.
    g.setOpacity(1.0f);
    g.drawImage(image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
}

namespace PictureChoice
{
// The unused toggle state keeps the signature the same as the other choosers', as
// PictureButton::Chooser requires.
int twoImages(bool over, bool down, bool)
{
    return over || down ? 2 : 1;
}

int threeImages(bool over, bool down, bool)
{
    return down ? 3 : over ? 2 : 1;
}

int pressedThenOn(bool over, bool down, bool on)
{
    // When on, the resting picture is 4 and the active one 3, the reverse of offAndOn. Picture 3
    // also serves as the pressed picture when off.
    if (on)
        return over || down ? 3 : 4;
    return down ? 3 : over ? 2 : 1;
}

int offAndOn(bool over, bool down, bool on)
{
    if (on)
        return over || down ? 4 : 3;
    return over || down ? 2 : 1;
}
} // namespace PictureChoice

PictureButton::PictureButton(const juce::String& componentName, const juce::String& artwork, int count, Chooser c,
                             int width, int height)
    : juce::Button(componentName), images(artwork, count), chooser(c), fixedWidth(width), fixedHeight(height)
{
    setSize(width, height);
}

int PictureButton::getImageNumber() const
{
    return getImageNumber(isOver(), isDown());
}

void PictureButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    // Draws at the size given at construction, so resizing the button later does not scale its
    // picture.
    images.draw(g, getImageNumber(over, down), fixedWidth, fixedHeight);
}

BrowseButton::BrowseButton() : PictureButton("Browse Button", "BrowseButton", 2, PictureChoice::twoImages, 40, 45) {}

CancelButton::CancelButton() : PictureButton("Cancel Button", "CancelButton", 4, PictureChoice::pressedThenOn, 120, 60)
{
}

DeleteButton::DeleteButton() : PictureButton("Delete Button", "DeleteButton", 2, PictureChoice::twoImages, 40, 40) {}

LargeSaveButton::LargeSaveButton()
    : PictureButton("Large Save Button", "LargeSaveButton", 3, PictureChoice::threeImages, 120, 60)
{
}

NextButton::NextButton() : PictureButton("Next Button", "NextButton", 4, PictureChoice::pressedThenOn, 120, 60) {}

UpdateButton::UpdateButton() : PictureButton({}, "UpdateButton", 4, PictureChoice::offAndOn, 120, 60) {}

RadioButton::RadioButton() : PictureButton("Radio Button", "RadioButton", 4, PictureChoice::offAndOn, 25, 25) {}

// Holds its own images because its base is ModifierKeyButton, not PictureButton; the override
// replaces the text button's drawing.
OkButton::OkButton() : ModifierKeyButton("Ok Button"), images("OkButton", 4)
{
    setSize(120, 60);
}

int OkButton::getImageNumber() const
{
    return getImageNumber(isOver(), isDown());
}

void OkButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    images.draw(g, getImageNumber(over, down), 120, 60);
}
