/*
 * Checks how a mixer node turns level and pan into a left and a right gain in decibels, and how it
 * limits, stores and tells those two settings. Each test drives a bare node; where writes matter,
 * a setter callback takes the place of the device, and its return value decides whether the new
 * setting is kept. A recorder registered as a listener shows what the node tells and in which
 * order.
 */
#include "KivoModel/MixerNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Recorder : MixerNode::Listener
{
    void propertyChanged(MixerNode*, int property, const juce::var& value) override
    {
        seen.emplace_back(property, (double) value);
    }
    std::vector<std::pair<int, double>> seen;
};
} // namespace

TEST(MixerNodeGainLaw, LeftAndRightGainsFromLevelAndPan)
{
    // The level and the pan's share add up and then stop at -128: -10 with -6 gives -16, while
    // -125 with -6 would be -131 and gives -128.
    const struct
    {
        double level, pan, left, right;
    } cases[] = {
        {0.0, 0.5, -6.0, -6.0},        {0.0, 0.25, -2.49, -12.01},
        {0.0, 0.75, -12.01, -2.49},    {0.0, 0.0, 0.0, -128.0},
        {0.0, 1.0, -128.0, 0.0},       {6.0, 0.0, 6.0, -122.0}, // the far side's -128 plus the level
        {-10.0, 0.5, -16.0, -16.0},    {-128.0, 0.5, -128.0, -128.0},
        {-125.0, 0.5, -128.0, -128.0},
    };
    for (auto c : cases)
    {
        MixerNode node;
        node.setLevel(c.level);
        node.setPan(c.pan);
        double left = 0, right = 0;
        node.computeGains(left, right);
        EXPECT_NEAR(left, c.left, 0.005) << c.level << " dB at pan " << c.pan;
        EXPECT_NEAR(right, c.right, 0.005) << c.level << " dB at pan " << c.pan;
    }
}

TEST(MixerNodeGainLaw, CentreIsMinusSixFromTheSinglePrecisionCurve)
{
    MixerNode node;
    node.setLevel(0.0);
    double left = 0, right = 0;
    node.computeGains(left, right);
    // 20 log10 of the single-precision 10^-0.3.
    EXPECT_NEAR(left, -5.99999, 1e-4);
    EXPECT_DOUBLE_EQ(left, right);
}

TEST(MixerNode, LimitsLevelAndPanAndWritesOnEveryCall)
{
    MixerNode node;
    int writes = 0;
    node.setSetterCallback(
        [&]
        {
            ++writes;
            return true;
        });
    const struct
    {
        double requested, stored;
    } levels[] = {{10.0, 6.0}, {-200.0, -128.0}, {-3.5, -3.5}, {-3.5, -3.5}};
    for (auto l : levels)
    {
        node.setLevel(l.requested);
        EXPECT_EQ(node.getLevel(), l.stored);
    }
    node.setPan(1.5);
    EXPECT_EQ(node.getPan(), 1.0);
    node.setPan(-0.5);
    EXPECT_EQ(node.getPan(), 0.0);
    EXPECT_EQ(writes, 6); // no change test: every call reaches the device
}

TEST(MixerNode, RefusedWriteKeepsTheOldValueAndTellsIt)
{
    MixerNode node;
    bool accept = true;
    // Captured by reference, so flipping accept later changes the answer of the callback already
    // installed.
    node.setSetterCallback([&] { return accept; });
    Recorder recorder;
    node.addListener(&recorder);
    ASSERT_EQ(recorder.seen.size(), 2u); // level and pan on registration
    EXPECT_EQ(recorder.seen[0], std::make_pair(0, -128.0));
    EXPECT_EQ(recorder.seen[1], std::make_pair(1, 0.5));

    node.setLevel(-10.0);
    accept = false;
    node.setLevel(-20.0);
    node.setPan(0.0);
    EXPECT_EQ(node.getLevel(), -10.0);
    EXPECT_EQ(node.getPan(), 0.5);
    // The first two pairs come from registration and the third from the accepted write. The last
    // two are the refused calls, each telling the value that was kept.
    const std::vector<std::pair<int, double>> expected{{0, -128.0}, {1, 0.5}, {0, -10.0}, {0, -10.0}, {1, 0.5}};
    EXPECT_EQ(recorder.seen, expected);
}
