/*
 * Exercises the seven UI converters, which turn an int value into display text and typed text back
 * into a value. A factory makes them by name and a small XML element configures them, so the two
 * main tests are tables of name, XML, input and expected result. Typed text that cannot be read
 * must give a result with ok false and value 0. The user message test also needs a message library
 * in the service registry before its converters are asked for text.
 */
#include "common/CommonModule.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/EQFrequencyConverter.h"
#include "common/MidiPercentConverter.h"
#include "common/PercentConverter.h"
#include "common/ReleaseLowConverter.h"
#include "common/ServiceRegistry.h"
#include "common/ShiftedValueConverter.h"
#include "common/UIConverterDescription.h"
#include "common/UIConverterFactory.h"
#include "common/UserMessageConverter.h"
#include "common/dBConverter.h"

#include <gtest/gtest.h>

namespace
{
// Uses a factory of its own, so the tests do not depend on the process-wide one. Empty xml skips
// configure altogether and leaves the creation values in place, which is not the same as
// configuring with an empty string: that sets absent settings to -999. An unknown name gives null,
// so callers check the result before using it.
std::unique_ptr<common::UIConverter<int>> makeConverter(const juce::String& name, const juce::String& xml)
{
    common::UIConverterFactory factory;
    common::registerUIConverters(factory);
    auto converter = factory.create(name);
    if (converter != nullptr && xml.isNotEmpty())
        converter->configure(xml);
    return converter;
}

struct ToTextCase
{
    const char* name;
    const char* xml;
    int value;
    const char* text;
};

// For rows with ok false the test expects a result value of 0 and does not read this value.
struct FromTextCase
{
    const char* name;
    const char* xml;
    const char* text;
    bool ok;
    int value;
};
} // namespace

TEST(UIConverterFactory, RegistersTheSevenConvertersByName)
{
    common::UIConverterFactory factory;
    common::registerUIConverters(factory);
    EXPECT_EQ(factory.size(), 7u);
    for (auto* name :
         {"dBLinear", "percent", "midi_percent", "eq_frequency", "release_low", "shifted_values", "user_message"})
        EXPECT_NE(factory.create(name), nullptr) << name;
    // Names are matched with case, so the spelling must be exactly that used at registration.
    EXPECT_EQ(factory.create("dblinear"), nullptr);
    // The factory returns an owning pointer, and the converter lives until the end of this
    // statement. The raw pointer from the cast is therefore compared here and not kept.
    EXPECT_NE(dynamic_cast<common::EQFrequencyConverter*>(factory.create("eq_frequency").get()), nullptr);
}

TEST(UIConverterFactory, ProcessWideFactoryHoldsTheConvertersAfterModuleInitialisation)
{
    // Must come before the lookups, since this is what fills the shared factory.
    common::initializeModule();
    auto& factory = common::UIConverterFactory::getInstance();
    EXPECT_NE(dynamic_cast<common::ReleaseLowConverter*>(factory.create("release_low").get()), nullptr);
    EXPECT_NE(dynamic_cast<common::PercentConverter*>(factory.create("percent").get()), nullptr);
}

