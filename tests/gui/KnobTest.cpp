// Knobs, faders and gauges: frames, drags, the wheel, typed text, the fader's curve, the
// binding to a parameter both ways and the gauge's fall.
#include "GuiTestSupport.h"
#include "support/LogCapture.h"

#include "gui/IntParameterKnob.h"
#include "gui/ScreenOffsetValueConverters.h"
#include "gui/SoftenedIntParameterGauge.h"

#include <gtest/gtest.h>

using guitest::ChangeCounter;
using guitest::intParameter;
using guitest::mouseEvent;
using guitest::ScopedResources;

namespace
{
// A film strip of frames 10 x 10 whose red channel is the frame's index.
void addIndexedStrip(const ScopedResources& resources, const juce::String& path, int frames)
{
    resources.addPng(path, 10, 10 * frames, [](int, int y) { return juce::Colour((juce::uint8)(y / 10), 0, 0); });
}

// The red channel of the knob as painted: the index of the frame it draws.
int paintedFrame(gui::Knob& knob)
{
    const auto image = knob.createComponentSnapshot(knob.getLocalBounds(), false);
    return image.getPixelAt(knob.getWidth() / 2, knob.getHeight() / 2).getRed();
}

gui::Knob::ValueRange range(int minimum, int maximum)
{
    return gui::Knob::ValueRange{minimum, maximum, nullptr};
}

void drag(gui::Knob& knob, float dy)
{
    knob.mouseDown(mouseEvent(knob, {5, 50}, {5, 50}, false));
    knob.mouseDrag(mouseEvent(knob, {5, 50 + dy}, {5, 50}, true));
    knob.mouseUp(mouseEvent(knob, {5, 50 + dy}, {5, 50}, true));
}

juce::MouseWheelDetails wheel(float dx, float dy)
{
    juce::MouseWheelDetails details{};
    details.deltaX = dx;
    details.deltaY = dy;
    return details;
}
} // namespace

TEST(Knob, TakesItsFrameSizeFromThePicturesName)
{
    const struct
    {
        const char* path;
        int width, height;
    } table[] = {
        {"a/large_knob_105x105.png", 105, 105},
        {"rack_tone_641x111.png", 641, 111},
        {"plain.png", 100, 100},
        {"knob_x.png", 100, 100},
        {"zero_0x0.png", 100, 100},
        {"empty_x.png", 100, 100},
    };
    for (const auto& row : table)
        EXPECT_EQ(gui::Knob::frameSizeFromPath(row.path), juce::Rectangle<int>(row.width, row.height)) << row.path;

    ScopedResources resources;
    addIndexedStrip(resources, "k/strip_10x10.png", 64);
    gui::Knob knob("k/strip_10x10.png", range(0, 167));
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(0, 0, 10, 10));
    EXPECT_EQ(knob.getFrameCount(), 64);
    EXPECT_EQ(knob.getValue(), 0); // starts at the minimum
}

TEST(Knob, ShowsTheFrameOfTheValuesScreenOffset)
{
    ScopedResources resources;
    addIndexedStrip(resources, "k/strip_10x10.png", 64);
    gui::Knob knob("k/strip_10x10.png", range(0, 167)); // one value per pixel of travel
    const std::pair<int, int> table[] = {{0, 0}, {83, 31}, {84, 32}, {166, 63}, {167, 63}};
    for (const auto& [offset, frame] : table)
    {
        knob.setValue(offset, false);
        EXPECT_EQ(knob.getFrameIndex(), frame) << offset;
        EXPECT_EQ(paintedFrame(knob), frame) << offset;
    }
}

TEST(Knob, ClampsAndNotifiesOnlyRealChanges)
{
    gui::Knob knob("none.png", range(-10, 10));
    int hook = 0;
    knob.onValueChanged = [&](gui::Knob&) { ++hook; };
    struct Counter : common::Observer<gui::IntValueModifiedEvent>
    {
        int count = 0;
        void observe(const gui::IntValueModifiedEvent&) override { ++count; }
    } subject;
    knob.addObserver(&subject);

    knob.setValue(5, true);
    knob.setValue(5, true); // unchanged: nobody hears of it
    knob.setValue(50, true);
    EXPECT_EQ(knob.getValue(), 10);
    knob.setValue(99, true); // clamps to the current maximum: no change
    knob.setValue(-99, false);
    EXPECT_EQ(knob.getValue(), -10);
    EXPECT_EQ(hook, 2);
    EXPECT_EQ(subject.count, 2);
}

