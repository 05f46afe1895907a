/*
 * Checks how IlluminatedButton and related buttons take colours from the modern look, fade their
 * background when toggled, and draw icons, symbols and text. The fixture supplies the look and a
 * manual clock, so a fade moves only when a test advances the clock, 33 ms for each step. Colours
 * and bounds are read through getters, while drawing is judged by painting into an image and
 * sampling pixels, with a tolerance where blending may shift a colour.
 */
#include "ViewsTestSupport.h"

#include "views/IlluminatedButton.h"

#include <gtest/gtest.h>

using viewstest::describe;
using viewstest::near;

namespace
{
struct IlluminatedButtonTest : ::testing::Test
{
    // The look and the clock are made before a test body runs and outlive the buttons created in
    // it, which depend on both.
    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
};

// The look's background colours for the two toggle states, used below as the ends of the expected
// fade.
const juce::Colour off(0xFF151618), on(0xFF44484C);
} // namespace

TEST_F(IlluminatedButtonTest, ConstructorsTakeTheirColoursFromTheLook)
{
    IlluminatedButton plain("Solo", 0);
    EXPECT_EQ(plain.getOffColour(), off);
    EXPECT_EQ(plain.getOnColour(), on);
    EXPECT_EQ(plain.getOffContentColour(), juce::Colour(0xFF6D6E70));
    EXPECT_EQ(plain.getOnContentColour(), juce::Colours::white);
    EXPECT_EQ(plain.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF6D6E70));
    EXPECT_TRUE(plain.getClickingTogglesState());
    EXPECT_EQ(plain.getButtonText(), "Solo");

    // A single colour replaces the off background, and the look's on colour then becomes the off
    // content colour instead of its usual grey.
    IlluminatedButton tinted("Mute", juce::Colours::red, juce::Button::ConnectedOnLeft);
    EXPECT_EQ(tinted.getOffColour(), juce::Colours::red);
    EXPECT_EQ(tinted.getOffContentColour(), on);
    EXPECT_TRUE(tinted.isConnectedOnLeft());

    // The three colours are off background, on background and on content; the off content colour
    // still comes from the look.
    IlluminatedButton custom("Talk", juce::Colours::red, juce::Colours::green, juce::Colours::blue, 0);
    EXPECT_EQ(custom.getOnColour(), juce::Colours::green);
    EXPECT_EQ(custom.getOnContentColour(), juce::Colours::blue);
    EXPECT_EQ(custom.getOffContentColour(), juce::Colour(0xFF6D6E70));
    EXPECT_EQ(custom.getAccentColour(), juce::Colour(0xFF2F3032));
}

TEST_F(IlluminatedButtonTest, TheBackgroundGlidesInFourStepsOf33Milliseconds)
{
    IlluminatedButton b("Solo", 0);
    // Models the fade with position 0 as off and 1 as on, so step 2 is expected at 2 * 0.25 = 0.5.
    juce::ColourGradient glide(off, 0, 0, on, 1, 0, false);
    EXPECT_EQ(b.getCurrentBackgroundColour(), off);
    b.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(b.getCurrentBackgroundColour(), off); // step 0
    for (int step = 1; step <= 4; ++step)
    {
        clock.advance(33);
        EXPECT_EQ(b.getAnimationStep(), step);
        EXPECT_EQ(b.getCurrentBackgroundColour(), glide.getColourAtPosition(step * 0.25)) << step;
    }
    EXPECT_EQ(b.getCurrentBackgroundColour(), on);
    // The timer has to stop by itself after the fourth step, so a button at rest leaves none
    // running.
    EXPECT_EQ(clock.getNumRunningTimers(), 0);
}

TEST_F(IlluminatedButtonTest, ToggleAgainDuringTheGlideRestartsItTowardsTheNewState)
{
    IlluminatedButton b("Solo", 0);
    juce::ColourGradient glide(off, 0, 0, on, 1, 0, false);
    b.setToggleState(true, juce::dontSendNotification);
    // Two steps of 33 ms, so the fade is halfway when the state flips back.
    clock.advance(66);
    EXPECT_EQ(b.getCurrentBackgroundColour(), glide.getColourAtPosition(0.5));
    b.setToggleState(false, juce::dontSendNotification);
    // Jumps to the far end (on) and glides back to off.
    EXPECT_EQ(b.getCurrentBackgroundColour(), on);
    // One step back from the on end gives 1 - 0.25 = 0.75; the 99 ms below are the other three
    // steps down to off.
    clock.advance(33);
    EXPECT_EQ(b.getCurrentBackgroundColour(), glide.getColourAtPosition(0.75));
    clock.advance(99);
    EXPECT_EQ(b.getCurrentBackgroundColour(), off);
}

