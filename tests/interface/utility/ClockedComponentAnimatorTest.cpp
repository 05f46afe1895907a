/*
 * Moves bare components with an animator driven by a manual clock, so that position and opacity
 * can be checked at exact times in the middle of a move. The fixture declares the clock before the
 * animator, so the clock is there when the animator is built and outlives it. The moves use start
 * and end speed 0, where half the time is half the distance.
 */
#include "utility/ClockedComponentAnimator.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct ClockedComponentAnimatorTest : ::testing::Test
{
    utility::ManualAnimationClock clock;
    utility::ClockedComponentAnimator animator;
    juce::Component parent;
};
} // namespace

TEST_F(ClockedComponentAnimatorTest, MovesAndFadesOnTheClockAlongTheFrameworksCurve)
{
    juce::Component c;
    c.setBounds(0, 0, 10, 10);
    animator.animateComponent(&c, {100, 0, 10, 10}, 0.0f, 200, 0.0, 0.0);
    EXPECT_TRUE(animator.isAnimating(&c));
    EXPECT_EQ(animator.getComponentDestination(&c), juce::Rectangle<int>(100, 0, 10, 10));
    // The same motion as juce::ComponentAnimator with start and end speed 0: slow, fast, slow.
    clock.advance(40);
    const int early = c.getX();
    clock.advance(60);
    EXPECT_EQ(c.getX(), 50) << "half-way in time is half-way in distance";
    // At 40 of 200 ms an even speed would give 20 pixels; less than that shows the slow start.
    EXPECT_LT(early, 20);
    // Not compared exactly, as JUCE keeps a component's alpha in 8-bit steps.
    EXPECT_NEAR(c.getAlpha(), 0.5f, 0.01f);
    clock.advance(100);
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(100, 0, 10, 10));
    EXPECT_EQ(c.getAlpha(), 0.0f);
    EXPECT_FALSE(animator.isAnimating());
    EXPECT_EQ(clock.getNumRunningTimers(), 0);
}

TEST_F(ClockedComponentAnimatorTest, RestartingGoesOnFromWhereTheComponentIs)
{
    juce::Component c;
    c.setBounds(0, 0, 10, 10);
    animator.animateComponent(&c, {100, 0, 10, 10}, 1.0f, 200, 0.0, 0.0);
    clock.advance(100);
    animator.animateComponent(&c, {0, 0, 10, 10}, 1.0f, 200, 0.0, 0.0);
    clock.advance(100);
    // The second move starts at 50 with a full 200 ms of its own. Cancelling with true then jumps
    // to its target, 0.
    EXPECT_EQ(c.getX(), 25) << "half-way back from 50";
    animator.cancelAnimation(&c, true);
    EXPECT_EQ(c.getX(), 0);
    EXPECT_FALSE(animator.isAnimating());

    animator.animateComponent(&c, {60, 0, 10, 10}, 1.0f, 200, 0.0, 0.0);
    clock.advance(100);
    animator.cancelAllAnimations(false);
    EXPECT_EQ(c.getX(), 30) << "left where it was";
}

TEST_F(ClockedComponentAnimatorTest, AComponentDeletedWhileMovingIsDropped)
{
    auto doomed = std::make_unique<juce::Component>();
    juce::Component other;
    doomed->setBounds(0, 0, 10, 10);
    other.setBounds(0, 0, 10, 10);
    animator.animateComponent(doomed.get(), {100, 0, 10, 10}, 1.0f, 200, 0.0, 0.0);
    animator.animateComponent(&other, {0, 100, 10, 10}, 1.0f, 200, 0.0, 0.0);
    clock.advance(40);
    doomed.reset();
    // 40 + 200 ms is past the length of the move, so the other component has arrived. The deleted
    // one must neither be touched nor keep the animator running.
    clock.advance(200);
    EXPECT_EQ(other.getY(), 100);
    EXPECT_FALSE(animator.isAnimating());
    // A null component is ignored and starts nothing.
    animator.animateComponent(nullptr, {}, 1.0f, 100, 0.0, 0.0);
    EXPECT_FALSE(animator.isAnimating());
}
