// Widgets whose picture follows parameters: switches, parameter images, thresholded and
// combined images, the switchable screen and the LED bar graph.
#include "GuiTestSupport.h"

#include "gui/CombinedValuesImage.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/LevelBarGraph.h"
#include "gui/ThresholdedImage.h"

#include <gtest/gtest.h>

using guitest::ChangeCounter;
using guitest::intParameter;
using guitest::mouseEvent;
using guitest::ScopedResources;

namespace
{
// The index of a colour is the number of the state picture painted with it, which lets shownState
// turn one pixel back into a state number. The four colours must stay different, or two states
// could not be told apart.
const juce::Colour colours[] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::yellow};

// Pictures "s0.png" to "s3.png" of the folder, each of its own colour.
void addStatePictures(const ScopedResources& resources, const juce::String& folder)
{
    for (int i = 0; i < 4; ++i)
        resources.addPng(folder + "/s" + juce::String(i) + ".png", 8, 6, colours[i]);
}

// The index of the colour a picture shows; -1 for no picture.
int shownState(const gui::BackgroundImage& image)
{
    // Tested before any pixel is read, so that "no picture" has its own answer and is not mistaken
    // for a wrong picture.
    if (!image.getImage().isValid())
        return -1;
    for (int i = 0; i < 4; ++i)
        if (image.getImage().getPixelAt(0, 0) == colours[i])
            return i;
    // A valid picture in none of the four colours, such as the white hover picture. No test
    // expects -2, so such a picture fails the comparison instead of passing as a state.
    return -2;
}
} // namespace

// Follows one knob through click, drag end, outside change, wheel and hover. The steps share one
// parameter and build on each other: the expected values and counts depend on all the steps before
// them.
TEST(IntParameterMultiStateKnob, WritesOnceAndFollowsWithoutEcho)
{
    ScopedResources resources;
    addStatePictures(resources, "sw");
    resources.addPng("sw/h.png", 8, 6, juce::Colours::white);
    auto parameter = intParameter(0, 2, 1);
    ChangeCounter changes(*parameter);
    gui::IntParameterMultiStateKnob knob(*parameter, "sw", {"s0.png", "s1.png", "s2.png"}, {"h.png", "h.png", "h.png"});
    EXPECT_EQ(knob.getValue(), 1);
    EXPECT_EQ(shownState(knob), 1);
    EXPECT_EQ(changes.count(), 0); // building it wrote nothing
    int heard = 0;
    // Hears changes from both directions: the click adds one and the later parameter->setValue(0)
    // adds another, which gives the 2 checked below.
    knob.onValueChanged = [&](gui::MultiStateKnob&) { ++heard; };

    // The last argument says whether the mouse moved since it was pressed. Without movement this
    // is a click, which steps from state 1 to state 2.
    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, false));
    EXPECT_EQ(parameter->getValue(), 2);
    EXPECT_EQ(changes.count(), 1);
    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, true)); // the end of a drag is no click
    EXPECT_EQ(changes.count(), 1);

    parameter->setValue(0); // from the unit
    EXPECT_EQ(knob.getValue(), 0);
    EXPECT_EQ(shownState(knob), 0);
    // One change from the click and one from the setValue above. If the knob answered the outside
    // change with a notifying write of its own, the count would be higher.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(heard, 2);

    // The braces zero the remaining fields, so only deltaY steers the knob.
    juce::MouseWheelDetails down{};
    down.deltaY = -1.0f;
    knob.mouseWheelMove(mouseEvent(knob, {1, 1}, {1, 1}, false), down); // wraps to the last state
    EXPECT_EQ(parameter->getValue(), 2);

    // The hover picture shows under the pointer; a state change shows the state picture.
    knob.mouseEnter(mouseEvent(knob, {1, 1}, {1, 1}, false));
    // White is not in colours, so shownState would give -2 here; the pixel is compared directly.
    EXPECT_EQ(knob.getImage().getPixelAt(0, 0), juce::Colours::white);
    parameter->setValue(1);
    EXPECT_EQ(shownState(knob), 1);

    // A value outside the pictures shows none and never reads past the list; a click starts
    // again from the first state.
    for (int outside : {3, -1, 1000})
    {
        // The parameter's range of 0 to 2 does not hold these values back: if 3 were clamped to 2,
        // the knob would show s2 instead of nothing.
        parameter->setValue(outside);
        EXPECT_EQ(shownState(knob), -1) << outside;
        // Entering and leaving make the knob choose a picture again, from the hover list and then
        // from the state list, both with the index outside.
        knob.mouseEnter(mouseEvent(knob, {1, 1}, {1, 1}, false));
        knob.mouseExit(mouseEvent(knob, {1, 1}, {1, 1}, false));
        EXPECT_EQ(shownState(knob), -1) << outside;
    }
    // The parameter still holds 1000. Simply adding one and wrapping over three states would give
    // 1001 % 3 = 2, so the expected 0 shows that an outside value is handled separately.
    knob.mouseUp(mouseEvent(knob, {1, 1}, {1, 1}, false));
    EXPECT_EQ(parameter->getValue(), 0);
    EXPECT_EQ(knob.getBounds().getWidth(), 8);

    // An empty hover list changes nothing under the pointer.
    gui::IntParameterMultiStateKnob plain(*parameter, "sw", {"s0.png", "s1.png"});
    plain.mouseEnter(mouseEvent(plain, {1, 1}, {1, 1}, false));
    EXPECT_EQ(shownState(plain), 0);
}