TEST(UIConverter, ToText)
{
    // Expected texts follow from simple sums. dBLinear shows value minus offset: 0 - (-6) = 6 and
    // 70 - 64 = 6. percent shows the position between value0 and value100: (60 - 10) * 100 / (110
    // - 10) = 50, with halves going to the even neighbour. eq_frequency shows the base at 64, half
    // of it at 0 and double at 127. shifted_values shows value plus shift. The table-based
    // converters clamp values outside 0 to 127.
    const ToTextCase cases[] = {
        {"dBLinear", "<converter type=\"dBLinear\" offset=\"-6\"/>", 0, "6"},
        {"dBLinear", "<converter type=\"dBLinear\" offset=\"64\"/>", 70, "6"},
        {"dBLinear", "", 5, "5"}, // unconfigured: offset 0
        {"percent", "<converter value0=\"10\" value100=\"110\"/>", 60, "50"},
        {"percent", "<converter value0=\"0\" value100=\"127\"/>", 64, "50"},
        {"percent", "<converter value0=\"0\" value100=\"127\"/>", 127, "100"},
        {"percent", "<converter value0=\"0\" value100=\"200\"/>", 1, "0"}, // 0.5: even neighbour 0
        {"percent", "<converter value0=\"0\" value100=\"200\"/>", 3, "2"}, // 1.5: even neighbour 2
        {"percent", "<converter value0=\"0\" value100=\"200\"/>", 5, "2"}, // 2.5: even neighbour 2
        {"percent", "<converter value0=\"5\" value100=\"5\"/>", 7, "0"},   // empty range: no division by zero
        {"percent", "<converter/>", 3, "0"},                               // both settings -999
        {"percent", "", 42, "42"},                                         // creation values 0 and 100
        {"midi_percent", "", 0, "0"},
        {"midi_percent", "", 64, "50"},
        {"midi_percent", "", 127, "100"},
        {"midi_percent", "", 1, "1"},
        {"midi_percent", "", 200, "100"}, // outside the table: nearest end
        {"midi_percent", "", -5, "0"},
        {"eq_frequency", "<converter type=\"eq_frequency\" base=\"1000\"/>", 0, "500"},
        {"eq_frequency", "<converter type=\"eq_frequency\" base=\"1000\"/>", 63, "994"},
        {"eq_frequency", "<converter type=\"eq_frequency\" base=\"1000\"/>", 64, "1000"},
        {"eq_frequency", "<converter type=\"eq_frequency\" base=\"1000\"/>", 127, "2000"},
        {"eq_frequency", "<converter type=\"eq_frequency\" base=\"8000\"/>", 127, "16000"},
        {"eq_frequency", "", 64, "120"}, // creation base 120
        {"release_low", "", 0, "10"},
        {"release_low", "", 64, "74"},
        {"release_low", "", 65, "76"},
        {"release_low", "", 90, "184"},
        {"release_low", "", 100, "249"},
        {"release_low", "", 127, "500"},
        {"release_low", "", 128, "500"}, // outside the table: nearest end
        {"release_low", "", -1, "10"},
        {"shifted_values", "<converter shift=\"1\"/>", 0, "1"},
        {"shifted_values", "<converter shift=\"-2\"/>", 0, "-2"},
    };
    for (const auto& c : cases)
    {
        auto converter = makeConverter(c.name, c.xml);
        // Fatal on purpose: the next line dereferences the pointer.
        ASSERT_NE(converter, nullptr) << c.name;
        EXPECT_EQ(converter->toText(c.value), juce::String(c.text)) << c.name << " " << c.xml << " " << c.value;
    }
}