TEST(Knob, DragsOver167PixelsAndStaysInItsRange)
{
    const struct
    {
        int start;
        float dy; // positive is down
        int expected;
    } table[] = {
        {0, -167.0f, 100}, {0, -400.0f, 100}, {0, -84.0f, 50},   {50, 30.0f, 32},
        {50, 300.0f, 0},   {0, 20.0f, 0},     {100, -5.0f, 100},
    };
    for (const auto& row : table)
    {
        gui::Knob knob("none.png", range(0, 100));
        knob.setValue(row.start, false);
        drag(knob, row.dy);
        EXPECT_EQ(knob.getValue(), row.expected) << row.start << " by " << row.dy;
    }

    // Dragging back below the start point within one drag gives the minimum, never less.
    gui::Knob knob("none.png", range(0, 100));
    knob.mouseDown(mouseEvent(knob, {5, 50}, {5, 50}, false));
    knob.mouseDrag(mouseEvent(knob, {5, -150}, {5, 50}, true));
    EXPECT_EQ(knob.getValue(), 100);
    knob.mouseDrag(mouseEvent(knob, {5, 90}, {5, 50}, true));
    EXPECT_EQ(knob.getValue(), 0);
    knob.mouseUp(mouseEvent(knob, {5, 90}, {5, 50}, true));
}

TEST(Knob, OneWheelEventIsOneStep)
{
    const struct
    {
        float dx, dy;
        int expected;
    } table[] = {{0.0f, -0.1f, 49}, {0.0f, -3.0f, 49}, {0.0f, 0.1f, 51}, {0.5f, 0.0f, 51}, {0.0f, 0.0f, 51}};
    for (const auto& row : table)
    {
        gui::Knob knob("none.png", range(0, 100));
        knob.setValue(50, false);
        knob.mouseWheelMove(mouseEvent(knob, {5, 5}, {5, 5}, false), wheel(row.dx, row.dy));
        EXPECT_EQ(knob.getValue(), row.expected) << row.dx << "," << row.dy;
    }
}

TEST(Knob, EditorsReadAndWriteTheValuesText)
{
    gui::Knob plain("none.png", range(-12, 12));
    const gui::Knob::UnitDisplayEditor dB("dB");
    const gui::Knob::MinMaxValueValidator numbers;
    EXPECT_EQ(dB.valueToText(plain, -3), "-3 dB");
    EXPECT_EQ(dB.getMaximumTextLength(plain), 5); // "-12" and "dB"
    EXPECT_EQ(numbers.getMaximumTextLength(plain), 3);

    const struct
    {
        const char* typed;
        int expected;
    } table[] = {{"5", 5}, {"-3 dB", -3}, {"  7", 7}, {"40", 12}, {"-40", -12}, {"loud", 0}};
    for (const auto& row : table)
        EXPECT_EQ(dB.textToValue(plain, row.typed), row.expected) << row.typed;

    // With a converter, text it cannot read keeps the knob's value.
    struct Doubling : common::UIConverter<int>
    {
        void configure(const juce::String&) override {}
        juce::String toText(int v) const override { return juce::String(v * 2) + "%"; }
        FromTextResult fromText(const juce::String& t) const override
        {
            return t.containsOnly("0123456789%") && t.isNotEmpty() ? FromTextResult{true, t.getIntValue() / 2}
                                                                   : FromTextResult{};
        }
    };
    gui::Knob::MinMaxValueValidator converted(std::make_unique<Doubling>());
    plain.setValue(4, false);
    EXPECT_EQ(converted.valueToText(plain, 4), "8%");
    EXPECT_EQ(converted.textToValue(plain, "10%"), 5);
    EXPECT_EQ(converted.textToValue(plain, "loud"), 4);
    EXPECT_EQ(converted.textToValue(plain, "100"), 12);
    EXPECT_EQ(converted.getMaximumTextLength(plain), 3 + 1); // "24%" and the sign
}

