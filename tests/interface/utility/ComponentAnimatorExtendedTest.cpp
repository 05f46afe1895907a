/*
 * Checks a sequence that starts moves by their start times. start() ticks at clock 0 at once, then
 * at 40 ms intervals until the last step has started; a tick at T starts the waiting steps whose
 * time is below T + 40. The moves themselves run in an inner animator, so onFinished comes when
 * the last step starts, not when its move ends.
 */
#include "utility/ComponentAnimatorExtended.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct Sequence : ::testing::Test
{
    Sequence()
    {
        for (size_t i = 0; i < parts.size(); ++i)
        {
            parts[i].setBounds(0, 0, 10, 10);
            parts[i].setAlpha(0.0f);
            targets[i] = {100 + (int) i * 10, 50, 20, 20};
        }
        animator.onFinished = [this] { finishedAtClock.add(animator.getClock()); };
    }

    void use(std::initializer_list<int> startTimes)
    {
        size_t i = 0;
        for (int t : startTimes)
        {
            // The step points at the part and its target instead of holding them. Both arrays are
            // declared before the animator and so outlive it.
            steps.push_back({&parts[i], false, &targets[i], 1.0f, t, 300, 0, 0});
            ++i;
        }
    }

    // True just while the part is moving, which takes 300 ms from its start, so a test has to ask
    // soon after the tick.
    bool started(size_t i) { return animator.getAnimator().isAnimating(&parts[i]); }

    utility::ManualAnimationClock clock;
    std::array<juce::Component, 5> parts;
    std::array<juce::Rectangle<int>, 5> targets;
    std::vector<utility::ComponentAnimatorExtended::Step> steps;
    utility::ComponentAnimatorExtended animator;
    juce::Array<int> finishedAtClock;
};
} // namespace

TEST_F(Sequence, StepsAllAtZeroStartAtTheImmediateTickWhichAlsoFinishesOnce)
{
    use({0, 0, 0});
    animator.start(steps);
    EXPECT_TRUE(started(0) && started(1) && started(2));
    EXPECT_EQ(finishedAtClock, juce::Array<int>({0}));
    EXPECT_FALSE(animator.isTimerRunning());
    clock.advance(400);
    EXPECT_EQ(finishedAtClock.size(), 1);
}

TEST_F(Sequence, TheCallbackRunsAtTheTickThatStartsTheLastStep)
{
    use({0, 0, 250, 500, 750});
    animator.start(steps);
    EXPECT_TRUE(started(0) && started(1));
    EXPECT_FALSE(started(2));
    clock.advance(240);      // ticks at clock 40 .. 240
    EXPECT_TRUE(started(2)); // 250 lies in [240, 280)
    EXPECT_FALSE(started(3));
    clock.advance(440); // up to the tick at clock 680
    EXPECT_TRUE(finishedAtClock.isEmpty());
    EXPECT_FALSE(started(4));
    clock.advance(40);
    EXPECT_TRUE(started(4));
    // 750 lies in [720, 760), so the last step starts, and the sequence finishes, at 720.
    EXPECT_EQ(finishedAtClock, juce::Array<int>({720}));
    EXPECT_FALSE(animator.isTimerRunning());
}

TEST_F(Sequence, AStepStartingAtClockPlusIntervalStartsAtTheFollowingTick)
{
    use({0, 40});
    animator.start(steps);
    EXPECT_TRUE(started(0));
    EXPECT_FALSE(started(1));
    clock.advance(40);
    // At clock 0 the window is [0, 40), which leaves 40 out; the next tick takes it.
    EXPECT_TRUE(started(1));
    EXPECT_EQ(finishedAtClock, juce::Array<int>({40}));
}

TEST_F(Sequence, TheTargetRectangleIsReadWhenTheStepStarts)
{
    use({0, 100});
    animator.start(steps);
    targets[1] = {7, 8, 9, 10};
    // The step at 100 starts at the tick at 80, after the target was changed. stop() then jumps to
    // the end of that move.
    clock.advance(80);
    animator.stop();
    EXPECT_EQ(parts[1].getBounds(), juce::Rectangle<int>(7, 8, 9, 10));
}

TEST_F(Sequence, StopEndsTheSequenceAtOnce)
{
    use({0, 200, 400});
    animator.start(steps);
    clock.advance(40);
    animator.stop();
    EXPECT_FALSE(animator.isTimerRunning());
    EXPECT_FALSE(started(0));
    EXPECT_EQ(parts[0].getBounds(), targets[0]);                         // the running move jumped to its end
    EXPECT_EQ(parts[1].getBounds(), juce::Rectangle<int>(0, 0, 10, 10)); // never started
    // Steps that never started get their final alpha too, though they stay where they were.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(parts[i].getAlpha(), 1.0f);
    clock.advance(1000);
    EXPECT_FALSE(started(1) || started(2));
    EXPECT_TRUE(finishedAtClock.isEmpty());
}

TEST_F(Sequence, AnEmptyListFinishesAtTheImmediateTick)
{
    // No step is waiting, so the first tick is also the last.
    animator.start(steps);
    EXPECT_EQ(finishedAtClock, juce::Array<int>({0}));
    EXPECT_FALSE(animator.isTimerRunning());
}
