/*
 * Tests single parameters outside a tree: their state before and after readXml, how defaults are
 * derived, and the rule that setting an equal value announces nothing. Values come in through XML,
 * setValue, assignValue or setFromString, and a counting observer shows which calls announce a
 * change. The range describes a numerical parameter without limiting what setValue stores. Each
 * readXml call takes the one context shared by these tests.
 */
#include "model/NumericalParameter.h"
#include "model/StringParameter.h"

#include <gtest/gtest.h>

namespace
{
model::InitializationContext context;

std::unique_ptr<juce::XmlElement> xml(const char* text)
{
    auto element = juce::parseXML(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

// Counts the change events of one parameter.
struct ChangeCounter : common::Observer<model::ParameterValueChangedEvent>
{
    void observe(const model::ParameterValueChangedEvent& event) override
    {
        ++count;
        last = event.parameter;
    }
    int count = 0;
    model::Parameter* last = nullptr;
};
} // namespace

TEST(NumericalParameter, HoldsTheSmallestIntegerBeforeItsXmlIsRead)
{
    // With no XML read and no value set, the start value is the smallest int, not 0.
    model::NumericalParameter<int> parameter;
    EXPECT_EQ(parameter.getValue(), std::numeric_limits<int>::min());
    EXPECT_EQ(parameter.toString(), "-2147483648");
}

TEST(NumericalParameter, ReadsRangeDefaultAndValue)
{
    struct Case
    {
        const char* xml;
        int min, max, def, value;
        bool hasRange;
    };
    // Without a default attribute, the default is half the width of the range: (127 - 0) / 2 = 63
    // and (12 + 12) / 2 = 12. With no range at all it is 0. Without a value attribute, the value
    // takes the default. A bound that is absent or not a number reads as 2147483647, and hasRange
    // is then false. The full width, 4294967295, does not fit an int, so it must not be computed
    // in one; half of it is 2147483647.
    const Case cases[] = {
        {R"(<parameter name="gain" type="int" min="0" max="127"/>)", 0, 127, 63, 63, true},
        {R"(<parameter name="eq" type="int" min="-12" max="12"/>)", -12, 12, 12, 12, true}, // half the width
        {R"(<parameter name="a" type="int" min="0" max="127" default="100"/>)", 0, 127, 100, 100, true},
        {R"(<parameter name="b" type="int" min="0" max="127" default="100" value="7"/>)", 0, 127, 100, 7, true},
        {R"(<parameter name="c" type="int" min="0" max="127" value="300"/>)", 0, 127, 63, 300, true}, // not limited
        {R"(<parameter name="d" type="int" min="x" max="10" default="1"/>)", 2147483647, 10, 1, 1, false},
        {R"(<parameter name="e" type="int"/>)", 2147483647, 2147483647, 0, 0, false},
        {R"(<parameter name="f" type="int" min="-2147483648" max="2147483647"/>)", std::numeric_limits<int>::min(),
         2147483647, 2147483647, 2147483647, true}, // a full-width range does not overflow
    };
    for (const auto& c : cases)
    {
        model::NumericalParameter<int> parameter;
        parameter.readXml(*xml(c.xml), context);
        EXPECT_EQ(parameter.getMin(), c.min) << c.xml;
        EXPECT_EQ(parameter.getMax(), c.max) << c.xml;
        EXPECT_EQ(parameter.getDefault(), c.def) << c.xml;
        EXPECT_EQ(parameter.getValue(), c.value) << c.xml;
        EXPECT_EQ(parameter.hasRange(), c.hasRange) << c.xml;
    }
}

TEST(Parameter, ReadsNameTypeUnitConverterAndTexts)
{
    // The label's text is split over a nested tag and must come out joined as "Release"; help is
    // absent and must read as empty.
    auto element = xml(R"(<parameter name="release" type="int" unit="ms" min="0" max="127">
        <label resource-id="lbl.release">Re<b>lease</b></label>
        <tooltip>Release time</tooltip>
        <CONVERTER type="release_low"/>
        <converter type="percent"/>
      </parameter>)");
    model::NumericalParameter<int> parameter;
    parameter.readXml(*element, context);
    EXPECT_EQ(parameter.getName(), "release");
    EXPECT_EQ(parameter.getType(), "int");
    EXPECT_EQ(parameter.getUnit(), "ms");
    EXPECT_EQ(parameter.getConverterDescription().getType(), "release_low"); // the first, tag case ignored
    EXPECT_EQ(parameter.getLabel().text, "Release");
    EXPECT_EQ(parameter.getLabel().resourceId, "lbl.release");
    EXPECT_EQ(parameter.getTooltip().text, "Release time");
    EXPECT_TRUE(parameter.getTooltip().resourceId.isEmpty());
    EXPECT_TRUE(parameter.getHelp().text.isEmpty());
}

TEST(NumericalParameter, AnnouncesOnlyRealChanges)
{
    model::NumericalParameter<int> parameter("level", "int", "");
    parameter.setValue(5);
    ChangeCounter counter;
    parameter.addObserver(&counter);

    parameter.setValue(5);
    EXPECT_EQ(counter.count, 0);
    parameter.setValue(6);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.last, &parameter);

    // Any integer is stored: the range describes, it does not limit.
    parameter.setRange(0, 127);
    parameter.setValue(256);
    EXPECT_EQ(parameter.getValue(), 256);
    EXPECT_EQ(counter.count, 2);

    // The overload taking a value object follows the same rule: 256 equals the current value and
    // stays silent, -1 is announced.
    model::NumericalParameterValue<int> same(256), other(-1);
    parameter.setValue(same);
    EXPECT_EQ(counter.count, 2);
    parameter.setValue(other);
    EXPECT_EQ(parameter.getValue(), -1);
    EXPECT_EQ(counter.count, 3);

    // The return value says whether anything changed: -1 is already held, 9 is new. A caller that
    // assigns this way has to announce the change itself if observers are to hear of it.
    EXPECT_FALSE(parameter.assignValue(model::NumericalParameterValue<int>(-1)));
    EXPECT_TRUE(parameter.assignValue(model::NumericalParameterValue<int>(9)));
    EXPECT_EQ(counter.count, 3); // assigning does not announce
    EXPECT_EQ(parameter.getValue(), 9);
}

TEST(Parameter, SetFromString)
{
    model::NumericalParameter<int> number("level", "int", "");
    number.setValue(3);
    ChangeCounter counter;
    number.addObserver(&counter);

    auto result = number.setFromString("abc");
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.getErrorMessage(), "Cannot convert abc to numerical value");
    EXPECT_EQ(number.getValue(), 3);
    EXPECT_EQ(counter.count, 0);

