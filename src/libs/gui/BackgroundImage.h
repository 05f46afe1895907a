#pragma once

#include "common/URIInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// One picture stretched over the component. Built from a resource path (through the image
// cache) or from any URI ("file", "http"...: loaded on the calling thread, bounded and not
// cached); it can size its component to the picture.
class BackgroundImage : public juce::Component
{
public:
    // An empty path leaves the component empty and 0 x 0.
    explicit BackgroundImage(const juce::String& resourcePath);
    explicit BackgroundImage(const common::URIInfo& uri);
    ~BackgroundImage() override;

    void setImage(const juce::String& resourcePath, bool resize);
    void setImage(const common::URIInfo& uri, bool resize);
    // With resize, the component takes the picture's size (0 x 0 for a null picture);
    // without, it keeps its size and repaints.
    void setImage(const juce::Image& newImage, bool resize);

    const juce::Image& getImage() const { return image; }
    int getImageWidth() const { return image.isValid() ? image.getWidth() : 0; }
    int getImageHeight() const { return image.isValid() ? image.getHeight() : 0; }

    float getOpacity() const { return opacity; }
    void setOpacity(float newOpacity);

    // The picture a URI names; a null image when it cannot be loaded or decoded, or when
    // data from outside the resources exceeds the bounds of ImageDataCheck.h (logged).
    static juce::Image loadImage(const common::URIInfo& uri);

    void paint(juce::Graphics& g) override;

private:
    juce::Image image;
    float opacity = 1.0f;
};

// Whether the point (in the parent's coordinates) hits an opaque part (alpha 127 or more)
// of the picture the image component shows stretched over its bounds. Lets components let
// clicks on transparent corners fall through.
bool hitTestImageAlpha(const juce::Component& parent, int x, int y, const BackgroundImage& imageComponent);

// Draws the whole picture stretched over the component's area at the opacity, when there
// is anything to draw.
void paintStretchedImage(juce::Graphics& g, const juce::Component& component, const juce::Image& image, float opacity);
} // namespace gui
