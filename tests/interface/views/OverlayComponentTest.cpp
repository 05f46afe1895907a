/*
 * Drives an overlay's fade in and out on a manual clock and checks what the fade does to the
 * meters, the mixer's cached picture, the back button and the callbacks. Showing stops the meter
 * timer and caches the mixer at once; both are undone only when a fade-out has finished. In
 * between, the level moves by 0.1 for every 25 ms, so expected levels follow from the time
 * advanced. The fixture places the overlay over a plain red mixer and records back clicks and
 * finished fades.
 */
#include "ViewsTestSupport.h"
#include "support/TestSupport.h"

#include "views/MeterTimer.h"
#include "views/OverlayComponent.h"

#include <gtest/gtest.h>

namespace
{
struct RedMixer : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }
};

// Stands in for a meter: an unchanged count shows that the meters are frozen.
struct CountingMeter : MeterTimer::Listener
{
    int ticks = 0;
    void meterTimerCallback() override { ++ticks; }
};

struct OverlayTest : ::testing::Test
{
    OverlayTest()
    {
        // The timer is a shared instance, so one left by an earlier test must go before the
        // listener is added, or it would not follow this fixture's clock.
        MeterTimer::deleteInstance(); // made again on this test's clock
        MeterTimer::getInstance()->addListener(&meter);
        parent.setBounds(0, 0, 200, 100);
        mixer.setBounds(parent.getLocalBounds());
        parent.addAndMakeVisible(mixer);
        overlay.setBounds(parent.getLocalBounds());
        parent.addAndMakeVisible(overlay);
        // As the file-management view sets it up.
        overlay.getBackButton().setBounds(10, 10, 40, 40);
        overlay.addAndMakeVisible(overlay.getBackButton());
        overlay.getBackButton().addListener(&overlay);
        overlay.onBack = [this] { ++backs; };
        overlay.onFadeFinished = [this](bool shown) { finished.add(shown); };
    }
    // Runs before the members are destroyed, so the timer goes while its listener and the clock
    // still exist.
    ~OverlayTest() override { MeterTimer::deleteInstance(); }

    // Steps the clock until the fade is over; returns the number of 25 ms ticks.
    int runFade()
    {
        int ticks = 0;
        // The cap of 100 ticks, 2.5 s on this clock, ends the loop if the fade never does; at 0.1
        // a tick a full fade needs about ten.
        while (overlay.isFading() && ticks < 100)
        {
            clock.advance(25);
            ++ticks;
        }
        return ticks;
    }

    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
    CountingMeter meter;
    juce::Component parent;
    RedMixer mixer;
    OverlayComponent overlay{&mixer, juce::Colour(0xE9000000)};
    int backs = 0;
    // Gets one entry per finished fade, true for shown and false for hidden; a fade reversed
    // midway adds none.
    juce::Array<bool> finished;
};
} // namespace

TEST_F(OverlayTest, ConstructionGivesAnInvisibleBackArrow)
{
    EXPECT_EQ(overlay.getName(), "Overlay Component");
    EXPECT_TRUE(overlay.isOpaque());
    auto& back = overlay.getBackButton();
    EXPECT_EQ(back.getName(), "Overlay Back Button");
    EXPECT_EQ(back.getAlpha(), 0.0f);
    EXPECT_TRUE(back.isIconOnly());
    EXPECT_EQ(back.strokeThickness, 2.0f);
    EXPECT_FALSE(back.getClickingTogglesState());
    EXPECT_EQ(back.getOffColour(), juce::Colours::transparentBlack);
}

TEST_F(OverlayTest, ShowingFreezesTheMetersAtOnceAndFadesInInStepsOfATenth)
{
    // Two ticks in 80 ms, as with one tick per 40 ms. The count must still be 2 at the end of the
    // test.
    clock.advance(80);
    EXPECT_EQ(meter.ticks, 2);
    overlay.setShown(true);
    EXPECT_FALSE(MeterTimer::getInstance()->isRunning());
    EXPECT_FALSE(MeterTimer::getInstance()->isTicking());
    EXPECT_NE(mixer.getCachedComponentImage(), nullptr);

    clock.advance(25);
    EXPECT_NEAR(overlay.getFadeLevel(), 0.1, 1e-9);
    EXPECT_NEAR(overlay.getBackButton().getAlpha(), 0.1f, 0.005); // alpha is kept in 8 bits
    // Five ticks since the start, 125 ms in all, give 5 * 0.1 = 0.5.
    clock.advance(100);
    EXPECT_NEAR(overlay.getFadeLevel(), 0.5, 1e-9);
    runFade();
    // Adding up 0.1 in binary does not hit 1.0 exactly, so the last level may lie slightly above
    // it.
    EXPECT_GE(overlay.getFadeLevel(), 1.0);
    EXPECT_EQ(overlay.getBackButton().getAlpha(), 1.0f);
    EXPECT_EQ(finished, juce::Array<bool>({true}));
    EXPECT_EQ(meter.ticks, 2);
}

