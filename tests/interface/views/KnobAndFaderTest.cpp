/*
 * Pins down how the rotary knobs and the table-driven fader turn values into positions and back,
 * and how a knob's value shows on screen. The knob tests go from range and skew through the
 * mapping functions to painted pixels; there the KnobDrawing fixture sets a value without
 * notifying listeners, paints the knob and samples points on its arc. The fader test swaps one
 * table for another with setScale and asks both mapping directions each time, starting with no
 * table at all.
 */
#include "ViewsTestSupport.h"

#include "KivoModel/LevelScale.h"
#include "views/CustomScaledFader.h"
#include "views/ModernSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using viewstest::describe;
using viewstest::near;

TEST(ModernSlider, RangesSkewAndDragOfTheThreeTypes)
{
    viewstest::ScopedModernLook modern;
    // Only type 0 snaps to the mouse position, and only type 1 has a skewed range; the travel of
    // the other two is linear.
    const struct
    {
        int type;
        double minimum, maximum, skew;
        bool snaps;
    } types[] = {{0, 0.0, 1.0, 1.0, true}, {1, -128.0, 0.0, 4.0, false}, {2, -6.0, 6.0, 1.0, false}};
    for (auto t : types)
    {
        ModernSlider knob("Knob", t.type);
        EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ((int) knob.getProperties()["style"], t.type);
        // The cast above would also accept a number held as text or as a double, so the stored
        // type is checked separately.
        EXPECT_TRUE(knob.getProperties()["style"].isInt());
        EXPECT_EQ(knob.getMinimum(), t.minimum);
        EXPECT_EQ(knob.getMaximum(), t.maximum);
        EXPECT_EQ(knob.getInterval(), 0.0);
        EXPECT_DOUBLE_EQ(knob.getSkewFactor(), t.skew);
        EXPECT_EQ(knob.getSliderSnapsToMousePosition(), t.snaps) << t.type;
        EXPECT_FALSE(knob.getVelocityBasedMode());
        EXPECT_FALSE(knob.isDoubleClickReturnEnabled());
        // The travel runs from 216 to 504 degrees, that is from 144 degrees left of the top to 144
        // right of it. The angles sampled in the drawing tests lie within it.
        EXPECT_NEAR(knob.getRotaryParameters().startAngleRadians, 1.2 * juce::MathConstants<double>::pi, 1e-6);
        EXPECT_NEAR(knob.getRotaryParameters().endAngleRadians, 2.8 * juce::MathConstants<double>::pi, 1e-6);
    }

    // The level knob's travel is the fourth power of the linear position.
    ModernSlider level("Mix Master Level Slider", ModernSlider::level);
    // -40 dB lies 88 / 128 = 0.6875 along the range, and the fourth power of that is 0.2234. The
    // table rounds it to 0.223, which maps back about 0.04 dB off, so the inverse needs its
    // tolerance of 0.05.
    const struct
    {
        double db, travel;
    } travel[] = {{-128.0, 0.0}, {-40.0, 0.223}, {-20.0, 0.507}, {-6.0, 0.825}, {0.0, 1.0}};
    for (auto t : travel)
    {
        EXPECT_NEAR(level.valueToProportionOfLength(t.db), t.travel, 0.001) << t.db;
        EXPECT_NEAR(level.proportionOfLengthToValue(t.travel), t.db, 0.05) << t.db;
    }
    ModernSlider pan("Pan Slider", ModernSlider::pan);
    EXPECT_DOUBLE_EQ(pan.valueToProportionOfLength(0.25), 0.25);
    ModernSlider trim("ALT Trim Slider", ModernSlider::trim);
    EXPECT_DOUBLE_EQ(trim.valueToProportionOfLength(0.0), 0.5);
    // 0.75 of the 12 dB range is 9, and -6 + 9 = 3.
    EXPECT_DOUBLE_EQ(trim.proportionOfLengthToValue(0.75), 3.0);
}

