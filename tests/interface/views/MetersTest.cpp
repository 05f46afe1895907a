/*
 * Drives the level meters, clip lamp, level history and indicator lamp, and checks both their
 * state and the pixels they paint. A meter stores levels as they arrive; a tick of the
 * hand-stepped clock then turns the stored level into a displayed level, a position that is 0 at
 * -66 dB and 1 at 0 dB, and on vertical meters a held peak. The tests therefore set a level, step
 * the clock and then read the result. The shared MeterTimer is deleted before and after each test,
 * so a timer frozen in one cannot affect the next.
 */
#include "ViewsTestSupport.h"

#include "views/HistoryMeter.h"
#include "views/IndicatorLED.h"
#include "views/MeterGroupComponent.h"
#include "views/MeterTimer.h"
#include "views/ModernCombinedMeterComponent.h"
#include "views/ModernMeterComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using viewstest::describe;
using viewstest::near;

namespace
{
// Every meter made in a test ticks only when the test steps the clock, 40 ms per tick.
struct MetersTest : ::testing::Test
{
    // The constructor body runs once the members exist, so the next timer is created with the
    // manual clock already in place. The destructor body runs before the members are destroyed, so
    // that timer is gone before the clock is.
    MetersTest() { MeterTimer::deleteInstance(); }
    ~MetersTest() override { MeterTimer::deleteInstance(); }

