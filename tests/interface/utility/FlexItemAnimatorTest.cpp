/*
 * Drives animateFlexItem on a live three-row column and reads the outcome in three ways: the
 * item's minHeight, the bounds of the row components and the animator's task count. Time passes
 * when a test calls clock.advance, so the size due at a given moment can be worked out by hand.
 * The fixture declares the clock first and the animator last, so the animator is destroyed before
 * the column it works on and the clock outlives both.
 */
#include "utility/FlexItemAnimator.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A column of three rows of 100 x 20, laid out into a 100 x 300 rectangle.
struct Column
{
    Column()
    {
        box = std::make_unique<utility::FlexBoxAnimated>(
            juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap, juce::FlexBox::AlignContent::flexStart,
            juce::FlexBox::AlignItems::flexStart, juce::FlexBox::JustifyContent::flexStart);
        box->bounds = {0, 0, 100, 300};
        for (auto& c : rows)
        {
            c.setSize(100, 20);
            box->items.add(juce::FlexItem(100.0f, 20.0f, c));
        }
        box->performLayout();
    }
    // The float kept in the item shows fractions of the animated height that a component's integer
    // bounds cannot hold.
    float minHeight(int i) const { return box->items[i].minHeight; }

    // Declared before the box so that the box, whose items refer to these components, is destroyed
    // first.
    juce::Component rows[3];
    std::unique_ptr<utility::FlexBoxAnimated> box;
};

struct FlexItemAnimatorTest : ::testing::Test
{
    utility::ManualAnimationClock clock{5000};
    Column column;
    utility::FlexItemAnimator animator;
};
} // namespace

TEST_F(FlexItemAnimatorTest, AnIndexOutsideTheItemsChangesNothingAndCreatesNoTask)
{
    // The column holds indices 0 to 2, so 3 is the first one past the end.
    for (int index : {3, 4, -1})
    {
        animator.animateFlexItem(*column.box, index, 100, 80, 200, 0, 0);
        EXPECT_EQ(animator.getNumTasks(), 0) << index;
        EXPECT_FALSE(animator.isAnimating()) << index;
    }
}

TEST_F(FlexItemAnimatorTest, ShortDurationsEndAtTheFirstTickWithTheTargetSize)
{
    for (int duration : {0, 1})
    {
        // Adding the duration to the target gives each pass its own height, 60 and then 61, so the
        // second pass cannot succeed on what the first left behind.
        animator.animateFlexItem(*column.box, 1, 100, 60 + duration, duration, 0, 0);
        clock.advance(20);
        EXPECT_EQ(animator.getNumTasks(), 0);
        EXPECT_FALSE(animator.isAnimating());
        EXPECT_EQ(column.minHeight(1), 60.0f + duration);
        EXPECT_EQ(column.rows[1].getHeight(), 60 + duration);
        EXPECT_EQ(column.rows[2].getY(), 20 + 60 + duration);
    }
}

TEST_F(FlexItemAnimatorTest, TargetsEqualToThePresentSizeFinishAtTheFirstTick)
{
    animator.animateFlexItem(*column.box, 0, 100, 20, 500, 0, 0);
    EXPECT_EQ(animator.getNumTasks(), 1);
    clock.advance(20);
    EXPECT_EQ(animator.getNumTasks(), 0);
    EXPECT_EQ(column.minHeight(0), 20.0f);
}

TEST_F(FlexItemAnimatorTest, WithSpeedsZeroTheItemIsHalfWayAtHalfTimeAndTheCurveIsSymmetric)
{
    animator.animateFlexItem(*column.box, 0, 100, 120, 200, 0, 0);
    clock.advance(40); // p = 0.2: 2p^2 = 0.08
    EXPECT_NEAR(column.minHeight(0), 20 + 100 * 0.08, 1e-3);
    clock.advance(60); // p = 0.5
    EXPECT_NEAR(column.minHeight(0), 70.0, 1e-3);
    EXPECT_EQ(column.rows[0].getHeight(), 70);
    EXPECT_EQ(column.rows[1].getY(), 70);
    clock.advance(60); // p = 0.8: 1 - 0.08
    EXPECT_NEAR(column.minHeight(0), 20 + 100 * 0.92, 1e-3);
    clock.advance(40);
    EXPECT_EQ(column.minHeight(0), 120.0f);
    EXPECT_EQ(animator.getNumTasks(), 0);
    EXPECT_FALSE(animator.isAnimating());
}

TEST_F(FlexItemAnimatorTest, ASecondRequestRestartsTheOneTaskFromTheIntermediateSize)
{
    // The way is from 20 to 220, so after 100 of the 200 ms the row stands at 20 + 200 * 0.5 =
    // 120.
    animator.animateFlexItem(*column.box, 2, 100, 220, 200, 0, 0);
    clock.advance(100);
    const float halfWay = column.minHeight(2);
    EXPECT_NEAR(halfWay, 120.0, 1e-3);
    animator.animateFlexItem(*column.box, 2, 100, 20, 200, 0, 0);
    EXPECT_EQ(animator.getNumTasks(), 1);
    clock.advance(100);
    EXPECT_NEAR(column.minHeight(2), 70.0, 1e-3); // half of the way back from 120 to 20
    clock.advance(100);
    EXPECT_EQ(column.minHeight(2), 20.0f);
}

TEST_F(FlexItemAnimatorTest, AnimationsOfSeveralItemsRunSideBySide)
{
    animator.animateFlexItem(*column.box, 0, 100, 40, 100, 0, 0);
    animator.animateFlexItem(*column.box, 2, 100, 0, 200, 0, 0);
    EXPECT_EQ(animator.getNumTasks(), 2);
    clock.advance(100);
    EXPECT_EQ(column.minHeight(0), 40.0f);
    EXPECT_EQ(animator.getNumTasks(), 1);
    clock.advance(100);
    EXPECT_EQ(column.minHeight(2), 0.0f);
    // Row 0 now takes 40 and row 1 still 20, so the row shrunk to nothing starts at 60.
    EXPECT_EQ(column.rows[2].getY(), 60);
    EXPECT_FALSE(animator.isAnimating());
}

TEST_F(FlexItemAnimatorTest, ABoxDestroyedDuringAnAnimationEndsItsTaskAtTheNextTick)
{
    animator.animateFlexItem(*column.box, 1, 100, 200, 400, 0, 0);
    clock.advance(40);
    // The box goes with 360 ms of the animation left, while the row components stay alive; the
    // next tick has to drop the task.
    column.box.reset();
    clock.advance(20);
    EXPECT_EQ(animator.getNumTasks(), 0);
    EXPECT_FALSE(animator.isAnimating());
}

TEST_F(FlexItemAnimatorTest, ItemsRemovedDuringAnAnimationEndItsTaskWithoutTouchingOthers)
{
    animator.animateFlexItem(*column.box, 2, 100, 200, 400, 0, 0);
    clock.advance(40);
    // This leaves two items, so index 2 of the running task no longer names one.
    column.box->items.removeLast();
    clock.advance(20);
    EXPECT_EQ(animator.getNumTasks(), 0);
    EXPECT_EQ(column.minHeight(1), 20.0f);
}