TEST(UIConverter, FromText)
{
    // The inverse sums. dBLinear adds the offset to the typed number: -3 + (-6) = -9. percent goes
    // from value0 along the range: 10 + 25 * 100 / 100 = 35, and an empty range gives value0.
    // midi_percent scales by 127: 12 * 127 / 100 = 15.24, so 15. The table converters pick the
    // entry nearest to the typed number, and the lower index on a tie: 997 is 3 away from both 994
    // and 1000 and selects 63. shifted_values subtracts the shift: 8 - 1 = 7.
    const FromTextCase cases[] = {
        {"dBLinear", "<converter offset=\"-6\"/>", "6", true, 0},
        {"dBLinear", "<converter offset=\"-6\"/>", " -3 dB", true, -9},
        {"dBLinear", "<converter offset=\"-6\"/>", "dB", false, 0},
        {"percent", "<converter value0=\"10\" value100=\"110\"/>", "25", true, 35},
        {"percent", "<converter value0=\"0\" value100=\"127\"/>", "50", true, 64}, // 63.5: even neighbour 64
        {"percent", "<converter value0=\"0\" value100=\"127\"/>", "30", true, 38}, // 38.1
        {"percent", "<converter value0=\"0\" value100=\"2\"/>", "25", true, 0},    // 0.5: even neighbour 0
        {"percent", "<converter value0=\"0\" value100=\"2\"/>", "75", true, 2},    // 1.5: even neighbour 2
        {"percent", "<converter value0=\"5\" value100=\"5\"/>", "40", true, 5},
        {"percent", "", "%", false, 0},
        {"midi_percent", "", "50", true, 64}, // 63.5 rounds up
        {"midi_percent", "", "100", true, 127},
        {"midi_percent", "", "150", true, 127},
        {"midi_percent", "", "-3", true, 0},
        {"midi_percent", "", "1", true, 1},
        {"midi_percent", "", "abc", false, 0},
        {"midi_percent", "", "", false, 0},
        {"midi_percent", "", "99999999999", false, 0}, // beyond 32 bits: not a number
        {"midi_percent", "", "12abc", true, 15},       // trailing text ignored
        {"release_low", "", "75", true, 64},           // 74 and 76 equally near: lower index
        {"release_low", "", "77", true, 65},
        {"release_low", "", "1000", true, 127},
        {"release_low", "", "5", true, 0},
        {"release_low", "", "10", true, 0},
        {"release_low", "", "130", true, 79}, // 128 and 132 equally near
        {"release_low", "", "x", false, 0},
        {"eq_frequency", "<converter base=\"1000\"/>", "1000", true, 64},
        {"eq_frequency", "<converter base=\"1000\"/>", "997", true, 63}, // 994 and 1000: 1000 nearer
        {"eq_frequency", "<converter base=\"1000\"/>", "20", true, 0},
        {"eq_frequency", "<converter base=\"1000\"/>", "2500", true, 127},
        {"eq_frequency", "<converter base=\"1000\"/>", "Hz", false, 0},
        {"shifted_values", "<converter shift=\"1\"/>", "1", true, 0},
        {"shifted_values", "<converter shift=\"1\"/>", "+8", true, 7},
    };
    for (const auto& c : cases)
    {
        auto converter = makeConverter(c.name, c.xml);
        ASSERT_NE(converter, nullptr) << c.name;
        const auto result = converter->fromText(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.name << " " << c.xml << " '" << c.text << "'";
        // A failed conversion must also carry 0, so that a caller who reads the value anyway gets
        // a fixed number.
        if (c.ok)
            EXPECT_EQ(result.value, c.value) << c.name << " " << c.xml << " '" << c.text << "'";
        else
            EXPECT_EQ(result.value, 0) << c.name << " '" << c.text << "'";
    }
}

TEST(UIConverter, EQFrequencyTableAscendsAndTypedFrequenciesComeBack)
{
    common::EQFrequencyConverter converter;
    converter.configure("<converter type=\"eq_frequency\" base=\"1000\"/>");
    int previous = 0;
    for (int v = 0; v < 128; ++v)
    {
        const auto shown = converter.toText(v);
        // Equal neighbours are allowed, because two values may round to the same shown frequency.
        // For the same reason the round trip below compares the shown texts and not the values.
        EXPECT_GE(shown.getIntValue(), previous) << v;
        previous = shown.getIntValue();
        // Typing a shown frequency selects a value that shows the same frequency.
        const auto typed = converter.fromText(shown);
        ASSERT_TRUE(typed.ok);
        EXPECT_EQ(converter.toText(typed.value), shown) << v;
    }
}

TEST(UIConverter, AbsentSettingsReadAsMinus999AndUnreadableOnesAsZero)
{
    struct Case
    {
        const char* xml;
        int offset;
    };
    // Two kinds of bad input are kept apart. A missing attribute, or text that is not XML, gives
    // -999. An attribute that is present is read as a leading integer, so "12dB" gives 12, leading
    // spaces are skipped, and "abc" gives 0 because no digits are found.
    const Case cases[] = {
        {"<converter type=\"dBLinear\"/>", -999},
        {"<converter offset=\"abc\"/>", 0},
        {"<converter offset=\"12dB\"/>", 12},
        {"<converter offset=\" -4\"/>", -4},
        {"not xml at all", -999},
        {"", -999},
    };
    for (const auto& c : cases)
    {
        common::dBConverter converter;
        // Called even for the empty string, unlike in makeConverter, so the creation offset of 0
        // is replaced by -999.
        converter.configure(c.xml);
        EXPECT_EQ(converter.getOffset(), c.offset) << c.xml;
    }

    common::EQFrequencyConverter eq;
    eq.configure("<converter type=\"eq_frequency\"/>");
    EXPECT_EQ(eq.getBase(), -999);
    // Value 64 shows the base itself, and 65536 - 999 = 64537.
    EXPECT_EQ(eq.toText(64), "64537"); // -999 shown as an unsigned 16-bit number

    common::ShiftedValueConverter shifted;
    shifted.configure("<converter type=\"shifted_values\" shift=\"3\" other=\"1\"/>");
    EXPECT_EQ(shifted.getShift(), 3);

    common::PercentConverter percent;
    // Configuring replaces both settings: value0 is absent here and becomes -999 instead of
    // keeping its creation value of 0.
    percent.configure("<converter value100=\"50\"/>");
    EXPECT_EQ(percent.getValue0(), -999);
    EXPECT_EQ(percent.getValue100(), 50);
}

TEST(UIConverterDescription, KeepsTypeAndOneLineXml)
{
    // The line breaks sit both between the attributes and inside the element, so the description
    // has to remove the two kinds.
    auto element = juce::parseXML("<converter type=\"percent\"\n value0=\"0\"\n value100=\"127\">\n</converter>");
    ASSERT_NE(element, nullptr);
    common::UIConverterDescription description;
    description.readFromXml(*element);
    EXPECT_EQ(description.getType(), "percent");
    EXPECT_FALSE(description.getXmlText().containsChar('\n'));
    EXPECT_FALSE(description.getXmlText().contains("<?xml"));

    // Feeds the stored text back into a converter to show that the settings survived: 64 * 100 /
    // 127 is about 50.4, shown as 50. With the creation values 0 and 100 the text would be 64.
    auto converter = makeConverter(description.getType(), description.getXmlText());
    EXPECT_EQ(converter->toText(64), "50");

    common::UIConverterDescription untyped;
    untyped.readFromXml(juce::XmlElement("converter"));
    EXPECT_TRUE(untyped.getType().isEmpty());
    // An element was read, yet without a type the description still counts as empty.
    EXPECT_TRUE(untyped.isEmpty());
}

TEST(UserMessageConverter, ShowsTheItemTextsOfItsSection)
{
    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary library;
    // Item1 exists only at the top level and not in CabinetSize. Asking for value 1 in that
    // section therefore shows whether a lookup wrongly falls back to the outer group.
    auto messages = juce::parseXML(R"(<messages><group id="Parameters"><group id="CabinetSize">
        <string id="Item0">1x12</string><string id="Item2">4x12</string></group></group>
        <string id="Item1">top level</string></messages>)");
    ASSERT_NE(messages, nullptr);
    library.loadFromXml(*messages);
    // Registers the address of a local object, so the registry must not delete it, and the
    // converters below must not outlive it.
    common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
        common::UserMessageLibrary::serviceName, &library, false);

    struct Case
    {
        const char* xml;
        int value;
        juce::String text;
    };
    // The text looked up is "Item" followed by the value, inside the group named by context. A
    // trailing slash in the context makes no difference, and without a context the top level is
    // searched.
    const Case cases[] = {
        {R"(<converter type="user_message" context="Parameters/CabinetSize"/>)", 2, "4x12"},
        {R"(<converter type="user_message" context="Parameters/CabinetSize/"/>)", 0, "1x12"},
        {R"(<converter type="user_message" context="Parameters/CabinetSize"/>)", 1,
         common::UserMessageLibrary::missingText},
        {R"(<converter type="user_message"/>)", 1, "top level"},
    };
    for (const auto& c : cases)
    {
        auto converter = makeConverter("user_message", c.xml);
        ASSERT_NE(converter, nullptr);
        EXPECT_EQ(converter->toText(c.value), c.text) << c.xml << " " << c.value;
        // The conversion goes one way only: even "4x12", a text the converter itself can show, is
        // refused as input.
        for (auto* typed : {"4x12", "2", ""})
        {
            const auto result = converter->fromText(typed);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.value, 0);
        }
    }
}