// Each value is an index into the list of pictures, and a value without a picture leaves the image
// empty.
TEST(IntParameterImage, ShowsThePictureOfTheValueOrNone)
{
    ScopedResources resources;
    addStatePictures(resources, "pi");
    auto parameter = intParameter(0, 3, 2);
    gui::IntParameterImage image(*parameter, "pi", {"s0.png", "s1.png", "s2.png", "s3.png"});
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 8, 6));
    // The row {1, 1} comes after two values without a picture, which proves that an emptied image
    // recovers.
    const std::pair<int, int> table[] = {{0, 0}, {3, 3}, {4, -1}, {-1, -1}, {1, 1}};
    for (const auto& [value, shown] : table)
    {
        parameter->setValue(value);
        EXPECT_EQ(shownState(image), shown) << value;
        // The size must not collapse while no picture is shown, or the layout around the image
        // would shift.
        EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 8, 6)) << value;
    }

    // Built on a value outside the pictures: none shown, sized by the first.
    parameter->setValue(183);
    gui::IntParameterImage outside(*parameter, "pi", {"s0.png", "s1.png"});
    EXPECT_EQ(shownState(outside), -1);
    EXPECT_EQ(outside.getBounds(), juce::Rectangle<int>(0, 0, 8, 6));
}

// The value is the left side of the comparison and the threshold the right side. By default it
// means "at least": with threshold 1, the values 1 and 5 show the image while 0 and -1 hide it.
TEST(ThresholdedImage, IsVisibleWhileItsComparisonHolds)
{
    ScopedResources resources;
    resources.addPng("led.png", 4, 4, juce::Colours::red);
    auto parameter = intParameter(-10, 255, 0);
    gui::IntParameterThresholdedImage atLeast(*parameter, 1, "led.png");
    gui::IntParameterThresholdedImage atMost(*parameter, 0, "led.png", std::less_equal<int>());
    const struct
    {
        int value;
        bool atLeastVisible, atMostVisible;
    } table[] = {{0, false, true}, {-1, false, true}, {1, true, false}, {5, true, false}, {0, false, true}};
    for (const auto& row : table)
    {
        parameter->setValue(row.value);
        EXPECT_EQ(atLeast.isVisible(), row.atLeastVisible) << row.value;
        EXPECT_EQ(atMost.isVisible(), row.atMostVisible) << row.value;
        // Owners cannot show it against its comparison, but can hide it.
        atLeast.setVisible(true);
        // Asking for visibility passes through the comparison too: at value 5 atMost stays hidden,
        // since 5 <= 0 is false.
        atMost.setVisible(true);
        EXPECT_EQ(atLeast.isVisible(), row.atLeastVisible) << row.value;
        EXPECT_EQ(atMost.isVisible(), row.atMostVisible) << row.value;
    }
    // The last row left the value at 0, where atMost is visible, so this really hides something.
    atMost.setVisible(false);
    EXPECT_FALSE(atMost.isVisible());

    // Without any change after construction, the construction's state stays.
    auto still = intParameter(0, 1, 1);
    gui::IntParameterThresholdedImage lit(*still, 1, "led.png");
    EXPECT_TRUE(lit.isVisible());
    gui::ThresholdedImage unset(1, "led.png"); // no value yet: hidden
    EXPECT_FALSE(unset.isVisible());
    // Both unset images behave as if their value were 0: 0 >= 1 hides the first and 0 <= 0 shows
    // this one.
    gui::ThresholdedImage unsetLessEqual(0, "led.png", std::less_equal<int>());
    EXPECT_TRUE(unsetLessEqual.isVisible());
}

TEST(CombinedIntParametersImage, ChoosesFromTheTableByBothValues)
{
    ScopedResources resources;
    addStatePictures(resources, "tube");
    auto outer = intParameter(0, 1, 0);
    auto inner = intParameter(0, 1, 0);
    // The first parameter picks the inner list and the second the picture in it, so (1, 0) is s2
    // and (0, 1) is s1. Swapped indexes would fail both rows.
    gui::CombinedIntParametersImage image(*outer, *inner, "tube", {{"s0.png", "s1.png"}, {"s2.png", "s3.png"}});
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 8, 6));
    const struct
    {
        int outer, inner, shown;
    } table[] = {{1, 0, 2}, {1, 1, 3}, {0, 1, 1}, {2, 1, -1}, {1, 5, -1}, {-1, 0, -1}, {0, 0, 0}};
    for (const auto& row : table)
    {
        outer->setValue(row.outer);
        // The image also passes through the pair in between. Going from (1, 5) to (-1, 0) it meets
        // (-1, 5), with both indexes outside, and must survive that as well.
        inner->setValue(row.inner);
        EXPECT_EQ(shownState(image), row.shown) << row.outer << "," << row.inner;
    }
}

