// Integer and string parameters bound to a unit: their binding from the template and the
// echo handling of values sent to the unit.
#include "calvoramodel/IntParameter.h"
#include "calvoramodel/ModelBuilder.h"
#include "calvoramodel/StringParameter.h"

#include "calvora/HardwareDescription.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/symbolic/InformationIndex.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"
#include "calvora/symbolic/StringIndex.h"
#include "common/Subject.h"
#include "model/ParameterSetModelBuilder.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace
{
using calvoramodel::IntParameter;
using calvoramodel::ModelBuilder;
namespace symbolic = calvora::symbolic;

// Counts the change events of one parameter.
struct EventCounter : common::Observer<model::ParameterValueChangedEvent>
{
    explicit EventCounter(model::Parameter& p) { p.addObserver(this); }
    void observe(const model::ParameterValueChangedEvent&) override { ++count; }
    int count = 0;
};

struct EchoCase
{
    const char* what;
    std::vector<int> expected; // sent values not yet echoed, oldest first
    bool applyingReport;
    int current;
    int reported;
    int valueAfter;
    std::vector<int> expectedAfter;
    int events;
};

void PrintTo(const EchoCase& c, std::ostream* os)
{
    *os << c.what;
}

class EchoHandling : public ::testing::TestWithParam<EchoCase>
{
};

TEST_P(EchoHandling, ConsumesEchoesOfSentValues)
{
    const auto c = GetParam();
    IntParameter parameter("gain", {}, symbolic::PARAM_SIMUAMP_GAIN, IntParameter::parameterTable);
    parameter.setValue(c.current);
    for (int v : c.expected)
        parameter.expectValue(v);
    EventCounter events(parameter);

    parameter.setApplyingReport(c.applyingReport);
    parameter.setValue(c.reported);
    parameter.setApplyingReport(false);

    EXPECT_EQ(parameter.getValue(), c.valueAfter);
    EXPECT_EQ(std::vector<int>(parameter.getExpectedValues().begin(), parameter.getExpectedValues().end()),
              c.expectedAfter);
    EXPECT_EQ(events.count, c.events);
}

INSTANTIATE_TEST_SUITE_P(Cases, EchoHandling,
                         ::testing::Values(
                             // Sent 5 then 7: the echo of 5 is consumed and changes nothing, 7 is still on its way.
                             EchoCase{"EchoOfOlderSend", {5, 7}, true, 7, 5, 7, {7}, 0},
                             // Then the echo of 7: the list empties; the value is 7 already, so no event.
                             EchoCase{"EchoOfLastSend", {7}, true, 7, 7, 7, {}, 0},
                             // The echo of the last send when the value moved meanwhile: stored, one event.
                             EchoCase{"LastEchoStores", {5, 7}, true, 3, 7, 7, {}, 1},
                             // A value the unit chose itself skips every expected value and is stored.
                             EchoCase{"UnexpectedReportAfterOne", {5}, true, 5, 9, 9, {}, 1},
                             EchoCase{"UnexpectedReportAfterTwo", {3, 5}, true, 5, 7, 7, {}, 1},
                             // Sent 10 then 12: the echo of 10 leaves 12.
                             EchoCase{"WidgetKeepsNewerValue", {10, 12}, true, 12, 10, 12, {12}, 0},
                             // A widget or command setting the value leaves the list alone.
                             EchoCase{"WidgetSetIgnoresList", {5, 7}, false, 7, 9, 9, {5, 7}, 1},
                             // Nothing expected: a report is stored like any value, and an equal one raises nothing.
                             EchoCase{"NothingExpected", {}, true, 4, 6, 6, {}, 1},
                             EchoCase{"NothingExpectedSameValue", {}, true, 6, 6, 6, {}, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ExpectedValues, AreCappedDroppingTheOldest)
{
    IntParameter parameter("gain", {}, symbolic::PARAM_SIMUAMP_GAIN, IntParameter::parameterTable);
    const int sent = (int) IntParameter::maxExpectedValues + 36;
    for (int v = 0; v < sent; ++v)
        parameter.expectValue(v);

    ASSERT_EQ(parameter.getExpectedValues().size(), IntParameter::maxExpectedValues);
    EXPECT_EQ(parameter.getExpectedValues().front(), 36);
    EXPECT_EQ(parameter.getExpectedValues().back(), sent - 1);

    // A unit that never echoed still gets its own report stored.
    parameter.setApplyingReport(true);
    parameter.setValue(1000);
    EXPECT_EQ(parameter.getValue(), 1000);
    EXPECT_TRUE(parameter.getExpectedValues().empty());
}

// ---- binding from the template

struct BindingCase
{
    const char* what;
    const char* index; // "calvora-index", nullptr for none
    int type;
    int kind;
    int unitIndex;
    int value;
};

void PrintTo(const BindingCase& c, std::ostream* os)
{
    *os << c.what;
}

class TemplateBinding : public ::testing::TestWithParam<BindingCase>
{
};

TEST_P(TemplateBinding, TakesTableAndUnitValue)
{
    const auto c = GetParam();
    calvora::HardwareDescription description;
    description.type = c.type;
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);

    const std::map<int, int> parameterValues{{symbolic::PARAM_SIMUAMP_GAIN, 99}};
    const std::map<int, int> setupValues{{symbolic::SETUP_MIDI_CHANNEL, 4}, {symbolic::SETUP_AUX_LEVEL, 77}};
    ModelBuilder::Context context;
    context.parameterTable = description.parameterTable;
    context.setupTable = description.setupTable;
    context.informationTable = description.informationTable;
    context.stringTable = description.stringTable;
    context.parameterValues = &parameterValues;
    context.setupValues = &setupValues;

    juce::XmlElement element("parameter");
    element.setAttribute("name", "p");
    element.setAttribute("type", "int");
    element.setAttribute("min", 0);
    element.setAttribute("max", 127);
    element.setAttribute("value", 11);
    if (c.index != nullptr)
        element.setAttribute("calvora-index", c.index);

    IntParameter parameter;
    parameter.readXml(element, context);
    EXPECT_EQ(parameter.getTableKind(), c.kind);
    EXPECT_EQ(parameter.getUnitIndex(), c.unitIndex);
    EXPECT_EQ(parameter.getValue(), c.value);
    EXPECT_EQ(parameter.getMin(), 0);
    EXPECT_EQ(parameter.getMax(), 127);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateBinding,
    ::testing::Values(BindingCase{"Parameter", "PARAM_SIMUAMP_GAIN", 3, 1, symbolic::PARAM_SIMUAMP_GAIN, 99},
                      // Known to the table, but the unit reported nothing for it: the template's value stays.
                      BindingCase{"ParameterWithoutReport", "PARAM_EQ_F0", 3, 1, symbolic::PARAM_EQ_F0, 11},
                      BindingCase{"Setup", "SETUP_MIDI_CHANNEL", 3, 2, symbolic::SETUP_MIDI_CHANNEL, 4},
                      BindingCase{"SetupOfAnotherVariant", "SETUP_AUX_LEVEL", 7, 2, symbolic::SETUP_AUX_LEVEL, 77},
                      // Type 3 has no such setup entry: not bound.
                      BindingCase{"SetupTheTypeLacks", "SETUP_AUX_LEVEL", 3, 0, -1, 11},
                      // Information values arrive with reports; the template's value until then.
                      BindingCase{"Information", "INFOS_DSP_INPUT_CLIP", 3, 3, symbolic::INFOS_DSP_INPUT_CLIP, 11},
                      BindingCase{"NoIndex", nullptr, 3, 0, -1, 11},
                      BindingCase{"UnknownName", "PARAM_NOT_THERE", 3, 0, -1, 11},
                      // A unit type without tables binds nothing.
                      BindingCase{"TypeWithoutTables", "PARAM_SIMUAMP_GAIN", 1, 0, -1, 11}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TemplateBinding, OutsideAUnitModelIsAPlainInteger)
{
    juce::XmlElement element("parameter");
    element.setAttribute("calvora-index", "PARAM_SIMUAMP_GAIN");
    element.setAttribute("value", 5);
    model::InitializationContext generic;
    IntParameter parameter;
    parameter.readValueXml(element, generic);
    EXPECT_EQ(parameter.getTableKind(), IntParameter::noTable);
    EXPECT_EQ(parameter.getValue(), 5);
}

struct StringCase
{
    const char* what;
    const char* index;
    bool withText;
    int stringIndex;
    const char* value;
};

void PrintTo(const StringCase& c, std::ostream* os)
{
    *os << c.what;
}

class StringBinding : public ::testing::TestWithParam<StringCase>
{
};

TEST_P(StringBinding, TakesTheUnitsText)
{
    const auto c = GetParam();
    calvora::HardwareDescription description;
    description.type = 3;
    calvora::HardwareDescriptionInitializer::chooseIndexTables(description);
    std::map<int, juce::String> texts{{symbolic::FILENAME0, "Speaker zero"}};
    if (c.withText)
        texts[symbolic::FILENAME1] = "Speaker one";
    ModelBuilder::Context context;
    context.stringTable = description.stringTable;
    context.stringValues = &texts;

    juce::XmlElement element("parameter");
    element.setAttribute("value", "template");
    element.setAttribute("calvora-index", c.index);
    calvoramodel::StringParameter parameter;
    parameter.readValueXml(element, context);
    EXPECT_EQ(parameter.getStringIndex(), c.stringIndex);
    EXPECT_EQ(parameter.getValue(), juce::String(c.value));
}

INSTANTIATE_TEST_SUITE_P(Cases, StringBinding,
                         ::testing::Values(StringCase{"Speaker", "FILENAME1", true, 1, "Speaker one"},
                                           // A failed speaker-name read left no text: the template's stays.
                                           StringCase{"SpeakerNotRead", "FILENAME1", false, 1, "template"},
                                           StringCase{"PresetName", "PRESET_NAME", true, 2, "template"},
                                           StringCase{"UnknownName", "FILENAME7", true, -1, "template"}),
                         [](const auto& info) { return std::string(info.param.what); });
} // namespace
