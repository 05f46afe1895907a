/*
 * Checks an ordering for texts such as "2x12", which are split into two numbers and compared by
 * them, first number first. Texts that do not give two positive numbers sort after the valid
 * sizes, in text order. The same class is used as a JUCE sort comparator and as a std::sort
 * predicate.
 */
#include "common/DimensionTextComparator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using common::DimensionTextComparator;

namespace
{
// Tests fix only the direction of a comparison, not its size, so 7 becomes 1 - 0 = 1 and -7
// becomes 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

TEST(DimensionTextComparator, ParsesTheNumbersAroundTheFirstX)
{
    struct Case
    {
        const char* text;
        int first, second;
        bool valid;
    };
    // Only a lower-case x separates. "2x" gives 0 and 0, whereas "2x0" keeps its 2 but is still
    // invalid.
    const std::vector<Case> cases = {
        {"2x12", 2, 12, true}, {"4x10", 4, 10, true},  {"12", 0, 0, false},   {"2x", 0, 0, false},
        {"x12", 0, 12, false}, {"0x12", 0, 12, false}, {"2x0", 2, 0, false},  {"ax3", 0, 3, false},
        {"2x3x4", 2, 3, true}, {"", 0, 0, false},      {"2X12", 0, 0, false}, {"1x1 open", 1, 1, true},
    };
    for (const auto& c : cases)
    {
        const auto size = DimensionTextComparator::parse(c.text);
        EXPECT_EQ(size.first, c.first) << c.text;
        EXPECT_EQ(size.second, c.second) << c.text;
        EXPECT_EQ(size.isValid(), c.valid) << c.text;
    }
}

TEST(DimensionTextComparator, ComparesPairs)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"2x12", "2x12", 0}, {"1x12", "2x10", -1}, {"2x10", "2x12", -1}, {"4x12", "2x12", 1},
        {"2x12", "abc", -1}, {"abc", "2x12", 1},   {"0x12", "1x1", 1},   {"0x12", "abc", -1},
        {"abc", "abd", -1},  {"2x", "1x1", 1},     {"", "1x1", 1},       {"zz", "", 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(sign(DimensionTextComparator::compareElements(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, or sorting would depend on the initial order.
        EXPECT_EQ(sign(DimensionTextComparator::compareElements(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(DimensionTextComparator, SameSizeWrittenDifferentlyIsOrderedByText)
{
    const int forward = DimensionTextComparator::compareElements("02x12", "2x12");
    const int backward = DimensionTextComparator::compareElements("2x12", "02x12");
    EXPECT_NE(forward, 0);
    EXPECT_EQ(sign(forward), -sign(backward));
}

TEST(DimensionTextComparator, SortsValidSizesFirstThenOtherTexts)
{
    const juce::StringArray expected{"1x12", "2x10", "2x12", "4x12", "abc"};

    juce::StringArray texts{"4x12", "abc", "2x12", "1x12", "2x10"};
    DimensionTextComparator comparator;
    texts.strings.sort(comparator);
    EXPECT_EQ(texts, expected);

    std::vector<juce::String> standard{"4x12", "abc", "2x12", "1x12", "2x10"};
    std::sort(standard.begin(), standard.end(), DimensionTextComparator());
    EXPECT_EQ(juce::StringArray(standard.data(), (int) standard.size()), expected);

    // "0x12" is not a valid size, so it follows "2x12" and is placed among the words by its text.
    juce::StringArray mixed{"zeta", "0x12", "2x12", "alpha", "1x4"};
    mixed.strings.sort(comparator);
    EXPECT_EQ(mixed, (juce::StringArray{"1x4", "2x12", "0x12", "alpha", "zeta"}));
}
