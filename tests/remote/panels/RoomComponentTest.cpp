// The room photograph behind the mode pages: the picture each room value shows, the grey copy
// that fades in while the reverb is off and out when it is on, made again on every room change,
// and the form without an on/off parameter that never turns grey. In a real window under Xvfb,
// with pictures of plain colours so that the grey copy can be checked pixel by pixel.
#include "GuiTestSupport.h"

#include "remote/panels/RoomComponent.h"

#include <gtest/gtest.h>

namespace
{
using guitest::intParameter;
using remote::RoomComponent;

// A colour of its own for each room, far from grey.
juce::Colour roomColour(int room)
{
    return juce::Colour::fromHSV((float) room / (float) RoomComponent::roomCount, 0.8f, 0.9f, 1.0f);
}

juce::Colour greyOf(juce::Colour c)
{
    const auto mean = (juce::uint8)((c.getRed() + c.getGreen() + c.getBlue() + 1) / 3);
    return juce::Colour(mean, mean, mean);
}

class RoomPicture : public ::testing::Test
{
protected:
    static constexpr int width = 48, height = 27;

    void SetUp() override
    {
        // The rooms are JPEG files; plain PNG data under the same names keeps the colours
        // exact, and the loader reads a picture by its content.
        for (int room = 0; room < RoomComponent::roomCount; ++room)
            resources.addPng(juce::String(RoomComponent::folder) + "/" + RoomComponent::pictureName(room), width,
                             height, roomColour(room));
        window.setBounds(20, 20, 200, 120);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    // The component on the window, so that it is on the screen and fades.
    void show(RoomComponent& component) { window.addAndMakeVisible(component); }

    static bool fading(const juce::Component& overlay)
    {
        return juce::Desktop::getInstance().getAnimator().isAnimating(const_cast<juce::Component*>(&overlay));
    }
    static void settle(const juce::Component& overlay)
    {
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !fading(overlay); }));
    }

    guitest::ScopedResources resources;
    juce::Component window;
};
} // namespace

TEST_F(RoomPicture, EachRoomValueShowsItsPictureAndOthersNone)
{
    auto room = intParameter(0, 7, 0);
    auto reverb = intParameter(0, 1, 1);
    RoomComponent component(*room, *reverb);
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, width, height));
    for (int value = 0; value < RoomComponent::roomCount; ++value)
    {
        room->setValue(value);
        ASSERT_TRUE(component.getImage().isValid()) << value;
        EXPECT_EQ(component.getImage().getPixelAt(3, 3), roomColour(value)) << value;
        EXPECT_EQ(component.getOverlay().getImage().getPixelAt(3, 3), greyOf(roomColour(value))) << value;
    }
    // A value the unit reports outside the eight rooms: no picture and an empty grey copy, the
    // size kept.
    for (int value : {-1, 8, 183})
    {
        room->setValue(3);
        room->setValue(value);
        EXPECT_FALSE(component.getImage().isValid()) << value;
        EXPECT_FALSE(component.getOverlay().getImage().isValid()) << value;
        EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, width, height)) << value;
    }
    EXPECT_EQ(RoomComponent::pictureName(8), "");
    EXPECT_EQ(RoomComponent::pictureName(-1), "");
}

TEST_F(RoomPicture, StartingOnARoomOutsideTheListShowsNothingButKeepsThePictureSize)
{
    auto room = intParameter(0, 7, 183);
    auto reverb = intParameter(0, 1, 0);
    RoomComponent component(*room, *reverb);
    EXPECT_FALSE(component.getImage().isValid());
    EXPECT_FALSE(component.getOverlay().getImage().isValid());
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, width, height));
}

