/*
 * Checks the text forms, the combined code and the ordering of VersionNumber. The ordering tests
 * go part by part because the code alone can't tell all versions apart: two different versions may
 * share one code and must still compare as different.
 */
#include "common/VersionNumber.h"

#include <gtest/gtest.h>

using common::VersionNumber;

TEST(VersionNumber, TextForms)
{
    struct Case
    {
        VersionNumber version;
        const char* text;
        // The second part is padded to at least two digits, so 5.0.9 gives "5.00", while 123 keeps
        // its three digits.
        const char* shortText;
    };
    const Case cases[] = {
        {{5, 0, 9}, "5.0.9", "5.00"}, {{1, 12, 3}, "1.12.3", "1.12"},  {{4, 123, 0}, "4.123.0", "4.123"},
        {{0, 0, 0}, "0.0.0", "0.00"}, {{-1, 0, 0}, "-1.0.0", "-1.00"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.version.toString(), c.text);
        EXPECT_EQ(c.version.toShortString(), c.shortText);
    }
}

// The expected codes follow first * 10000 + second * 100 + third, so 4.12.99 gives 41299, one
// below 41300 for 4.13.0.
TEST(VersionNumber, CodeOfFirmwareVersions)
{
    EXPECT_EQ(VersionNumber(4, 12, 0).getCode(), 41200);
    EXPECT_EQ(VersionNumber(4, 12, 99).getCode(), 41299);
    EXPECT_EQ(VersionNumber(4, 13, 0).getCode(), 41300);
    EXPECT_EQ(VersionNumber(5, 0, 9).getCode(), 50009);
}

// Each row: a < b. Rows with parts above 99 would compare wrongly through a combined number.
TEST(VersionNumber, OrdersPartByPart)
{
    const std::pair<VersionNumber, VersionNumber> ascending[] = {
        {{1, 2, 3}, {1, 2, 4}},   {{1, 2, 9}, {1, 3, 0}},   {{1, 99, 99}, {2, 0, 0}},
        {{0, 102, 3}, {1, 2, 3}}, {{1, 2, 100}, {1, 3, 0}}, {{1, 100, 0}, {2, 0, 0}},
        {{-1, 0, 0}, {0, 0, 0}},  {{5, 0, 9}, {5, 0, 10}},  {{1, 2, 3}, {1, 10, 0}},
    };
    for (const auto& [a, b] : ascending)
    {
        SCOPED_TRACE((a.toString() + " < " + b.toString()).toStdString());
        EXPECT_TRUE(a < b);
        EXPECT_TRUE(a <= b);
        EXPECT_FALSE(a > b);
        EXPECT_FALSE(a >= b);
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(a != b);
        EXPECT_TRUE(b > a);
        EXPECT_TRUE(b >= a);
        EXPECT_FALSE(b < a);
        EXPECT_FALSE(b <= a);
    }
}

TEST(VersionNumber, EqualVersionsCompareEqual)
{
    const VersionNumber a(5, 0, 9), b(5, 0, 9);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
}

TEST(VersionNumber, VersionsWithTheSameCodeAreStillDifferent)
{
    // Both give 10203: 1 * 10000 + 2 * 100 + 3, and 102 * 100 + 3. The order is then decided by
    // the first part, 1 against 0.
    const VersionNumber a(1, 2, 3), b(0, 102, 3);
    ASSERT_EQ(a.getCode(), b.getCode());
    EXPECT_NE(a, b);
    EXPECT_GT(a, b);
}
