/*
 * Pins the fader's table of levels and the conversions between a level in decibels, an entry's
 * index and a position from 0 to 1. The table rises from -128 to 6 in 179 entries, so entry i sits
 * at position i / 178. Small hand-made tables check the rounding of positions apart from the real
 * scale.
 */
#include "KivoModel/LevelScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FaderScale, EntriesAtTheBoundariesOfItsSteps)
{
    const auto& s = getFaderScale();
    ASSERT_EQ(s.size(), 179);
    // The entries are 6 dB apart up to -50, then 1 dB up to -40, 0.5 up to -20, 0.25 up to -5 and
    // 0.2 up to 6. The rows sit on both sides of each change.
    const struct
    {
        int index;
        double level;
    } cases[] = {{0, -128},    {1, -122}, {13, -50},   {14, -49},   {23, -40}, {24, -39.5}, {63, -20},
                 {64, -19.75}, {123, -5}, {124, -4.8}, {125, -4.6}, {148, 0},  {149, 0.2},  {178, 6}};
    for (auto c : cases)
        EXPECT_EQ(s[c.index], c.level) << "entry " << c.index;
    for (int i = 1; i < s.size(); ++i)
        EXPECT_LT(s[i - 1], s[i]) << "entry " << i;
    // Each tenth is the double nearest to its decimal value, not an accumulated sum.
    EXPECT_EQ(s[127], -4.2);
    EXPECT_EQ(s[177], 5.8);
    // Equal addresses show that both calls return one shared table and not a copy.
    EXPECT_EQ(&s, &getFaderScale());
}

TEST(FaderScale, LabelledLevelsSitAtTheirPositions)
{
    const auto& s = getFaderScale();
    const struct
    {
        double level;
        int index;
    } labels[] = {{6, 178},  {0, 148},  {-5, 123}, {-10, 103}, {-15, 83},
                  {-20, 63}, {-30, 43}, {-40, 23}, {-50, 13},  {-128, 0}};
    for (auto l : labels)
    {
        EXPECT_DOUBLE_EQ(LevelScale::proportionOfLevel(s, l.level), l.index / 178.0) << l.level;
        EXPECT_EQ(LevelScale::levelAtProportion(s, l.index / 178.0), l.level);
    }
}

TEST(FaderScale, NearestEntryTakesTheLowerOneOnATie)
{
    const auto& s = getFaderScale();
    // Levels beyond either end take the end entry, and NaN takes entry 0.
    const struct
    {
        double level;
        double expected;
    } cases[] = {
        {-5.125, -5.25}, // exactly half-way
        {-5.124, -5.0},
        {-5.126, -5.25},
        {-125.0, -128.0},
        {-124.9, -122.0},
        {0.1, 0.0},
        {0.1000001, 0.2},
        {-1000.0, -128.0},
        {7.0, 6.0},
        {-std::numeric_limits<double>::infinity(), -128.0},
        {std::numeric_limits<double>::infinity(), 6.0},
        {std::nan(""), -128.0},
    };
    for (auto c : cases)
        EXPECT_EQ(s[LevelScale::nearestIndex(s, c.level)], c.expected) << c.level;
}

TEST(FaderScale, PositionsRoundToTheNearestEntryWithTiesToEven)
{
    const juce::Array<double> two{-10.0, 10.0};
    const juce::Array<double> three{0.0, 1.0, 2.0};
    // The position is scaled by size - 1 before rounding: on three entries 0.75 becomes 1.5 and
    // goes to the even index 2.
    const struct
    {
        const juce::Array<double>* table;
        double proportion;
        double expected;
    } cases[] = {
        {&two, 0.0, -10.0},          {&two, 0.49, -10.0},
        {&two, 0.5, -10.0}, // tie: index 0 is even
        {&two, 0.51, 10.0},          {&two, 1.0, 10.0},
        {&three, 0.25, 0.0}, // tie between 0 and 1: 0
        {&three, 0.75, 2.0}, // tie between 1 and 2: 2
        {&three, -3.0, 0.0},         {&three, 4.0, 2.0},
        {&three, std::nan(""), 0.0}, {&three, std::numeric_limits<double>::infinity(), 2.0},
    };
    for (auto c : cases)
        EXPECT_EQ(LevelScale::levelAtProportion(*c.table, c.proportion), c.expected) << c.proportion;
}

TEST(FaderScale, TablesTooSmallToSpanAPositionAnswerZero)
{
    const juce::Array<double> empty, one{-3.0};
    // With no entries the index functions answer -1 and the level functions 0.0.
    EXPECT_EQ(LevelScale::indexAtProportion(0, 0.5), -1);
    EXPECT_EQ(LevelScale::nearestIndex(empty, 1.0), -1);
    EXPECT_EQ(LevelScale::levelAtProportion(empty, 0.5), 0.0);
    EXPECT_EQ(LevelScale::proportionOfLevel(empty, 1.0), 0.0);
    EXPECT_EQ(LevelScale::levelAtProportion(one, 0.9), -3.0);
    // A single entry leaves a span of 0, yet the answer is 0.0 and not the NaN of 0 / 0.
    EXPECT_EQ(LevelScale::proportionOfLevel(one, -3.0), 0.0);
}