TEST(Knob, TypedTextInTheValueLabelSetsTheValue)
{
    juce::Component window;
    window.setBounds(100, 100, 300, 300);
    window.addToDesktop(0);
    window.setVisible(true);
    gui::Knob knob("none.png", gui::Knob::ValueRange{0, 100, std::make_unique<gui::Knob::UnitDisplayEditor>("ms")});
    window.addAndMakeVisible(knob);
    knob.setTopLeftPosition(50, 60);

    knob.mouseEnter(mouseEvent(knob, {5, 5}, {5, 5}, false));
    auto* label = knob.getValueLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isOnDesktop());
    EXPECT_EQ(label->getText(), "0 ms");
    // Centred under the knob, bottom edges aligned.
    EXPECT_EQ(label->getScreenBounds().getBottom(), knob.getScreenBounds().getBottom());
    EXPECT_NEAR(label->getScreenBounds().getCentreX(), knob.getScreenBounds().getCentreX(), 1);

    label->setText("42 ms", juce::sendNotificationSync);
    EXPECT_EQ(knob.getValue(), 42);
    label->setText("420", juce::sendNotificationSync);
    EXPECT_EQ(knob.getValue(), 100);
    knob.setValue(7, false);
    EXPECT_EQ(label->getText(), "7 ms"); // the label follows the value

    // Being edited, the label outlives the timer; the first tick after the edit hides it.
    label->showEditor();
    knob.timerCallback();
    ASSERT_NE(knob.getValueLabel(), nullptr);
    label->hideEditor(true);
    knob.timerCallback();
    EXPECT_EQ(knob.getValueLabel(), nullptr);

    // A move of the window hides a shown label at once.
    knob.mouseEnter(mouseEvent(knob, {5, 5}, {5, 5}, false));
    ASSERT_NE(knob.getValueLabel(), nullptr);
    window.setTopLeftPosition(120, 100);
    EXPECT_EQ(knob.getValueLabel(), nullptr);
}

TEST(FaderScreenOffsetValueConverter, FollowsTheFourSegmentsAndClampsOutside)
{
    gui::FaderScreenOffsetValueConverter fader;
    fader.setRange(0, 127, 167); // the curve is fixed whatever the range
    const std::pair<int, int> valueToOffset[] = {{0, 0},     {59, 46}, {71, 70}, {83, 93},  {100, 145},
                                                 {107, 167}, {30, 23}, {-5, 0},  {127, 167}};
    for (const auto& [value, offset] : valueToOffset)
        EXPECT_EQ(fader.valueToOffset(value), offset) << value;
    const std::pair<int, int> offsetToValue[] = {{0, 0},     {46, 59}, {70, 71},   {93, 83},
                                                 {167, 107}, {-10, 0}, {500, 107}, {120, 92}};
    for (const auto& [offset, value] : offsetToValue)
        EXPECT_EQ(fader.offsetToValue(offset), value) << offset;

    // Every offset of the travel gives a value no lower than the one below it.
    for (int offset = 1; offset <= 167; ++offset)
        EXPECT_GE(fader.offsetToValue(offset), fader.offsetToValue(offset - 1)) << offset;
}

TEST(DefaultScreenOffsetValueConverter, MapsTheRangeOntoTheTravel)
{
    gui::DefaultScreenOffsetValueConverter line;
    line.setRange(-10, 10, 167);
    EXPECT_EQ(line.valueToOffset(-10), 0);
    EXPECT_EQ(line.valueToOffset(10), 167);
    EXPECT_EQ(line.offsetToValue(84), 0);
    line.setRange(3, 3, 167); // an empty range: one value everywhere, no division by zero
    EXPECT_EQ(line.offsetToValue(100), 3);
    EXPECT_EQ(line.valueToOffset(3), 0);
}