TEST_F(RoomPicture, ReverbOffFadesTheGreyCopyInAndReverbOnFadesItOut)
{
    auto room = intParameter(0, 7, 4);
    auto reverb = intParameter(0, 1, 1);
    RoomComponent component(*room, *reverb);
    show(component);
    auto& overlay = component.getOverlay();
    ASSERT_TRUE(component.hasOverlay());
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(overlay.getBounds(), component.getLocalBounds());

    reverb->setValue(0);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(fading(overlay));
    EXPECT_LT(overlay.getAlpha(), 1.0f);
    settle(overlay);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getAlpha(), 1.0f);
    const auto grey = overlay.getImage().getPixelAt(10, 10);
    EXPECT_EQ(grey, greyOf(roomColour(4)));
    EXPECT_TRUE(grey.getRed() == grey.getGreen() && grey.getGreen() == grey.getBlue());
    // What a person sees: the grey copy over the photograph.
    const auto seen = window.createComponentSnapshot(component.getBounds());
    EXPECT_EQ(seen.getPixelAt(10, 10), greyOf(roomColour(4)));

    reverb->setValue(1);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(fading(overlay)); // its picture fades on a stand-in over the photograph
    settle(overlay);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(window.createComponentSnapshot(component.getBounds()).getPixelAt(10, 10), roomColour(4));
}

TEST_F(RoomPicture, ARoomChangedWhileTheReverbIsOffShowsTheNewRoomGrey)
{
    auto room = intParameter(0, 7, 2);
    auto reverb = intParameter(0, 1, 0);
    RoomComponent component(*room, *reverb);
    show(component);
    auto& overlay = component.getOverlay();
    // Off from the start: grey at once, nothing to fade in.
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_FALSE(fading(overlay));
    EXPECT_EQ(overlay.getImage().getPixelAt(0, 0), greyOf(roomColour(2)));

    room->setValue(5);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getImage().getPixelAt(0, 0), greyOf(roomColour(5)));
    EXPECT_EQ(window.createComponentSnapshot(component.getBounds()).getPixelAt(5, 5), greyOf(roomColour(5)));
    // The photograph underneath is the new room in colour.
    EXPECT_EQ(component.getImage().getPixelAt(0, 0), roomColour(5));
}

TEST_F(RoomPicture, AComponentNotOnTheScreenTakesTheReverbStateWithoutFading)
{
    auto room = intParameter(0, 7, 1);
    auto reverb = intParameter(0, 1, 1);
    RoomComponent component(*room, *reverb);
    reverb->setValue(0);
    EXPECT_TRUE(component.getOverlay().isVisible());
    EXPECT_EQ(component.getOverlay().getAlpha(), 1.0f);
    EXPECT_FALSE(fading(component.getOverlay()));
    reverb->setValue(1);
    EXPECT_FALSE(component.getOverlay().isVisible());
    EXPECT_FALSE(fading(component.getOverlay()));
}

TEST_F(RoomPicture, TheFormWithoutAnOnOffParameterNeverTurnsGrey)
{
    auto room = intParameter(0, 7, 6);
    RoomComponent component(*room);
    show(component);
    EXPECT_FALSE(component.hasOverlay());
    EXPECT_EQ(component.getNumChildComponents(), 0);
    for (int value : {0, 7, 3})
    {
        room->setValue(value);
        EXPECT_FALSE(component.getOverlay().isVisible());
        EXPECT_EQ(window.createComponentSnapshot(component.getBounds()).getPixelAt(5, 5), roomColour(value));
    }
}

TEST_F(RoomPicture, TheGreyCopyKeepsTransparencyAndLeavesTheSourceAlone)
{
    juce::Image source(juce::Image::ARGB, 2, 1, true);
    source.setPixelAt(0, 0, juce::Colour(200, 40, 20));
    source.setPixelAt(1, 0, juce::Colour((juce::uint8) 90, 30, 0, (juce::uint8) 128));
    const auto grey = RoomComponent::desaturated(source);
    EXPECT_EQ(grey.getPixelAt(0, 0), juce::Colour(87, 87, 87));
    EXPECT_EQ(grey.getPixelAt(1, 0).getAlpha(), source.getPixelAt(1, 0).getAlpha());
    EXPECT_EQ(grey.getPixelAt(1, 0).getRed(), grey.getPixelAt(1, 0).getBlue());
    EXPECT_EQ(source.getPixelAt(0, 0), juce::Colour(200, 40, 20));

    juce::Image rgb(juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt(0, 0, juce::Colour(0, 90, 30));
    EXPECT_EQ(RoomComponent::desaturated(rgb).getPixelAt(0, 0), juce::Colour(40, 40, 40));
    EXPECT_FALSE(RoomComponent::desaturated({}).isValid());
}
