/*
 * Turns three picture paths into drawables and hands them to the JUCE button. Both constructors go
 * through setImages, which can also be called later to replace the pictures and size.
 */
#include "gui/Button.h"

#include "gui/ResourceLoader.h"

namespace gui
{
Button::Button(const juce::String& imagePath, bool oneImage) : juce::DrawableButton({}, juce::DrawableButton::ImageRaw)
{
    if (oneImage)
        setImages(imagePath, imagePath, imagePath);
    else
        setImages(imagePath, withSuffix(imagePath, "_over"), withSuffix(imagePath, "_down"));
}

Button::Button(const juce::String& normalPath, const juce::String& overPath, const juce::String& downPath)
    : juce::DrawableButton({}, juce::DrawableButton::ImageRaw)
{
    setImages(normalPath, overPath, downPath);
}

Button::~Button()
{
    normalImage.reset();
    overImage.reset();
    downImage.reset();
}

juce::String Button::withSuffix(const juce::String& path, const juce::String& suffix)
{
    // Only the last dot counts: "a.b.png" with "_over" is cut at index 3 and gives "a.b_over.png".
    const int dot = path.lastIndexOfChar('.');
    if (dot < 0)
        return suffix + path;
    return path.substring(0, dot) + suffix + path.substring(dot);
}

void Button::setImages(const juce::String& normalPath, const juce::String& overPath, const juce::String& downPath)
{
    auto makeDrawable = [](const juce::String& path)
    {
        // A picture that fails to load leaves an empty drawable rather than a null pointer, so
        // normalImage can be asked for its image below.
        auto drawable = std::make_unique<juce::DrawableImage>();
        const auto image = ResourceLoader::loadImage(path);
        if (image.isValid())
            drawable->setImage(image);
        return drawable;
    };
    normalImage = makeDrawable(normalPath);
    overImage = makeDrawable(overPath);
    downImage = makeDrawable(downPath);
    // The base class must be named because the setImages of this class hides it.
    juce::DrawableButton::setImages(normalImage.get(), overImage.get(), downImage.get());
    const auto& image = normalImage->getImage();
    setSize(image.isValid() ? image.getWidth() : 0, image.isValid() ? image.getHeight() : 0);
}
} // namespace gui
