/*
 * Paints one picture whose file follows from a base path and the current state. Changes of either
 * go through reloadImage, which gets the file from getImagePath and repaints. Only setBaseImage
 * resizes the component; a later state's picture is stretched into that size.
 */
#include "gui/MultiStateImage.h"

#include "gui/BackgroundImage.h"
#include "gui/ResourceLoader.h"

namespace gui
{
MultiStateImage::MultiStateImage(const juce::StringArray& names, const juce::String& path) : stateNames(names)
{
    basePath = path;
    if (path.isNotEmpty())
        setBaseImage(path);
}

MultiStateImage::~MultiStateImage() = default;

void MultiStateImage::setBaseImage(const juce::String& path)
{
    basePath = path;
    reloadImage();
    // With a state set, the size is that of the state's picture, not the base one; an image that
    // is not valid gives 0 x 0.
    setBounds(getX(), getY(), getImageWidth(), getImageHeight());
}

juce::String MultiStateImage::getImagePath() const
{
    if (state.isEmpty())
        return basePath;
    const int dot = basePath.lastIndexOfChar('.');
    const auto stem = dot >= 0 ? basePath.substring(0, dot) : juce::String();
    const auto extension = dot >= 0 ? basePath.substring(dot) : basePath;
    return stem + "_" + state + extension;
}

void MultiStateImage::setState(const juce::String& name)
{
    if (name == state)
        return;
    state = name;
    reloadImage();
}

void MultiStateImage::clearState()
{
    if (state.isEmpty())
        return;
    state.clear();
    reloadImage();
}

void MultiStateImage::reloadImage()
{
    image = ResourceLoader::loadImage(getImagePath());
    repaint();
}

void MultiStateImage::paint(juce::Graphics& g)
{
    paintStretchedImage(g, *this, image, 1.0f);
}
} // namespace gui