TEST_F(OverlayTest, MetersRestartOnlyOnceTheFadeOutHasCompleted)
{
    overlay.setShown(true);
    runFade();
    overlay.setShown(false);
    // Four steps down from full leave the level well above zero, so the meters must still be
    // stopped and the picture still cached.
    clock.advance(100);
    EXPECT_FALSE(MeterTimer::getInstance()->isRunning());
    EXPECT_NE(mixer.getCachedComponentImage(), nullptr);
    runFade();
    EXPECT_LE(overlay.getFadeLevel(), 1e-9);
    EXPECT_EQ(finished, juce::Array<bool>({true, false}));
    EXPECT_TRUE(MeterTimer::getInstance()->isRunning());
    EXPECT_EQ(mixer.getCachedComponentImage(), nullptr);
    // The restarted timer counts from the end of the fade: 40 ms give one tick and 80 ms more give
    // two, three in all.
    const int before = meter.ticks;
    clock.advance(40);
    EXPECT_EQ(meter.ticks, before + 1);
    clock.advance(80);
    EXPECT_EQ(meter.ticks, before + 3);
}

TEST_F(OverlayTest, ShowingTwiceRestartsTheTimerButChangesNothingElse)
{
    overlay.setShown(true);
    clock.advance(50);
    overlay.setShown(true);
    EXPECT_TRUE(overlay.isShown());
    // 50 ms are two steps; the second call must neither reset the level to 0 nor jump ahead.
    EXPECT_NEAR(overlay.getFadeLevel(), 0.2, 1e-9);
    EXPECT_TRUE(overlay.isFading());
    runFade();
    EXPECT_EQ(finished, juce::Array<bool>({true}));
    overlay.setShown(true); // already shown: one more finishing tick, nothing else
    runFade();
    EXPECT_EQ(finished, juce::Array<bool>({true, true}));
    EXPECT_FALSE(MeterTimer::getInstance()->isRunning());
}

TEST_F(OverlayTest, HidingDuringAFadeInReversesFromTheCurrentLevel)
{
    overlay.setShown(true);
    clock.advance(75);
    EXPECT_NEAR(overlay.getFadeLevel(), 0.3, 1e-9);
    overlay.setShown(false);
    clock.advance(25);
    EXPECT_NEAR(overlay.getFadeLevel(), 0.2, 1e-9);
    runFade();
    // The interrupted fade-in is never reported, only the fade-out that replaced it.
    EXPECT_EQ(finished, juce::Array<bool>({false}));
    EXPECT_TRUE(MeterTimer::getInstance()->isRunning());
}

TEST_F(OverlayTest, TheShownOverlayIsTheMixerPictureUnderTheOverlayColour)
{
    overlay.setShown(true);
    runFade();
    juce::Image img(juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g(img);
        overlay.paint(g);
    }
    // The colour is black with alpha 0xE9, 233 of 255, so red keeps 255 - 233 = 22. The image
    // starts out transparent, so that red can only come from the overlay's own paint.
    const auto expected = juce::Colours::red.overlaidWith(juce::Colour(0xE9000000));
    EXPECT_TRUE(viewstest::near(img.getPixelAt(150, 80), expected, 2))
        << viewstest::describe(img.getPixelAt(150, 80)) << " " << viewstest::describe(expected);
    EXPECT_GT(img.getPixelAt(150, 80).getRed(), 10);
}

TEST_F(OverlayTest, TheBackArrowCallsTheBackCallback)
{
    overlay.setShown(true);
    runFade();
    bool clicked = false;
    overlay.getBackButton().onClick = [&] { clicked = true; };
    overlay.getBackButton().triggerClick();
    // onClick runs after the button's listeners, so the overlay, itself a listener, has already
    // handled the click when clicked turns true.
    testsupport::pumpUntil([&] { return clicked; });
    EXPECT_EQ(backs, 1);
}