TEST(IntParameterKnob, FollowsItsParameterWithoutEcho)
{
    auto parameter = intParameter(0, 127, 10, 64);
    gui::IntParameterKnob knob(*parameter, "none.png");
    EXPECT_EQ(knob.getValue(), 10);
    ChangeCounter changes(*parameter);
    int hook = 0;
    knob.onValueChanged = [&](gui::Knob&) { ++hook; };

    // A unit report: the knob moves, the parameter changes once.
    parameter->setValue(77);
    EXPECT_EQ(knob.getValue(), 77);
    EXPECT_EQ(changes.values, juce::StringArray("77"));
    EXPECT_EQ(hook, 1); // the knob's own owners still hear of it

    // A user change sets the parameter once.
    knob.mouseWheelMove(mouseEvent(knob, {5, 5}, {5, 5}, false), wheel(0.0f, 1.0f));
    EXPECT_EQ(parameter->getValue(), 78);
    EXPECT_EQ(changes.values, juce::StringArray({"77", "78"}));

    // Double click: the default.
    knob.mouseDoubleClick(mouseEvent(knob, {5, 5}, {5, 5}, false));
    EXPECT_EQ(parameter->getValue(), 64);
    EXPECT_EQ(changes.count(), 3);

    // A value another writer set outside the range is written back clamped, once.
    parameter->setValue(300);
    EXPECT_EQ(knob.getValue(), 127);
    EXPECT_EQ(parameter->getValue(), 127);
    EXPECT_EQ(changes.count(), 5); // the other writer's value and the clamped one
    EXPECT_EQ(changes.values[4], "127");
    parameter->setValue(-4);
    EXPECT_EQ(knob.getValue(), 0);
    EXPECT_EQ(parameter->getValue(), 0);
}

TEST(IntParameterKnob, ShowsTheParametersUnitAndConverter)
{
    model::NumericalParameter<int> gain("gain", "int", "%");
    gain.setRange(0, 127);
    auto xml = juce::parseXML("<parameter name='gain' type='int' unit='%' min='0' max='127'>"
                              "<converter type='midi_percent'/></parameter>");
    model::InitializationContext context;
    gain.readXml(*xml, context);
    gain.setValue(127);
    gui::IntParameterKnob knob(gain, "none.png");
    EXPECT_EQ(knob.getTextValueEditor().valueToText(knob, 127), "100 %");
    EXPECT_EQ(knob.getTextValueEditor().textToValue(knob, "50"), 64);

    testsupport::LogCapture log;
    model::NumericalParameter<int> odd("odd", "int", "");
    auto oddXml =
        juce::parseXML("<parameter name='odd' type='int' min='0' max='9'><converter type='nosuch'/></parameter>");
    odd.readXml(*oddXml, context);
    gui::IntParameterKnob plain(odd, "none.png");
    EXPECT_EQ(plain.getTextValueEditor().valueToText(plain, 4), "4");
    EXPECT_EQ(guitest::countLines(log.text(), "nosuch"), 1);
}

TEST(IntParameterFader, DragsAlongTheFaderCurve)
{
    auto parameter = intParameter(0, 107, 0);
    gui::IntParameterFader fader(*parameter, "none.png");
    drag(fader, -46.0f);
    EXPECT_EQ(parameter->getValue(), 59);
    drag(fader, -47.0f); // from offset 46 to 93
    EXPECT_EQ(parameter->getValue(), 83);
    drag(fader, -500.0f);
    EXPECT_EQ(parameter->getValue(), 107);
}

TEST(SoftenedIntParameterGauge, RisesAtOnceAndFallsByPointTwoPerMillisecond)
{
    auto parameter = intParameter(0, 255, 0);
    juce::int64 now = 1000000;
    gui::SoftenedIntParameterGauge gauge(*parameter, "none.png", nullptr);
    gauge.setClock([&] { return now; });
    ChangeCounter changes(*parameter);

    parameter->setValue(200);
    EXPECT_EQ(gauge.getValue(), 200); // at the next tick, with no time passed
    gauge.tick();
    EXPECT_EQ(gauge.getValue(), 200);

    parameter->setValue(0);
    const std::pair<int, int> fall[] = {{12, 198}, {488, 100}, {250, 50}, {249, 0}, {1, 0}, {100, 0}};
    for (const auto& [elapsed, shown] : fall)
    {
        now += elapsed;
        gauge.tick();
        EXPECT_EQ(gauge.getValue(), shown) << "after " << elapsed << " ms more";
    }
    // It never writes its parameter.
    EXPECT_EQ(changes.count(), 2);

    // A level that stays put holds the needle there.
    parameter->setValue(150);
    parameter->setValue(90);
    now += 5000;
    gauge.tick();
    EXPECT_EQ(gauge.getValue(), 90);
}
