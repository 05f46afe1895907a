/*
 * Turns a cabinet's stored measures into a screen scale, a speaker point and a floor row, and
 * derives distances and positions from them. The constructor checks the values once and stores a
 * scale only if all of them pass; the size and picture getters then depend on that outcome.
 * Pictures come from the shared cache, and the left edge is found by scanning pixels at the first
 * request.
 */
#include "ecosystemgui/simulation/CabinetGeometry.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/CabinetHandler.h"
#include "ecosystemgui/CabinetPictureCache.h"

#include <cmath>

namespace ecosystemgui::simulation
{
int CabinetGeometry::nearest(double value)
{
    return (int) std::lround(value);
}

CabinetGeometry::CabinetGeometry(CabinetHandler& handler_, const ecosystem::Cabinet& cabinet_, bool back_)
    : handler(handler_), cabinet(cabinet_), back(back_)
{
    const int heightInCm = cabinet.heightInCm.getValue();
    const int heightInPx = cabinet.heightInPx.getValue();
    const auto point = back ? cabinet.micBackPosition.getValue() : cabinet.micPosition.getValue();
    floorRow = cabinet.yOffset.getValue();

    // Checked while still floating point, because converting a non-finite or huge float to int is
    // undefined. Afterwards the speaker's column is within 0 to 340 and its row within 0 to 359.
    const bool pointOnCanvas = std::isfinite(point.x) && std::isfinite(point.y) && point.x >= 0.0f &&
                               point.x < (float) canvasWidth && point.y >= 0.0f && point.y < (float) canvasHeight;
    // The floor row may equal canvasHeight, a floor line just below the last row, while the
    // speaker must lie on a real pixel.
    if (heightInCm > 0 && heightInPx > 0 && pointOnCanvas && floorRow >= 0 && floorRow <= canvasHeight)
    {
        // Centimetres per picture pixel times 4 screen pixels per centimetre: 60 cm over 300
        // pixels gives 0.8, so the canvas becomes 273 x 288 on screen.
        const double s = heightInCm / (double) heightInPx * 4.0;
        const double widest = canvasHeight * s;
        // The canvas is taller than wide, so the width is tested against the lower limit and the
        // height against the upper one; each covers the other side too.
        if (nearest(canvasWidth * s) >= 1 && widest <= maximumScaledSide)
        {
            scale = s;
            speakerX = (int) point.x;
            speakerY = (int) point.y;
            usable = true;
        }
    }
    image = CabinetPictureCache::getInstance().getPicture(handler, cabinet,
                                                          back ? ecosystem::BackImage : ecosystem::FrontImage);
}

juce::Image CabinetGeometry::getScaledImage() const
{
    if (!usable)
        return {};
    return CabinetPictureCache::getInstance().getScaledPicture(
        handler, cabinet, back ? ecosystem::BackImage : ecosystem::FrontImage, getScaledWidth(), getScaledHeight());
}

int CabinetGeometry::getLeftEdge() const
{
    // -1 means not scanned yet; 0 is a valid, kept answer.
    if (leftEdge >= 0)
        return leftEdge;
    leftEdge = 0;
    if (!usable || !image.isValid())
        return leftEdge;
    // The canvas row and columns taken onto the picture, whatever its size, so that the scan
    // never leaves its pixels.
    const int row =
        juce::jlimit(0, image.getHeight() - 1, (int) ((juce::int64) speakerY * image.getHeight() / canvasHeight));
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < speakerX; ++x)
    {
        // Scales a canvas column to the picture: in a picture 682 wide, column 10 reads pixel 20.
        // The 64-bit product cannot overflow.
        const int column =
            juce::jlimit(0, image.getWidth() - 1, (int) ((juce::int64) x * image.getWidth() / canvasWidth));
        if (pixels.getPixelColour(column, row).getAlpha() > edgeAlpha)
        {
            leftEdge = x;
            break;
        }
    }
    return leftEdge;
}

int CabinetGeometry::getScaledWidth() const
{
    return usable ? nearest(canvasWidth * scale) : 0;
}

int CabinetGeometry::getScaledHeight() const
{
    return usable ? nearest(canvasHeight * scale) : 0;
}

int CabinetGeometry::getHalfWidthToEdge() const
{
    const int edge = getLeftEdge();
    // For a speaker on the right, the left edge is mirrored: with edge 20 and speaker 240 it is
    // 341 - 20 - 240 = 81 canvas pixels, 65 on screen at scale 0.8.
    const int pixels = isSpeakerOnRight() ? canvasWidth - edge - speakerX : speakerX - edge;
    return nearest(pixels * scale);
}

int CabinetGeometry::getSpeakerHeight() const
{
    return nearest((floorRow - speakerY) * scale);
}

juce::Point<int> CabinetGeometry::getTopLeftFor(juce::Point<int> anchor) const
{
    // With scale 0.8, speaker column 170, floor row 350 and anchor (600, 700), the picture goes to
    // (600 - 136, 700 - 280) = (464, 420).
    return {nearest(anchor.x - speakerX * scale), nearest(anchor.y - floorRow * scale)};
}
} // namespace ecosystemgui::simulation
