/*
 * Shows one of eight room photographs and, when an on/off parameter was given, lays a grey copy
 * over it while that parameter is 0. The base class follows the room parameter, and a separate
 * observer follows the on/off parameter and starts the fades. The overlay being a child of the
 * component is what marks the form with an on/off parameter, so observe() and applyOnOff() ask
 * hasOverlay() before they touch it.
 */
#include "remote/panels/RoomComponent.h"

namespace remote
{
namespace
{
const juce::String roomPictures[RoomComponent::roomCount] = {"studio_a.jpg", "studio_b.jpg", "basement.jpg",
                                                             "loft.jpg",     "hall_1.jpg",   "hall_2.jpg",
                                                             "crypt.jpg",    "cathedral.jpg"};

std::vector<juce::String> pictureList()
{
    return {std::begin(roomPictures), std::end(roomPictures)};
}

// Replaces the three colour bytes of each pixel by their mean; alpha stays. Premultiplied
// colours stay premultiplied, the mean being linear.
template <typename Pixel> void greyPixels(juce::Image::BitmapData& data)
{
    for (int y = 0; y < data.height; ++y)
    {
        auto* pixel = data.getLinePointer(y);
        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
        {
            const int sum = pixel[Pixel::indexR] + pixel[Pixel::indexG] + pixel[Pixel::indexB];
            // The added 1 rounds to the nearest value: a sum of 5 gives 2, a sum of 4 gives 1. The
            // largest sum, 765, gives 255, so the cast loses nothing.
            const auto mean = (juce::uint8)((sum + 1) / 3);
            pixel[Pixel::indexR] = pixel[Pixel::indexG] = pixel[Pixel::indexB] = mean;
        }
    }
}
} // namespace

const juce::String& RoomComponent::pictureName(int room)
{
    // A reference is returned, so the empty name has to outlive the call.
    static const juce::String none;
    return room >= 0 && room < roomCount ? roomPictures[room] : none;
}

RoomComponent::RoomComponent(model::NumericalParameter<int>& room) : RoomComponent(room, nullptr) {}

RoomComponent::RoomComponent(model::NumericalParameter<int>& room, model::NumericalParameter<int>& onOffParameter)
    : RoomComponent(room, &onOffParameter)
{
}

// Without an on/off parameter, onOff refers to the member one, which is declared before it and so
// already exists; the observer, declared last, is destroyed first.
RoomComponent::RoomComponent(model::NumericalParameter<int>& room, model::NumericalParameter<int>* onOffParameter)
    : gui::IntParameterImage(room, folder, pictureList()), overlay(juce::String()), one("one", "int", {}),
      onOff(onOffParameter != nullptr ? *onOffParameter : one)
{
    one.setValue(1);
    onOffObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
        onOff, [this](const model::ParameterValueChangedEvent&) { applyOnOff(); });
    overlay.setInterceptsMouseClicks(false, false);
    if (onOffParameter == nullptr)
    {
        // Never shown: the photograph of this form is never greyed.
        overlay.setVisible(false);
        return;
    }
    addChildComponent(overlay);
    // A virtual call made in the base constructor cannot reach observe() of this class, so the
    // first grey copy is made here.
    rebuildOverlay();
    applyOnOff();
}

RoomComponent::~RoomComponent()
{
    // The animator belongs to the desktop and may still be fading the overlay, which is about to
    // be destroyed.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(&overlay, false);
}

juce::Image RoomComponent::desaturated(const juce::Image& picture)
{
    if (!picture.isValid())
        return {};
    // Copies of a juce::Image share their pixels; without createCopy() the photograph itself would
    // turn grey.
    auto copy = picture.createCopy();
    juce::Image::BitmapData data(copy, juce::Image::BitmapData::readWrite);
    if (copy.getFormat() == juce::Image::ARGB)
        greyPixels<juce::PixelARGB>(data);
    else if (copy.getFormat() == juce::Image::RGB)
        greyPixels<juce::PixelRGB>(data);
    return copy;
}

void RoomComponent::observe(const model::ParameterValueChangedEvent& event)
{
    // The base goes first, so that getImage() gives the new room's photograph to the grey copy.
    gui::IntParameterImage::observe(event);
    if (hasOverlay())
        rebuildOverlay();
}

void RoomComponent::resized()
{
    overlay.setBounds(getLocalBounds());
}

void RoomComponent::rebuildOverlay()
{
    overlay.setImage(desaturated(getImage()), false);
    overlay.setBounds(getLocalBounds());
}

void RoomComponent::applyOnOff()
{
    if (!hasOverlay())
        return;
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const bool reverbOn = onOff.getValue() != 0;
    // A page not on the screen takes the end state at once; the user sees no fade there.
    const bool animate = isShowing();
    if (reverbOn)
    {
        if (overlay.isVisible() && animate)
            animator.fadeOut(&overlay, fadeMs);
        else
        {
            animator.cancelAnimation(&overlay, false);
            overlay.setVisible(false);
        }
        return;
    }
    if (animate)
    {
        animator.fadeIn(&overlay, fadeMs);
        return;
    }
    animator.cancelAnimation(&overlay, false);
    // A cancelled fade can leave the alpha part of the way, so it is set to full.
    overlay.setAlpha(1.0f);
    overlay.setVisible(true);
}
} // namespace remote