    // Converting the number already held succeeds but is no change, so no event follows.
    EXPECT_TRUE(number.setFromString("3").wasOk());
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(number.setFromString(" 42").wasOk());
    EXPECT_EQ(number.getValue(), 42);
    EXPECT_EQ(counter.count, 1);
    // Beyond the largest int, 2147483647, so it is refused, not wrapped or limited, and 42 stays.
    EXPECT_TRUE(number.setFromString("99999999999").failed());
    EXPECT_EQ(number.getValue(), 42);

    model::StringParameter text("speaker", "string", "");
    ChangeCounter textCounter;
    text.addObserver(&textCounter);
    // Both calls succeed, but the second brings the same text, hence a single event at the end.
    EXPECT_TRUE(text.setFromString("Vintage 4x12").wasOk());
    EXPECT_TRUE(text.setFromString("Vintage 4x12").wasOk());
    EXPECT_EQ(text.getValue(), "Vintage 4x12");
    EXPECT_EQ(text.toString(), "Vintage 4x12");
    EXPECT_EQ(textCounter.count, 1);
}

TEST(StringParameter, ReadsItsValue)
{
    model::StringParameter withValue, withoutValue;
    withValue.readXml(*xml(R"(<parameter name="n" type="string" value="Lead"/>)"), context);
    // A missing value attribute leaves the text empty.
    withoutValue.readXml(*xml(R"(<parameter name="m" type="string"/>)"), context);
    EXPECT_EQ(withValue.getValue(), "Lead");
    EXPECT_TRUE(withoutValue.getValue().isEmpty());

    ChangeCounter counter;
    withValue.addObserver(&counter);
    // Equal text is silent: of these two calls, just the change to "Clean" counts.
    withValue.setValue(juce::String("Lead"));
    withValue.setValue(juce::String("Clean"));
    EXPECT_EQ(counter.count, 1);
}