namespace
{
// The look is a member, so it is in place before a test body makes its knobs and is destroyed
// after them.
struct KnobDrawing : ::testing::Test
{
    juce::Image draw(ModernSlider& knob, double value)
    {
        knob.setValue(value, juce::dontSendNotification);
        return viewstest::paint(knob);
    }
    // The value arc of a 100 x 100 knob (r = 40) runs at radius 0.5625 r + 1.25 = 23.75.
    juce::Colour arcAt(const juce::Image& image, float degrees)
    {
        // Degrees count clockwise from the top, so x takes the sine and y the negated cosine.
        // Subtracting 0.5 turns a position into the index of the pixel centred there: at 90
        // degrees x is 50 + 23.75 - 0.5 = 73.25, so column 73.
        const float a = juce::degreesToRadians(degrees);
        return image.getPixelAt(juce::roundToInt(50.0f + 23.75f * std::sin(a) - 0.5f),
                                juce::roundToInt(50.0f - 23.75f * std::cos(a) - 0.5f));
    }
    // Brightness leaves alpha out of account, so a partly covered white pixel at the edge of the
    // arc still counts.
    bool white(juce::Colour c) { return c.getBrightness() > 0.8f; }

    viewstest::ScopedModernLook modern;
};
} // namespace

TEST_F(KnobDrawing, ValueArcStartsAtTheKnobsZeroPoint)
{
    ModernSlider pan("Pan Slider", ModernSlider::pan);
    pan.setSize(100, 100);
    auto image = draw(pan, 0.5);
    for (float deg : {-100.0f, -45.0f, 45.0f, 100.0f})
        EXPECT_FALSE(white(arcAt(image, deg))) << "centred pan shows an arc at " << deg;
    // At 0 the arc fills the left half up to the top, the pan's centre, so -20 degrees is white
    // and 20 is not.
    image = draw(pan, 0.0);
    EXPECT_TRUE(white(arcAt(image, -90.0f))) << describe(arcAt(image, -90.0f));
    EXPECT_TRUE(white(arcAt(image, -20.0f)));
    EXPECT_FALSE(white(arcAt(image, 20.0f)));
    EXPECT_FALSE(white(arcAt(image, 90.0f)));

    // The level knob's zero point is the start of its travel, not the top: -128 draws no arc, and
    // 0 dB lights the whole sweep.
    ModernSlider level("DIM Level Slider", ModernSlider::level);
    level.setSize(100, 100);
    image = draw(level, -128.0);
    for (float deg : {-120.0f, 0.0f, 120.0f})
        EXPECT_FALSE(white(arcAt(image, deg))) << "silent level knob shows an arc at " << deg;
    image = draw(level, 0.0);
    for (float deg : {-130.0f, -90.0f, 0.0f, 90.0f, 130.0f})
        EXPECT_TRUE(white(arcAt(image, deg))) << "full level knob lacks its arc at " << deg;

    ModernSlider trim("ALT Trim Slider", ModernSlider::trim);
    trim.setSize(100, 100);
    image = draw(trim, 6.0);
    EXPECT_TRUE(white(arcAt(image, 90.0f)));
    EXPECT_FALSE(white(arcAt(image, -90.0f)));
}

TEST_F(KnobDrawing, ScaleSitsInTheSquareOfTheReducedAreaWithTheLabelsOfItsType)
{
    EXPECT_EQ(KivoModernLookAndFeel::getKnobLabels(0), std::make_pair(juce::String("L"), juce::String("R")));
    EXPECT_EQ(KivoModernLookAndFeel::getKnobLabels(2), std::make_pair(juce::String("-6"), juce::String("+6")));
    EXPECT_EQ(KivoModernLookAndFeel::getKnobLabels(1),
              std::make_pair(KivoModernLookAndFeel::getInfinityText(), juce::String("0")));

    // 100 x 60: reduced area 80 x 40, r = 20, square (30, 10) to (70, 50), centre (50, 30).
    ModernSlider pan("Pan Slider", ModernSlider::pan);
    pan.setSize(100, 60);
    const auto image = draw(pan, 0.5);
    const juce::Colour scale(0xFF2F3032);
    const auto top = image.getPixelAt(50, 10); // the top of the arc
    // The pixel at the edge of the arc may be partly covered, so its alpha is checked on its own
    // and then forced to opaque to compare the colour alone.
    EXPECT_GT(top.getAlpha(), 80);
    EXPECT_TRUE(near(top.withAlpha((juce::uint8) 255), scale, 6)) << describe(top);
    EXPECT_EQ(image.getPixelAt(50, 4).getAlpha(), 0); // nothing above the square
    EXPECT_EQ(image.getPixelAt(50, 55).getAlpha(), 0) << "the scale leaves the bottom open";
    // Labels: "L" right-aligned in (30, 50, 10, 10), "R" left-aligned in (60, 50, 10, 10).
    const auto inked = [&image](int x0, int x1)
    {
        int n = 0;
        for (int y = 50; y < 60; ++y)
            for (int x = x0; x < x1; ++x)
                n += image.getPixelAt(x, y).getAlpha() > 100 ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked(30, 40), 3);
    EXPECT_GT(inked(60, 70), 3);
    EXPECT_EQ(inked(42, 58), 0);
}

