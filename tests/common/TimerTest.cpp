/*
 * Checks that a timer calls its stored function from the JUCE message loop, and how it behaves
 * when stopped, destroyed or copied. The tests start a timer and then pump messages, because ticks
 * arrive only while the loop runs. The lambdas capture their counters by reference, so the
 * counters are declared before the timers that use them.
 */
#include "common/Timer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Timer, CallsItsFunctionOnEachTickOnTheMessageThread)
{
    int ticks = 0;
    bool onMessageThread = true;
    common::Timer timer(
        [&]
        {
            ++ticks;
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
    EXPECT_FALSE(timer.isTimerRunning());
    timer.startTimer(5);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(onMessageThread);
}

TEST(Timer, StopsWhenAskedFromItsOwnTick)
{
    int ticks = 0;
    std::unique_ptr<common::Timer> timer;
    timer = std::make_unique<common::Timer>(
        [&]
        {
            if (++ticks == 2)
                timer->stopTimer();
        });
    timer->startTimer(5);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ticks >= 2; }));
    EXPECT_FALSE(timer->isTimerRunning());
    // Fifty milliseconds is about ten periods, so a timer still running would push the count past
    // 2.
    testsupport::pumpFor(50);
    EXPECT_EQ(ticks, 2);
}

TEST(Timer, TickWithAnEmptyFunctionDoesNothing)
{
    common::Timer idle(nullptr);
    int ticks = 0;
    // The witness proves that time passed and ticks were delivered while idle was running.
    common::Timer witness([&] { ++ticks; });
    idle.startTimer(1);
    witness.startTimer(5);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return ticks >= 2; }));
}

TEST(Timer, FunctionMayDestroyItsOwnTimer)
{
    int ticks = 0;
    std::unique_ptr<common::Timer> timer;
    // Captured by value, so the closure holds its own share; the increment after the reset relies
    // on the closure outliving the timer during the call.
    auto counter = std::make_shared<int>(0);
    timer = std::make_unique<common::Timer>(
        [&, counter]
        {
            ++ticks;
            timer.reset();
            ++*counter; // the function's own state is still there after its timer went
        });
    timer->startTimer(5);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return timer == nullptr; }));
    testsupport::pumpFor(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(*counter, 1);
}

TEST(Timer, DestroyedRunningTimerNeverTicksAgain)
{
    int ticks = 0;
    int witnessTicks = 0;
    common::Timer witness([&] { ++witnessTicks; });
    {
        common::Timer timer([&] { ++ticks; });
        timer.startTimer(1);
    }
    // Started once the other timer is gone; three 5 ms ticks leave ample time for a stray 1 ms
    // tick.
    witness.startTimer(5);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return witnessTicks >= 3; }));
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, CopyTakesTheFunctionAndStartsStopped)
{
    int ticks = 0;
    common::Timer original([&] { ++ticks; });
    original.startTimer(5);
    common::Timer copy(original);
    // Stopped before pumping, so the counted ticks can come only from the copy.
    original.stopTimer();
    EXPECT_FALSE(copy.isTimerRunning());
    copy.startTimer(5);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return ticks >= 2; }));
}