TEST(IntParameterSwitchableScreen, DimsItsTextUnlessTheParameterIsOne)
{
    ScopedResources resources;
    addStatePictures(resources, "screen");
    auto parameter = intParameter(0, 2, 0);
    gui::IntParameterSwitchableScreen screen("screen", *parameter, {"s0.png", "s1.png", "s2.png"}, "Hall");
    EXPECT_EQ(screen.getBounds(), juce::Rectangle<int>(0, 0, 8, 6));
    EXPECT_EQ(screen.getLabel().getBounds(), juce::Rectangle<int>(0, 0, 8, 6));
    EXPECT_EQ(screen.getLabel().getText(), "Hall");
    // 77/255 is about 0.302. The tolerance of 0.005 used below is slightly more than one 8-bit
    // step, 1/255 or about 0.004, so rounding in the stored alpha does no harm.
    const std::pair<int, float> table[] = {{0, 77.0f / 255.0f}, {1, 1.0f}, {2, 77.0f / 255.0f}, {1, 1.0f}};
    for (const auto& [value, alpha] : table)
    {
        parameter->setValue(value);
        EXPECT_NEAR(screen.getLabel().getAlpha(), alpha, 0.005f) << value;
        // The dimming lies in the label's alpha alone; the text colour stays white in every state.
        EXPECT_EQ(screen.getLabel().findColour(juce::Label::textColourId), juce::Colours::white);
    }

    int clicks = 0;
    float wheelDelta = 0.0f;
    screen.onClick = [&] { ++clicks; };
    screen.onWheel = [&](const juce::MouseWheelDetails& w) { wheelDelta = w.deltaY; };
    // The label covers the whole screen and receives the mouse first, so its clicks have to reach
    // the screen's onClick.
    screen.getLabel().mouseUp(mouseEvent(screen.getLabel(), {1, 1}, {1, 1}, false));
    juce::MouseWheelDetails up{};
    up.deltaY = 0.5f;
    screen.mouseWheelMove(mouseEvent(screen, {1, 1}, {1, 1}, false), up);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wheelDelta, 0.5f);
}

TEST(LevelBarGraph, LightsTheLedsAtOrBelowTheLevel)
{
    ScopedResources resources;
    for (auto name : {"simu_red_led.png", "simu_yellow_led.png", "simu_green_led.png"})
        resources.addPng(juce::String("meter/") + name, 12, 10, juce::Colours::orange);
    model::ParameterSet set("monitor", "");
    // The raw pointers stay usable after the set takes ownership, as long as the set lives. It is
    // declared before the bar and therefore destroyed after it.
    auto* volume = new model::NumericalParameter<int>("volume", "int", "");
    auto* clipping = new model::NumericalParameter<int>("clipping", "int", "");
    set.addParameter(std::unique_ptr<model::Parameter>(volume));
    set.addParameter(std::unique_ptr<model::Parameter>(clipping));

    gui::LevelBarGraph bar(&set, "meter");
    // Rows are 14 pixels apart and a picture is 10 high, so the last one, at 14 * 9 = 126, ends at
    // 136. LED 0 starts at 14, which leaves one row free above it.
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 12, 14 * 9 + 10));
    EXPECT_EQ(bar.getLed(0)->getY(), 14);
    EXPECT_EQ(bar.getLed(8)->getY(), 14 * 9);
    const struct
    {
        int volume;
        int lit; // how many LEDs from the bottom
    } table[] = {{0, 0}, {3, 1}, {75, 5}, {80, 6}, {189, 8}, {200, 9}, {-5, 0}};
    for (const auto& row : table)
    {
        volume->setValue(row.volume);
        // Index 0 is the top LED, so the lit ones are the highest indexes. At volume 80 six are
        // lit: with nine LEDs, those are 3 to 8.
        for (int i = 0; i < gui::LevelBarGraph::ledCount; ++i)
            EXPECT_EQ(bar.getLed(i)->isVisible(), i >= gui::LevelBarGraph::ledCount - row.lit)
                << "volume " << row.volume << ", LED " << i;
    }
    // Volumes up to 200 have passed by now without lighting it; only the clipping parameter does.
    EXPECT_FALSE(bar.getClipLed()->isVisible());
    clipping->setValue(1);
    EXPECT_TRUE(bar.getClipLed()->isVisible());
}
