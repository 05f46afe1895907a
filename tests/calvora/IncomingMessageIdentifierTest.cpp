/*
 * Checks how an identifier matches the first two bytes of a report, and how identifiers behave as
 * keys of an ordered map. Matching compares byte 0 with the identifier's first number and, where a
 * range is given, byte 1 with that range. The map tests register identifiers as keys and look them
 * up with a key that forReport makes from raw bytes, so the ordering of keys and the matching of
 * reports have to agree.
 */
#include "support/FakeChannel.h"

#include "calvora/protocol/IncomingMessageFactory.h"
#include "calvora/protocol/TypedIncomingMessage.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using calvora::protocol::IncomingMessageIdentifier;
using calvoratest::report;

TEST(IncomingMessageIdentifier, Matching)
{
    // With no range given, byte 1 is free: {8, 200} matches, while {9, 3} fails on byte 0.
    const auto any = IncomingMessageIdentifier(8);
    // An answer to command 2 is a report with 4 in byte 0 and 2 in byte 1.
    const auto ping = IncomingMessageIdentifier::commandAnswer(2);
    // Both ends of the range belong to it: 3 and 5 match, 2 and 6 do not.
    const auto range = IncomingMessageIdentifier(6, 3, 5);
    EXPECT_TRUE(any.matches(report({8, 200}).data()));
    EXPECT_FALSE(any.matches(report({9, 3}).data()));
    EXPECT_TRUE(ping.matches(report({4, 2}).data()));
    EXPECT_FALSE(ping.matches(report({4, 3}).data()));
    EXPECT_FALSE(range.matches(report({6, 2}).data()));
    EXPECT_TRUE(range.matches(report({6, 3}).data()));
    EXPECT_TRUE(range.matches(report({6, 5}).data()));
    EXPECT_FALSE(range.matches(report({6, 6}).data()));
    EXPECT_TRUE(IncomingMessageIdentifier::endOfBatch().matches(report({4, 13}).data()));
    // A null report is refused even by an identifier that leaves byte 1 free.
    EXPECT_FALSE(any.matches(nullptr));
}

// The factory's table: a report finds the entry that matches it, whatever else is registered.
TEST(IncomingMessageIdentifier, ReportKeysFindTheMatchingEntry)
{
    // Keys go in unsorted, and whole-mode keys stand beside single values and ranges, so a lookup
    // has to cross both kinds.
    std::map<IncomingMessageIdentifier, int> table;
    table.emplace(IncomingMessageIdentifier(5), 5);
    table.emplace(IncomingMessageIdentifier(1), 1);
    table.emplace(IncomingMessageIdentifier(12), 12);
    table.emplace(IncomingMessageIdentifier(9, 3, 3), 93);
    table.emplace(IncomingMessageIdentifier(8), 8);
    table.emplace(IncomingMessageIdentifier::commandAnswer(2), 42);
    table.emplace(IncomingMessageIdentifier::commandAnswer(15), 415);
    table.emplace(IncomingMessageIdentifier(3), 3);
    table.emplace(IncomingMessageIdentifier(20, 10, 19), 2010);
    ASSERT_EQ(table.size(), 9u);

    struct Case
    {
        std::vector<int> bytes;
        int expected; // 0: nothing
    };
    for (const auto& c : std::vector<Case>{{{4, 2}, 42},
                                           {{4, 15}, 415},
                                           {{4, 7}, 0},
                                           {{4, 0}, 0},
                                           {{4, 255}, 0},
                                           {{9, 3}, 93},
                                           {{9, 2}, 0},
                                           {{8, 2, 5}, 8},
                                           {{1, 250}, 1},
                                           {{12, 0}, 12},
                                           {{3, 9}, 3},
                                           {{5}, 5},
                                           {{20, 10}, 2010},
                                           {{20, 19}, 2010},
                                           {{20, 20}, 0},
                                           {{2, 0}, 0},
                                           {{11, 0}, 0},
                                           {{0x7E}, 0}})
    {
        // The case's bytes overwrite the start of a full report, so {5} still has a byte 1 for the
        // trace below.
        auto bytes = report({});
        for (size_t i = 0; i < c.bytes.size(); ++i)
            bytes[i] = (std::uint8_t) c.bytes[i];
        // The key of a single report has to compare equal to a range that holds it: {20, 19} finds
        // the entry for 10 to 19, {20, 20} ends at end().
        auto it = table.find(IncomingMessageIdentifier::forReport(bytes.data()));
        SCOPED_TRACE(juce::String(c.bytes[0]) + "," + juce::String(bytes[1]));
        if (c.expected == 0)
            EXPECT_EQ(it, table.end());
        else
        {
            ASSERT_NE(it, table.end());
            EXPECT_EQ(it->second, c.expected);
            EXPECT_TRUE(it->first.matches(bytes.data()));
        }
    }
}

TEST(IncomingMessageIdentifier, RegisteredIdentifiersAreDistinctKeys)
{
    std::map<IncomingMessageIdentifier, int> table;
    EXPECT_TRUE(table.emplace(IncomingMessageIdentifier::commandAnswer(2), 1).second);
    // The range 2 to 2 of mode 4 equals commandAnswer(2), so emplace refuses it and the value 1
    // stays.
    EXPECT_FALSE(table.emplace(IncomingMessageIdentifier(4, 2, 2), 2).second);
    EXPECT_TRUE(table.emplace(IncomingMessageIdentifier(4, 3, 4), 3).second);
    EXPECT_TRUE(table.emplace(IncomingMessageIdentifier(7), 4).second);
    EXPECT_FALSE(table.emplace(IncomingMessageIdentifier(7), 5).second);
}
} // namespace