    // One advance may cover several ticks: the hold test relies on 40 x 26 ms counting as 26 of
    // them.
    void tick(int n = 1) { clock.advance(40 * n); }

    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
};

constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST_F(MetersTest, ASingleLevelRisesAtOnceFallsTwoDbPerTickAndItsPeakHoldsThenFalls)
{
    ModernMeterComponent meter(0);
    meter.setSize(10, 100);
    meter.setLevel(-20.0f);
    tick();
    // -20 dB lies 46 dB above the floor of -66, so its position is 46 / 66, about 0.697.
    const float jump = (-20.0f + 66.0f) / 66.0f;
    EXPECT_FLOAT_EQ(meter.getDisplayedLevel(), -20.0f);
    EXPECT_FLOAT_EQ(meter.getDisplayedPosition(), jump);
    EXPECT_FLOAT_EQ(meter.getPeakPosition(), jump);
    // The jump starts a hold of 50 ticks, which is two seconds at 40 ms each.
    EXPECT_EQ(meter.getHoldCounter(), 50);
    EXPECT_FLOAT_EQ(meter.getPaintedPosition(), jump);

    // Silence from now on: the last level stays in force until a new one arrives.
    meter.setLevel(-128.0f);
    // At 2 dB per tick the bar needs 23 ticks from -20 to its floor of -66. The hold counts down
    // over the same ticks while the peak stays put, so falling and holding run side by side.
    for (int t = 1; t <= 23; ++t)
    {
        tick();
        const float level = -20.0f - 2.0f * (float) t;
        ASSERT_FLOAT_EQ(meter.getDisplayedLevel(), level) << "tick " << t;
        ASSERT_FLOAT_EQ(meter.getDisplayedPosition(), (level + 66.0f) / 66.0f) << "tick " << t;
        ASSERT_FLOAT_EQ(meter.getPeakPosition(), jump) << "tick " << t;
        ASSERT_EQ(meter.getHoldCounter(), 50 - t) << "tick " << t;
    }
    EXPECT_FLOAT_EQ(meter.getDisplayedLevel(), -66.0f);
    tick(); // at the floor the bar stays
    EXPECT_FLOAT_EQ(meter.getDisplayedLevel(), -66.0f);
    EXPECT_FLOAT_EQ(meter.getDisplayedPosition(), 0.0f);

    // 50 ticks of hold after the jump, then 0.02 per tick.
    tick(26);
    // 24 ticks have passed since the jump, and tick(26) uses up the rest of the 50. At a count of
    // zero the peak still stands; its fall begins with the tick after.
    EXPECT_EQ(meter.getHoldCounter(), 0);
    EXPECT_FLOAT_EQ(meter.getPeakPosition(), jump);
    tick();
    EXPECT_NEAR(meter.getPeakPosition(), jump - 0.02f, 1e-5);
    tick();
    EXPECT_NEAR(meter.getPeakPosition(), jump - 0.04f, 1e-5);
    // Two falling ticks are already done, so the count starts at 2. The limit of 100 ends the loop
    // if the peak fails to reach the bottom.
    int ticks = 2;
    while (meter.getPeakPosition() > 0.0f && ticks < 100)
    {
        tick();
        ++ticks;
    }
    // 0.697 / 0.02 is about 34.85, so 35 falling ticks are needed. The small subtraction keeps a
    // rounding error from adding a tick when the quotient is whole.
    EXPECT_EQ(ticks, (int) std::ceil(jump / 0.02f - 1e-4));
    EXPECT_LE(meter.getPeakPosition(), 0.0f);
    EXPECT_FLOAT_EQ(meter.getDisplayedLevel(), -66.0f);
}

TEST_F(MetersTest, TheHighestLevelBetweenTwoTicksCountsAndTheFirstAfterATickReplacesIt)
{
    ModernMeterComponent meter(0);
    meter.setSize(10, 100);
    // The steps share one meter and build on each other. In the second step the single -50
    // replaces the earlier -10 although it is lower; in the last one no level comes in, so -12
    // stays in force.
    const struct
    {
        std::vector<float> levels;
        float expectedInput;
    } steps[] = {
        {{-30.0f, -10.0f, -40.0f}, -10.0f},
        {{-50.0f}, -50.0f}, // lower, but the first after the tick
        {{-50.0f, -12.0f, -13.0f}, -12.0f},
        {{}, -12.0f}, // nothing arrived: the last stays
    };
    for (auto& s : steps)
    {
        for (float l : s.levels)
            meter.setLevel(l);
        // The input is read before the tick, since the level that arrives first after it starts a
        // new maximum.
        EXPECT_FLOAT_EQ(meter.getInputLevel(), s.expectedInput);
        tick();
    }
}

TEST_F(MetersTest, LevelsFromTheDeviceStayInsideTheMeter)
{
    // Levels are limited to the range from -128 to 6 dB as they come in: NaN and minus infinity
    // count as silence, plus infinity as the top. The position worked out from them therefore
    // stays finite.
    const struct
    {
        float level;
        float taken;
    } cases[] = {{std::nanf(""), -128.0f}, {-inf, -128.0f}, {-1.0e9f, -128.0f}, {inf, 6.0f},
                 {1.0e9f, 6.0f},           {3.0f, 3.0f},    {-128.0f, -128.0f}};
    for (auto c : cases)
    {
        ModernMeterComponent meter(0);
        meter.setSize(10, 66);
        meter.setLevel(c.level);
        EXPECT_FLOAT_EQ(meter.getInputLevel(), c.taken) << c.level;
        tick();
        EXPECT_TRUE(std::isfinite(meter.getDisplayedPosition()));
        // 6 dB is the highest level taken and lies at (6 + 66) / 66, so a position may exceed 1.
        EXPECT_LE(meter.getDisplayedPosition(), 72.0f / 66.0f);
    }

    // +3 dB lies above the top: the whole bar is lit (no cover at the top rows) and the peak
    // line is clipped away above the top edge.
    ModernMeterComponent loud(0);
    loud.setSize(10, 66);
    loud.setLevel(3.0f);
    tick();
    EXPECT_GT(loud.getDisplayedPosition(), 1.0f);
    const auto image = viewstest::paint(loud);
    const juce::Colour cover(0xFF111113);
    // The even rows are stripes and would look covered whatever the level, so the loop counts odd
    // rows only. Up to three of the 33 may still match the cover colour.
    int coveredInLitRows = 0;
    for (int y = 1; y < 66; y += 2) // the rows between the stripes
        if (near(image.getPixelAt(5, y), cover, 2))
            ++coveredInLitRows;
    EXPECT_LE(coveredInLitRows, 3) << "rows covered although the level is above the top";

    // The cover never paints outside the rectangle it is given, whatever the level and peak.
    for (float value : {std::nanf(""), inf, -inf, 5.0f, -3.0f})
        for (int style : {0, 1})
        {
            // The 20 x 20 cover is drawn at (10, 10) on a 40 x 40 canvas, which leaves a margin of
            // 10 pixels to catch overflow. Level and peak go straight to the look, without the
            // limits of setLevel, so NaN, infinities and positions outside 0 to 1 reach the
            // drawing code.
            juce::Image canvas(juce::Image::ARGB, 40, 40, true);
            {
                juce::Graphics g(canvas);
                g.setOrigin(10, 10);
                juce::ColourGradient scale(juce::Colours::green, 0, 20, juce::Colours::red, 0, 0, false);
                modern.look.drawMeterCover(g, 20, 20, value, value, scale, style);
            }
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                {
                    // The cover may use columns and rows 10 to 29. ASSERT stops at the first stray
                    // pixel instead of reporting hundreds.
                    const bool outside = x < 10 || x >= 30 || y < 10 || y >= 30;
                    ASSERT_TRUE(!outside || canvas.getPixelAt(x, y).getAlpha() == 0)
                        << "style " << style << " value " << value << " at " << x << "," << y;
                }
        }
}

TEST_F(MetersTest, CoverHidesTheScaleAboveTheLevelAndDrawsTheTwoPixelPeakLine)
{
    ModernMeterComponent meter(0);
    meter.setSize(10, 100);
    meter.setLevel(-33.0f); // half-way: position 0.5
    tick();
    EXPECT_FLOAT_EQ(meter.getPaintedPosition(), 0.5f);
    auto image = viewstest::paint(meter);
    const juce::Colour cover(0xFF111113);
    // Above the level everything is cover; just above the bottom the scale shows (odd rows:
    // the even rows are the stripes).
    EXPECT_TRUE(near(image.getPixelAt(5, 11), cover)) << describe(image.getPixelAt(5, 11));
    EXPECT_TRUE(near(image.getPixelAt(5, 40), cover)) << describe(image.getPixelAt(5, 40));
    EXPECT_FALSE(near(image.getPixelAt(5, 95), cover, 10)) << describe(image.getPixelAt(5, 95));
    // Peak line at floor((1 - 0.5) x 100) = 50, two rows, in the scale's colour there.
    const auto& scale = meter.getScaleGradient();
    // Row 50 has its centre at 50.5, which is 49.5 pixels above the bottom edge at 100, hence
    // 0.495; row 51 gives 0.485. Row 50 is even, so the peak line has to be drawn over the
    // stripes.
    EXPECT_TRUE(near(image.getPixelAt(5, 50), scale.getColourAtPosition(0.495), 6))
        << describe(image.getPixelAt(5, 50));
    EXPECT_TRUE(near(image.getPixelAt(5, 51), scale.getColourAtPosition(0.485), 6))
        << describe(image.getPixelAt(5, 51));
    // The row right above the line is cover again, which fixes the line's upper edge.
    EXPECT_TRUE(near(image.getPixelAt(5, 49), cover)) << describe(image.getPixelAt(5, 49));

    // Horizontal meters have neither hold nor peak line.
    ModernMeterComponent wide(1);
    wide.setSize(100, 10);
    EXPECT_FALSE(wide.isPeakHoldEnabled());
    wide.setLevel(-33.0f);
    tick();
    EXPECT_FLOAT_EQ(wide.getDisplayedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(wide.getPeakPosition(), 0.0f);
    image = viewstest::paint(wide);
    // The bar grows from the left: at position 0.5 it ends at column 50, so column 60 is cover
    // while column 5 is lit.
    EXPECT_TRUE(near(image.getPixelAt(60, 5), cover)) << describe(image.getPixelAt(60, 5));
    EXPECT_FALSE(near(image.getPixelAt(5, 5), cover, 10));
    // The stripes of a horizontal meter are vertical lines at even x.
    EXPECT_TRUE(near(image.getPixelAt(4, 5), cover)) << describe(image.getPixelAt(4, 5));
}

TEST_F(MetersTest, FrozenMeterTimerFreezesTheMeters)
{
    ModernMeterComponent meter(0);
    meter.setSize(10, 100);
    // Freezing stops the ticks, not the intake. The level set meanwhile is kept, the bar stays at
    // its initial -128, and the first tick after resume shows -6.
    MeterTimer::getInstance()->freeze();
    meter.setLevel(-6.0f);
    tick(5);
    EXPECT_FLOAT_EQ(meter.getDisplayedLevel(), -128.0f);
    MeterTimer::getInstance()->resume();
    tick();
    EXPECT_FLOAT_EQ(meter.getDisplayedLevel(), -6.0f);
}

TEST_F(MetersTest, ClipLampLightsOnTwoStaysThroughOnesAndGoesOutOnZeroOrAPlainClick)
{
    int altClicks = 0;
    ModernCombinedMeterComponent strip([&] { ++altClicks; }, true);
    strip.setSize(20, 200);
    // The lamp has memory: 1 leaves it as it is, so it stays lit after 2 but does not light after
    // 0. A 7 does not light it either. The closing 2 lights it again for the click checks below.
    const struct
    {
        int indicator;
        bool lit;
    } sequence[] = {{2, true}, {1, true}, {1, true}, {0, false}, {1, false}, {7, false}, {2, true}};
    for (auto s : sequence)
    {
        strip.setIndicator(s.indicator);
        EXPECT_EQ(strip.isClipped(), s.lit) << s.indicator;
    }
    const auto lamp = strip.getClipLampArea();
    EXPECT_TRUE(
        near(viewstest::paint(strip).getPixelAt(lamp.getCentreX(), lamp.getCentreY()), juce::Colour(0xFFFA005A)))
        << describe(viewstest::paint(strip).getPixelAt(lamp.getCentreX(), lamp.getCentreY()));

    // The event is built by hand and passed to mouseDown directly, so the test needs no window and
    // no real mouse. The modifiers are the part that changes between calls.
    const auto click = [&](juce::ModifierKeys mods)
    {
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &strip, &strip, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                 juce::Time::getCurrentTime(), 1, false);
        strip.mouseDown(e);
    };
    // Alt sends the click to the callback and leaves the lamp lit, so the plain click after it
    // still has a lit lamp to put out.
    click(juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(altClicks, 1);
    EXPECT_TRUE(strip.isClipped());
    click(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(strip.isClipped());
    EXPECT_TRUE(
        near(viewstest::paint(strip).getPixelAt(lamp.getCentreX(), lamp.getCentreY()), juce::Colour(0xFF111113)))
        << describe(viewstest::paint(strip).getPixelAt(lamp.getCentreX(), lamp.getCentreY()));

    // Without a callback an Alt-click does nothing at all.
    ModernCombinedMeterComponent bare({}, false);
    // The callback is empty here, so the Alt-click must neither call it nor fall back to clearing
    // the lamp.
    bare.setSize(20, 200);
    bare.setIndicator(2);
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                             juce::ModifierKeys(juce::ModifierKeys::altModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bare,
                             &bare, juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
    bare.mouseDown(e);
    EXPECT_TRUE(bare.isClipped());
    EXPECT_FALSE(bare.getLevelLabel().isVisible());
}

TEST_F(MetersTest, PeakLabelShowsTheHalfSecondsHighestLevelInWholeDb)
{
    MeterGroupComponent group(1, {});
    group.setSize(40, 222);
    auto& strip = *group.getMeter(0);
    EXPECT_EQ(strip.getLevelLabel().getText(), "-128");
    EXPECT_TRUE(strip.getLevelLabel().isVisible());
    EXPECT_EQ(strip.getLevelLabel().getName(), "Level Label");

    // The rows run in order on one strip. Unlike the bar, which keeps the last level, the label
    // starts afresh: a half second without levels goes back to -128. Fractions are cut off, not
    // rounded, so -3.7 shows as -3, and an infinite level is limited to 6 first.
    const struct
    {
        std::vector<float> levels;
        const char* label;
    } halfSeconds[] = {
        {{}, "-128"},                    // -128 peak, first update writes it
        {{-0.6f}, "0"},                  // truncation towards zero
        {{-3.7f, -20.0f, -9.0f}, "-3"},  // the highest of the half second
        {{}, "-128"},                    // nothing arrived: back to silence
        {{std::nanf(""), -inf}, "-128"}, // garbage from the device is silence
        {{inf, 2.4f}, "6"},              // clamped to the top of the meter
        {{-127.5f}, "-127"},
    };
    for (auto& h : halfSeconds)
    {
        for (float l : h.levels)
            group.setLevel(0, l);
        clock.advance(500);
        EXPECT_EQ(strip.getLevelLabel().getText(), h.label);
        // Updating the label also resets the stored peak to -128, so a loud moment cannot carry
        // over into the next half second.
        EXPECT_EQ(strip.getPeakLevel(), -128.0);
    }
    // Indexes outside the group are ignored.
    group.setLevel(1, 0.0f);
    group.setLevel(-1, 0.0f);
    // Indicator 2 would light a lamp, so the check below shows that the call for meter 5 did not
    // land on meter 0.
    group.setIndicator(5, 2);
    EXPECT_FALSE(strip.isClipped());
}

TEST_F(MetersTest, GroupAndStripLayouts)
{
    MeterGroupComponent group(2, {});
    group.setSize(61, 222);
    // 11 pixels stay free above and below: 222 - 22 = 200.
    EXPECT_EQ(group.getBackgroundArea(), juce::Rectangle<int>(0, 11, 61, 200));
    EXPECT_EQ(group.getMeter(0)->getBounds(), juce::Rectangle<int>(3, 11, 27, 200));
    // The meters stand side by side without a gap: 3 + 27 + 27 = 57, which leaves 4 of the 61
    // pixels on the right.
    EXPECT_EQ(group.getMeter(1)->getBounds(), juce::Rectangle<int>(30, 11, 27, 200));
    EXPECT_EQ(group.getName(), "Multi Channel Meters Component");
    // A group asked for no meters still gets one.
    EXPECT_EQ(MeterGroupComponent(0, {}).getNumMeters(), 1);

    // Strip meter of height 200: lamp row 14, lamp 6 high in it; meter 168; label 18.
    auto& strip = *group.getMeter(0);
    EXPECT_EQ(strip.getClipLampArea(), juce::Rectangle<int>(4, 4, 19, 6));
    // 14 + 168 + 18 = 200: the meter takes the height between the lamp row and the label. It is
    // inset by 4 pixels on either side, while the label uses the full 27.
    EXPECT_EQ(strip.getMeter().getBounds(), juce::Rectangle<int>(4, 14, 19, 168));
    EXPECT_EQ(strip.getLevelLabel().getBounds(), juce::Rectangle<int>(0, 182, 27, 18));
    EXPECT_TRUE(strip.isOpaque());
    // An opaque component promises JUCE to fill its whole area, and what lies behind it is then
    // not painted. A translucent strip has to withdraw that promise for itself and for the meter
    // inside it, and give it again afterwards.
    strip.setTranslucent(true);
    EXPECT_FALSE(strip.isOpaque());
    EXPECT_FALSE(strip.getMeter().isOpaque());
    strip.setTranslucent(false);
    EXPECT_TRUE(strip.getMeter().isOpaque());
}

TEST_F(MetersTest, HistoryKeepsHalfItsWidthOfColumnsNewestOnTheRight)
{
    // -38 dB is 28 dB above the floor of -66 and expects half of 28 / 66, about 0.212. The ten
    // decibels from -10 to 0 take the upper half of the height, so -5 expects 0.75. NaN goes to
    // the bottom.
    const struct
    {
        float level;
        float position;
    } mapping[] = {{-128.0f, 0.0f}, {-67.0f, 0.0f}, {-66.0f, 0.0f}, {-38.0f, 0.5f * 28.0f / 66.0f},
                   {-10.0f, 0.5f},  {-5.0f, 0.75f}, {0.0f, 1.0f},   {std::nanf(""), 0.0f}};
    for (auto m : mapping)
        EXPECT_FLOAT_EQ(HistoryMeter::positionOfLevel(m.level), m.position) << m.level;

    HistoryMeter history;
    history.setSize(100, 40);
    // An entry takes two pixels, a column and the gap beside it, so a width of 100 holds 50.
    EXPECT_EQ(history.getCapacity(), 50);
    // 70 values go into room for 50, so the oldest 20 drop out. The level is set again before each
    // step because taking an entry resets it to -128. The last value alone is 0 dB, which marks
    // the newest entry.
    for (int i = 0; i < 70; ++i)
    {
        history.level = i == 69 ? 0.0f : -10.0f;
        clock.advance(160);
        EXPECT_EQ(history.level, -128.0f);
    }
    ASSERT_EQ(history.getEntries().size(), 50u);
    EXPECT_FLOAT_EQ(history.getEntries().front().position, 1.0f);
    EXPECT_EQ(history.getEntries().front().colour, juce::Colour(0xFFFA005A));
    EXPECT_FLOAT_EQ(history.getEntries().back().position, 0.5f);

    const auto image = viewstest::paint(history);
    const juce::Colour background(0xFF0E0F11);
    // The newest column is at x = 99, the next at 97 and the fiftieth at 99 - 98 = 1, which leaves
    // x = 0 empty.
    EXPECT_TRUE(near(image.getPixelAt(99, 0), juce::Colour(0xFFFA005A)))
        << describe(image.getPixelAt(99, 0)); // newest column, full height
    EXPECT_TRUE(near(image.getPixelAt(98, 30), background))
        << describe(image.getPixelAt(98, 30)); // between two columns
    // This entry has position 0.5, so in a height of 40 it fills the lower half: row 30 is
    // coloured and row 10 is not.
    EXPECT_TRUE(near(image.getPixelAt(97, 10), background))
        << describe(image.getPixelAt(97, 10)); // older: half height only
    EXPECT_FALSE(near(image.getPixelAt(97, 30), background, 10));
    EXPECT_TRUE(near(image.getPixelAt(0, 39), background))
        << describe(image.getPixelAt(0, 39)); // beyond the oldest column

    HistoryMeter narrow;
    narrow.setSize(1, 40);
    // A width of 1 halves to a capacity of 0. The step must then store no entry, and painting the
    // empty list must leave plain background.
    clock.advance(160);
    EXPECT_EQ(narrow.getCapacity(), 0);
    EXPECT_TRUE(narrow.getEntries().empty());
    EXPECT_TRUE(near(viewstest::paint(narrow).getPixelAt(0, 39), background))
        << describe(viewstest::paint(narrow).getPixelAt(0, 39));
}

TEST_F(MetersTest, IndicatorLampDrawsItsStatesColourAndNothingForAnUnknownState)
{
    // The states and their colours come from the caller, so a state is unknown when this table
    // lacks it, as 9 is below.
    IndicatorLED led("Indicator LED Compoent",
                     {{0, juce::Colour(0xFFFA005A)}, {1, juce::Colour(0xFFFFA500)}, {2, juce::Colour(0xFF1BC388)}});
    led.setSize(30, 30);
    const struct
    {
        int state;
        juce::Colour dot;
    } cases[] = {{0, juce::Colour(0xFFFA005A)}, {1, juce::Colour(0xFFFFA500)}, {2, juce::Colour(0xFF1BC388)}};
    for (auto c : cases)
    {
        led.state = c.state;
        const auto image = viewstest::paint(led);
        // The dot itself, with the glow's half alpha over it.
        EXPECT_TRUE(near(image.getPixelAt(15, 15).withAlpha(1.0f), c.dot)) << c.state;
        // Nine pixels above the centre the glow is still visible, while the corner of the square
        // lies beyond it.
        EXPECT_GT(image.getPixelAt(15, 6).getAlpha(), 0) << "glow around the dot";
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "outside the glow";
    }
    // An unknown state has to blank the whole lamp, glow included, and not keep the colour of
    // state 2 drawn just before.
    led.state = 9;
    const auto image = viewstest::paint(led);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    EXPECT_EQ(led.getColourForState(9), juce::Colours::transparentBlack);
}