TEST(CustomScaledFader, TableMappingWithTiesToEvenAndEndsForValuesOutside)
{
    CustomScaledFader fader("Level Fader");
    // Without a table both directions answer 0 instead of looking up an entry.
    EXPECT_EQ(fader.proportionOfLengthToValue(0.5), 0.0) << "empty table";
    EXPECT_EQ(fader.valueToProportionOfLength(3.0), 0.0) << "empty table";

    fader.setScale({-10.0, 10.0});
    // With two entries the proportion is itself the unrounded index. 0.5 is a tie and goes to the
    // even index 0, which holds -10; 0.5001 rounds up to index 1. Proportions outside 0 to 1 take
    // the nearer end.
    const struct
    {
        double proportion, value;
    } two[] = {{0.0, -10.0}, {0.4999, -10.0}, {0.5, -10.0}, {0.5001, 10.0}, {1.0, 10.0}, {-1.0, -10.0}, {2.0, 10.0}};
    for (auto c : two)
        EXPECT_EQ(fader.proportionOfLengthToValue(c.proportion), c.value) << c.proportion;
    EXPECT_EQ(fader.valueToProportionOfLength(0.0), 0.0) << "half-way takes the lower entry";
    // 0.001 is 9.999 away from the upper entry and 10.001 from the lower one, so the upper one
    // wins.
    EXPECT_EQ(fader.valueToProportionOfLength(0.001), 1.0);
    EXPECT_EQ(fader.valueToProportionOfLength(-1.0e9), 0.0);
    EXPECT_EQ(fader.valueToProportionOfLength(1.0e9), 1.0);
    EXPECT_EQ(fader.valueToProportionOfLength(std::numeric_limits<double>::quiet_NaN()), 0.0);

    fader.setScale({-3.0});
    // The last index is 0 here, and dividing by it would give no usable position, so the answer is
    // fixed at 0.
    EXPECT_EQ(fader.valueToProportionOfLength(-3.0), 0.0) << "a single entry spans no travel";
    EXPECT_EQ(fader.proportionOfLengthToValue(0.7), -3.0);

    // With the fader scale and the channel range, the slider's own value follows the table.
    fader.setRange(-128.0, 6.0);
    // setValue clamps to the slider's range, so the range has to reach below -5.125 before the
    // value is set. Positions on this scale are multiples of 1 / 178, one step fewer than its 179
    // entries.
    fader.setScale(getFaderScale());
    EXPECT_DOUBLE_EQ(fader.getVelocitySensitivity(), 1.0);
    EXPECT_EQ(fader.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ(fader.getVelocityOffset(), 5.0 / 179.0);
    EXPECT_TRUE(fader.getVelocityModeIsSwappable());
    fader.setValue(-5.125, juce::dontSendNotification);
    // -5.125 lands on index 122 and 0 dB on index 148 of 178, which puts 0 dB at about 83 per cent
    // of the travel.
    EXPECT_DOUBLE_EQ(fader.valueToProportionOfLength(fader.getValue()), 122.0 / 178.0);
    EXPECT_DOUBLE_EQ(fader.valueToProportionOfLength(0.0), 148.0 / 178.0);
    EXPECT_EQ(fader.proportionOfLengthToValue(148.0 / 178.0), 0.0);
    // 0.5 x 178 = 89 is a whole index, so no rounding is involved.
    EXPECT_EQ(fader.proportionOfLengthToValue(0.5), getFaderScale()[89]);
}
