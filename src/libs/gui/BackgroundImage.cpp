/*
 * Loads a picture and draws it stretched over a component. The string overloads only build a
 * resource URI, so they join the URI overloads, which go through loadImage to the setter that
 * stores the picture. A failed load yields a null image, which replaces the current one; painting
 * and hit testing then treat it as nothing to show. The two free functions apply the same
 * stretching to drawing and to clicks.
 */
#include "gui/BackgroundImage.h"

#include "common/Logger.h"
#include "gui/ImageDataCheck.h"
#include "gui/ResourceLoader.h"

namespace gui
{
BackgroundImage::BackgroundImage(const juce::String& resourcePath)
    : BackgroundImage(common::URIInfo("resource://" + resourcePath))
{
}

BackgroundImage::BackgroundImage(const common::URIInfo& uri)
{
    if (uri.getPath().isNotEmpty())
        setImage(uri, true);
}

BackgroundImage::~BackgroundImage() = default;

void BackgroundImage::setImage(const juce::String& resourcePath, bool resize)
{
    setImage(common::URIInfo("resource://" + resourcePath), resize);
}

void BackgroundImage::setImage(const common::URIInfo& uri, bool resize)
{
    setImage(loadImage(uri), resize);
}

void BackgroundImage::setImage(const juce::Image& newImage, bool resize)
{
    image = newImage;
    if (resize)
        setBounds(getX(), getY(), getImageWidth(), getImageHeight());
    else
        repaint();
}

void BackgroundImage::setOpacity(float newOpacity)
{
    opacity = newOpacity;
    repaint();
}

juce::Image BackgroundImage::loadImage(const common::URIInfo& uri)
{
    if (uri.getScheme() == "resource")
        return ResourceLoader::loadImage(uri.getPath());

    // A local file is measured before it is read at all.
    if (uri.getScheme() == "file")
    {
        const auto file = juce::URL(uri.toString()).getLocalFile();
        // The size on disk is checked here because the later check sees the data only once it is
        // in memory.
        if (file.getSize() > (juce::int64) ImageDataLimits::maximumDataSize)
        {
            VQ_LOG_ERROR("Picture " + uri.toString() + " refused: the file of " + juce::String(file.getSize()) +
                         " bytes is too large");
            return {};
        }
    }

    // Loading stores the data or the error message in the URI object itself, so it needs a copy
    // that is not const.
    common::URIInfo copy(uri);
    if (!copy.load())
    {
        VQ_LOG_ERROR("Cannot load picture " + uri.toString() + ": " + copy.getErrorMessage());
        return {};
    }
    const auto& data = copy.getData();
    // The raw bytes are checked before decoding, so data that breaks the limits never reaches the
    // image decoder.
    if (const auto problem = checkImageData(data.getData(), data.getSize()); problem.isNotEmpty())
    {
        VQ_LOG_ERROR("Picture " + uri.toString() + " refused: " + problem);
        return {};
    }
    return juce::ImageFileFormat::loadFrom(data.getData(), data.getSize());
}

void BackgroundImage::paint(juce::Graphics& g)
{
    paintStretchedImage(g, *this, image, opacity);
}

void paintStretchedImage(juce::Graphics& g, const juce::Component& component, const juce::Image& image, float opacity)
{
    if (!image.isValid() || g.isClipEmpty() || component.getWidth() <= 0 || component.getHeight() <= 0)
        return;
    // drawImage blends with the opacity the graphics context holds, so it has to be set first.
    g.setOpacity(opacity);
    g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, (float) component.getWidth(), (float) component.getHeight()),
                juce::RectanglePlacement::stretchToFit);
}

bool hitTestImageAlpha(const juce::Component& parent, int x, int y, const BackgroundImage& imageComponent)
{
    const auto local = imageComponent.getLocalPoint(&parent, juce::Point<int>(x, y));
    const int width = imageComponent.getWidth(), height = imageComponent.getHeight();
    const auto& image = imageComponent.getImage();
    if (!image.isValid() || local.x < 0 || local.y < 0 || local.x >= width || local.y >= height)
        return false;
    // Scales the point from component to picture pixels: a 200 pixel wide picture shown 100 wide
    // maps x = 99 to 99 * 200 / 100 = 198. Multiplying first keeps the precision, and 64 bits keep
    // the product from overflowing. The bounds test above also rules out a zero width, and keeps
    // the result below the picture's width.
    const int px = (int) ((juce::int64) local.x * image.getWidth() / width);
    const int py = (int) ((juce::int64) local.y * image.getHeight() / height);
    return image.getPixelAt(px, py).getAlpha() > 126;
}
} // namespace gui
