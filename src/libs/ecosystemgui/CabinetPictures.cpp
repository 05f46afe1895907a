/*
 * Fetches one of a cabinet's pictures by the address the handler gives and rescales it, answering
 * a refused size or an unreadable picture with a null image.
 */
#include "ecosystemgui/CabinetPictures.h"

#include "gui/BackgroundImage.h"

namespace ecosystemgui
{
juce::Image loadScaledCabinetPicture(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, int kind, int width,
                                     int height)
{
    constexpr int largest = 4096;
    // Checked before loading, so a refused size costs no image read.
    if (width < 1 || height < 1 || width > largest || height > largest)
        return {};
    const auto picture = gui::BackgroundImage::loadImage(handler.getImageURI(cabinet, kind));
    if (!picture.isValid())
        return {};
    return picture.rescaled(width, height, juce::Graphics::highResamplingQuality);
}
} // namespace ecosystemgui
