/*
 * Checks how serial numbers of four dash-separated parts become eight-character hexadecimal text,
 * how preset positions become padded names, and which unit types get converters for either. The
 * serial table feeds one parameterized test, which expects either text and an empty error or an
 * empty text and an error that starts with the input. The last test reaches the converters through
 * their factories, after initializeModule() has run.
 */
#include "calvora/SerialNumberConverter.h"
#include "calvora/CalvoraModule.h"
#include "calvora/PresetIdToNameConverter.h"
#include "calvora/dravik/PresetIdToNameConverter.h"
#include "calvora/dravik/SerialNumberConverter.h"

#include <gtest/gtest.h>

namespace
{
struct SerialCase
{
    const char* serial;
    bool ok;
    const char* textOrReason; // converted text, or the reason that follows the serial
};

class PartnerSerialNumbers : public ::testing::TestWithParam<SerialCase>
{
};

TEST_P(PartnerSerialNumbers, Convert)
{
    const auto c = GetParam();
    // Each case gets a fresh converter, because the error is read from the converter, not from the
    // result, and must belong to this conversion.
    calvora::dravik::SerialNumberConverter converter;
    const auto result = converter.convert(c.serial);
    EXPECT_EQ(result.ok, c.ok);
    if (c.ok)
    {
        EXPECT_EQ(result.text, c.textOrReason);
        EXPECT_TRUE(converter.getError().isEmpty());
    }
    else
    {
        EXPECT_TRUE(result.text.isEmpty());
        EXPECT_EQ(converter.getError(), juce::String(c.serial) + c.textOrReason);
    }
}

// The last two parts are joined and converted to hexadecimal behind "10": 1234 and 5678 give
// 12345678, which is BC614E. The result needs eight characters, so 00 and 0001 give 1 and fail as
// "101". If the joined text is no usable number, the error shows it unconverted, as in AB0001.
// Months run to 12, years 18 and 19 pass while 17 and 00 do not, and the last part must lie within
// 1 to 9999.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartnerSerialNumbers,
    ::testing::Values(SerialCase{"21-0119-1234-5678", true, "10BC614E"},
                      // 99999999 is 5F5E0FF: only the first six digits are kept.
                      SerialCase{"21-1218-9999-9999", true, "105F5E0F"},
                      SerialCase{"21-0119-00-0001", false, " Dravik serial number cannot be converted:101"},
                      SerialCase{"21-1319-00-0001", false, " is not a valid MM Dravik serial number"},
                      SerialCase{"21-0117-00-0001", false, " is not a valid YY Dravik serial number"},
                      SerialCase{"21-0100-00-0001", false, " is not a valid YY Dravik serial number"},
                      SerialCase{"22-0119-00-0001", false, " is not a valid Dravik serial number"},
                      SerialCase{"21-0119-00", false, " is not a valid Dravik serial number"},
                      SerialCase{"21-0119-00-0001-7", false, " is not a valid Dravik serial number"},
                      SerialCase{"", false, " is not a valid Dravik serial number"},
                      SerialCase{"21-119-00-0001", false, " is not a valid MMYY Dravik serial number"},
                      SerialCase{"21-01A9-00-0001", false, " is not a valid MMYY Dravik serial number"},
                      SerialCase{"21--00-0001", false, " is not a valid MMYY Dravik serial number"},
                      SerialCase{"21-0119-00-0000", false, " is not a valid ZZZZ Dravik serial number"},
                      SerialCase{"21-0119-00-10000", false, " is not a valid ZZZZ Dravik serial number"},
                      SerialCase{"21-0119-00-", false, " is not a valid ZZZZ Dravik serial number"},
                      SerialCase{"21-0119-00-x1", false, " is not a valid ZZZZ Dravik serial number"},
                      // A third part that is no number, or too long a number, cannot be converted.
                      SerialCase{"21-0119-AB-0001", false, " Dravik serial number cannot be converted:AB0001"},
                      SerialCase{"21-0119-99999999999999999999-0001", false,
                                 " Dravik serial number cannot be converted:999999999999999999990001"}));

TEST(PartnerPresetNames, PositionsAreLetters)
{
    calvora::dravik::PresetIdToNameConverter converter;
    EXPECT_EQ(converter.toName(0), "   A");
    EXPECT_EQ(converter.toName(1), "   B");
    EXPECT_EQ(converter.toName(2), "   C");
    // Positions without a letter, such as -1 and 40, keep the three leading spaces and show the
    // number itself.
    EXPECT_EQ(converter.toName(-1), "   -1");
    EXPECT_EQ(converter.toName(40), "   40");
}

TEST(ConverterFactories, OnlyThePartnerTypeHasConverters)
{
    calvora::initializeModule();
    auto& serials = calvora::SerialNumberConverterFactory::getInstance();
    auto& names = calvora::PresetIdToNameConverterFactory::getInstance();
    // Fatal on null, since the created names converter is dereferenced below.
    ASSERT_NE(serials.create("14"), nullptr);
    ASSERT_NE(names.create("14"), nullptr);
    EXPECT_EQ(names.create("14")->toName(2), "   C");
    // Types are looked up by their number as text; one without a converter yields null, so callers
    // have to check before use.
    for (auto type : {"1", "3", "4", "7", "9"})
    {
        EXPECT_EQ(serials.create(type), nullptr);
        EXPECT_EQ(names.create(type), nullptr);
    }
}
} // namespace
