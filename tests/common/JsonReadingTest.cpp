/*
 * Checks the look over a JSON text that comes before the real parser runs. Whole numbers that do
 * not fit 64 bits and brackets nested too deep are refused there, with a fixed message and a void
 * result, because the parser itself would wrap or recurse on them.
 */
#include "common/JsonReading.h"

#include <gtest/gtest.h>

#include <limits>

TEST(JsonReading, IntegersBeyond64BitsAreRefusedBeforeTheParserWrapsThem)
{
    const struct
    {
        const char* text;
        bool fits;
    } cases[] = {
        {"9223372036854775807", true},
        {"-9223372036854775807", true},
        {"-9223372036854775808", false}, // the parser would overflow gathering its magnitude
        {"9223372036854775808", false},
        {"-9223372036854775809", false},
        {"18446744073709551874", false}, // 2^64 + 258
        {"[1, 2, 00000000000000000000000000042]", true},
        {"{\"a\": [0, -0, 123456789012345678901234567890]}", false},
        {"{\"a\": 123456789012345678901234567890.5}", false}, // the whole part is gathered as an integer too
        {"{\"a\": 9223372036854775807.5}", true},
        {"{\"a\": 1e400, \"b\": -2E+30, \"c\": 3.0e-7}", true},
        {"{\"big\": \"123456789012345678901234567890\"}", true}, // inside a text
        {"{\"q\\\"123456789012345678901234567890\": 1}", true},  // an escaped quote stays in the text
        {"[\"\\\\\", 123456789012345678901234567890]", false},   // an escaped backslash ends nothing
        {"", true},
        {"-", true},
    };
    for (const auto& c : cases)
    {
        // The check alone does not vouch for valid JSON: "-" passes it. For texts that fit, only
        // the number message is therefore ruled out further down, not every error.
        EXPECT_EQ(common::checkJsonText(c.text).wasOk(), c.fits) << c.text;
        // A value set beforehand shows that a refusal clears the result and does not just leave it
        // alone.
        juce::var parsed("untouched");
        const auto result = common::parseJson(c.text, parsed);
        if (!c.fits)
        {
            EXPECT_EQ(result.getErrorMessage(), common::numberBeyond64Bits) << c.text;
            EXPECT_TRUE(parsed.isVoid()) << c.text;
        }
        else
            EXPECT_NE(result.getErrorMessage(), common::numberBeyond64Bits) << c.text;
    }
    juce::var parsed;
    ASSERT_TRUE(common::parseJson("{\"n\": -9223372036854775807, \"m\": 258}", parsed).wasOk());
    // The lowest whole number accepted is the negated maximum, one above the true minimum of the
    // type.
    EXPECT_EQ((juce::int64) parsed["n"], -std::numeric_limits<juce::int64>::max());
    EXPECT_EQ((int) parsed["m"], 258);
}

TEST(JsonReading, NestingBeyondTheLimitIsRefusedBeforeTheParserRecursesIntoIt)
{
    const auto nested = [](int depth)
    { return juce::String::repeatedString("[", depth) + juce::String::repeatedString("]", depth); };
    juce::var parsed;
    // Sixty-four levels are the default limit and still pass; the result they leave is cleared by
    // the refusals that follow.
    EXPECT_TRUE(common::parseJson(nested(64), parsed).wasOk());
    EXPECT_EQ(common::parseJson(nested(65), parsed).getErrorMessage(), common::nestingTooDeep);
    EXPECT_EQ(common::parseJson(nested(100000), parsed).getErrorMessage(), common::nestingTooDeep);
    EXPECT_TRUE(parsed.isVoid());
    EXPECT_TRUE(common::parseJson(nested(3), parsed, 3).wasOk());
    EXPECT_FALSE(common::parseJson(nested(4), parsed, 3).wasOk());
    // Brackets inside texts do not count.
    EXPECT_TRUE(common::parseJson("[\"" + juce::String::repeatedString("[{", 100) + "\"]", parsed).wasOk());
}