TEST_F(IlluminatedButtonTest, IconFillsTheLargestCentredSquareAndSwapsWhenToggled)
{
    IlluminatedButton b("Speaker", 0);
    b.setBounds(0, 0, 60, 20);
    // The side is the smaller dimension, 20, and the left edge is (60 - 20) / 2 = 20.
    EXPECT_EQ(b.getIconArea(), juce::Rectangle<float>(20, 0, 20, 20));

    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 1.0f, 1.0f);
    juce::Path dot;
    dot.addEllipse(0.4f, 0.4f, 0.2f, 0.2f);
    b.strokeThickness = 0.0f; // filled
    b.setIconPath(square, true);

    auto img = viewstest::paint(b);
    EXPECT_TRUE(near(img.getPixelAt(22, 2), juce::Colour(0xFF6D6E70))) << describe(img.getPixelAt(22, 2));
    // x = 10 and x = 50 lie outside the icon area, which spans 20 to 40, so a background would
    // show up there.
    EXPECT_EQ(img.getPixelAt(10, 10).getAlpha(), 0); // icon only: no background
    EXPECT_EQ(img.getPixelAt(50, 10).getAlpha(), 0);

    // Toggled without an on icon: the off icon in the on content colour.
    b.setToggleState(true, juce::dontSendNotification);
    img = viewstest::paint(b);
    EXPECT_TRUE(near(img.getPixelAt(22, 2), juce::Colours::white)) << describe(img.getPixelAt(22, 2));

    // With an on icon it shows only while toggled.
    b.onIcon = dot;
    img = viewstest::paint(b);
    // The off icon's square covers this pixel near the corner of the icon area but the round on
    // icon does not, so an empty pixel proves the swap.
    EXPECT_EQ(img.getPixelAt(22, 2).getAlpha(), 0);
    EXPECT_TRUE(near(img.getPixelAt(30, 10), juce::Colours::white)) << describe(img.getPixelAt(30, 10));
    b.setToggleState(false, juce::dontSendNotification);
    img = viewstest::paint(b);
    EXPECT_TRUE(near(img.getPixelAt(22, 2), juce::Colour(0xFF6D6E70)));
}

TEST_F(IlluminatedButtonTest, AnIconOnlyButtonWithoutIconShowsItsTextLargerWhenHovered)
{
    IlluminatedButton b("M", 0);
    b.setBounds(0, 0, 40, 40);
    // An empty path in icon-only mode falls back to the text, still without a background, so
    // opaque pixels belong to the letter alone.
    b.setIconPath({}, true);
    auto heightOfInk = [&]
    {
        const auto img = viewstest::paint(b);
        // Start values outside the image: if nothing is drawn the height becomes -1 - 40 + 1 =
        // -40, which fails the checks below.
        int top = 40, bottom = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (img.getPixelAt(x, y).getAlpha() > 128)
                {
                    top = juce::jmin(top, y);
                    bottom = juce::jmax(bottom, y);
                }
        return bottom - top + 1;
    };
    const int rest = heightOfInk();
    b.setState(juce::Button::buttonOver);
    const int hovered = heightOfInk();
    // A capital of the bold face is about 0.63 of the font height: fonts of 24 and 32 pixels.
    EXPECT_NEAR(rest, 24 * 0.63, 2);
    // The accepted ranges do not overlap: 15.1 plus 2 ends at 17.1, and 20.2 minus 2 starts at
    // 18.2. A hover that kept the font size would fail.
    EXPECT_NEAR(hovered, 32 * 0.63, 2);
}

TEST_F(IlluminatedButtonTest, ThePolaritySymbolHasTheLooksBackgroundUnlikeAnIconOnlyButton)
{
    ModernPolarityButton polarity("Polarity");
    polarity.setBounds(0, 0, 30, 30);
    EXPECT_TRUE(polarity.getButtonText().isEmpty());
    EXPECT_TRUE(polarity.isConnectedOnLeft() && polarity.isConnectedOnRight() && polarity.isConnectedOnTop() &&
                polarity.isConnectedOnBottom());
    const auto img = viewstest::paint(polarity);
    EXPECT_GT(img.getPixelAt(2, 2).getAlpha(), 250); // background, square corners
    EXPECT_FALSE(polarity.getOffIcon().isEmpty());
    // The slash crosses the centre: the brightest pixel there is the off icon colour.
    juce::Colour brightest;
    // Searches the 3 by 3 pixels round the centre, since the slash's smoothed edge may fall on any
    // one of them. The default colour has brightness 0, so the first brighter pixel replaces it.
    for (int y = 14; y <= 16; ++y)
        for (int x = 14; x <= 16; ++x)
            if (img.getPixelAt(x, y).getBrightness() > brightest.getBrightness())
                brightest = img.getPixelAt(x, y);
    EXPECT_TRUE(near(brightest, juce::Colour(0xFF6D6E70), 24)) << describe(brightest);
}

TEST_F(IlluminatedButtonTest, LinkButtonCentresAButtonOfAThirdAndAHalfOfItsWidth)
{
    ModernLinkButton link;
    EXPECT_EQ(link.getName(), "Modern Link Button");
    EXPECT_EQ(link.getButton().getName(), "Link Button");
    EXPECT_FALSE(link.getButton().getClickingTogglesState());
    EXPECT_EQ(link.getButton().getOnColour(), off);
    EXPECT_EQ(link.getButton().getOffColour(), off);
    link.setBounds(0, 0, 200, 20);
    // The width is 200 / 3.5 = 57.1, cut to 57, and the left edge is (200 - 57) / 2 = 71.5, cut to
    // 71.
    EXPECT_EQ(link.getButton().getWidth(), 57);
    EXPECT_EQ(link.getButton().getX(), 71);
    EXPECT_EQ(link.getButton().getHeight(), 20);
}

TEST_F(IlluminatedButtonTest, ChannelFilterSymbolSitsAQuarterDown)
{
    ChannelFilterButton filter("Filter", "ANALOG");
    EXPECT_EQ(filter.getName(), "Filter");
    EXPECT_EQ(filter.getButtonText(), "ANALOG");
    filter.setBounds(0, 0, 60, 40);
    // Painted over a known grey, so that a pixel still showing it proves nothing was drawn there.
    // The inner scope ends the Graphics before the pixels are read.
    juce::Image img(juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g(img);
        g.fillAll(juce::Colour(0xFF404040));
        filter.paintEntireComponent(g, true);
    }
    // r = 40 / 7 = 5, line at y = 10: the disc is white inside, the line runs out to the edges.
    EXPECT_TRUE(near(img.getPixelAt(30, 10), juce::Colours::white, 10)) << describe(img.getPixelAt(30, 10));
    // The grey behind has a brightness of 64 / 255 = 0.25, so anything above 0.3 has to come from
    // the line.
    EXPECT_GT(img.getPixelAt(3, 10).getBrightness(), 0.3f);
    // The disc ends at y = 10 + 5 = 15, so y = 17 is clear of it.
    EXPECT_TRUE(near(img.getPixelAt(30, 17), juce::Colour(0xFF404040), 2)); // below the disc
    filter.setToggleState(true, juce::dontSendNotification);
    img = viewstest::paint(filter);
    EXPECT_TRUE(near(img.getPixelAt(30, 10), juce::Colours::black, 10)) << describe(img.getPixelAt(30, 10));
}

TEST_F(IlluminatedButtonTest, SoloAndMuteLightInTheLooksYellowAndRedWithTextThatReadsOnThem)
{
    struct Case
    {
        // A member function pointer lets one loop run both lighting methods, each on a fresh
        // button.
        void (IlluminatedButton::*light)();
        juce::Colour lit, text;
    } cases[] = {{&IlluminatedButton::lightAsSolo, juce::Colour(0xFFFFE500), off},
                 {&IlluminatedButton::lightAsMute, juce::Colour(0xFFFA005A), juce::Colours::white}};
    for (const auto& c : cases)
    {
        IlluminatedButton button("S", 0);
        (button.*c.light)();
        EXPECT_EQ(button.getOffColour(), off);
        EXPECT_EQ(button.getOnColour(), c.lit);
        EXPECT_EQ(button.getOnContentColour(), c.text);

        // Lit, the letter is drawn in the content colour on the lit colour.
        button.setSize(60, 40);
        button.setToggleState(true, juce::dontSendNotification);
        // Four steps finish the fade; before that the pixels would hold a mixed colour and the
        // counts below would mean nothing.
        clock.advance(4 * 33);
        ASSERT_EQ(button.getCurrentBackgroundColour(), c.lit);
        const auto image = button.createComponentSnapshot(button.getLocalBounds());
        int background = 0, letter = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const auto p = image.getPixelAt(x, y);
                // The look draws the background a little less saturated than the button's colour.
                background += near(p, c.lit.withMultipliedSaturation(0.9f), 4) ? 1 : 0;
                letter += near(p, c.text, 8) ? 1 : 0;
            }
        // More than half of the 2400 pixels have to match the background. The letter needs only a
        // few, as its smoothed edges match neither colour.
        EXPECT_GT(background, 60 * 40 / 2) << c.lit.toString();
        EXPECT_GT(letter, 10) << c.text.toString();
    }
}
