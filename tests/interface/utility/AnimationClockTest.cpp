/*
 * Checks timers on a manual clock, where advance() moves time on by hand and fires the ticks that
 * fall due, with the clock showing the time of the tick being run. The clock is created before the
 * timers, so they tick on it and are gone before it is. Small timer types turn a tick into a
 * callback or a log entry. The last test has no manual clock and runs the message loop in real
 * time.
 */
#include "utility/AnimationClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// A timer that runs whatever the test gives it on each tick.
struct FunctionTimer : utility::AnimationTimer
{
    std::function<void()> onTick;
    void timerCallback() override
    {
        // onTick may delete this very timer, so nothing after the call may touch a member.
        if (onTick)
            onTick();
    }
};

// A timer that writes "name@time" into a log on each tick.
struct LoggingTimer : utility::AnimationTimer
{
    LoggingTimer(juce::StringArray& l, const char* n) : log(l), name(n) {}
    void timerCallback() override { log.add(name + "@" + juce::String(utility::getAnimationMillisecondCounter())); }
    juce::StringArray& log;
    juce::String name;
};
} // namespace

TEST(AnimationClock, TicksFireInTheOrderTheyFallDueAtTheClocksTime)
{
    utility::ManualAnimationClock clock(1000);
    juce::StringArray ticks;
    LoggingTimer a(ticks, "a"), b(ticks, "b");
    a.startTimer(20);
    b.startTimer(30);
    clock.advance(60);
    // a is due at 1020, 1040 and 1060, b at 1030 and 1060. At the tie a, which was started first,
    // runs first.
    EXPECT_EQ(ticks.joinIntoString(" "), "a@1020 b@1030 a@1040 a@1060 b@1060");
    EXPECT_EQ(clock.now(), 1060u);

    // Real time passing does not tick a timer of the manual clock.
    ticks.clear();
    testsupport::pumpFor(50);
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_TRUE(a.isTimerRunning());
}

TEST(AnimationClock, ACallbackMayStopOrDeleteItsOwnTimer)
{
    utility::ManualAnimationClock clock;
    int ticksOfStopping = 0, ticksOfOther = 0;
    auto deleting = std::make_unique<FunctionTimer>();
    FunctionTimer stopping, other;
    stopping.onTick = [&]
    {
        if (++ticksOfStopping == 2)
            stopping.stopTimer();
    };
    deleting->onTick = [&] { deleting.reset(); };
    other.onTick = [&] { ++ticksOfOther; };
    stopping.startTimer(10);
    deleting->startTimer(15);
    other.startTimer(25);

    clock.advance(100);
    EXPECT_EQ(ticksOfStopping, 2);
    EXPECT_EQ(deleting, nullptr);
    // Due at 25, 50, 75 and 100: a tick falling exactly on the end of the advance still fires.
    EXPECT_EQ(ticksOfOther, 4);
    EXPECT_FALSE(stopping.isTimerRunning());
    EXPECT_EQ(clock.getNumRunningTimers(), 1);
}

TEST(AnimationClock, RestartingATimerCountsItsIntervalFromNow)
{
    utility::ManualAnimationClock clock(0);
    juce::StringArray ticks;
    LoggingTimer t(ticks, "t");
    t.startTimer(50);
    clock.advance(40);
    t.startTimer(50);
    clock.advance(60);
    // The restart at 40 drops the tick due at 50 and sets the next to 40 + 50 = 90; the one after,
    // at 140, lies beyond the 100 reached.
    EXPECT_EQ(ticks.joinIntoString(" "), "t@90");
}

TEST(AnimationClock, RunUntilIdleStepsUntilEveryTimerHasStopped)
{
    utility::ManualAnimationClock clock(0);
    int ticks = 0;
    FunctionTimer t;
    t.onTick = [&]
    {
        if (++ticks == 4)
            t.stopTimer();
    };
    t.startTimer(25);
    EXPECT_TRUE(clock.runUntilIdle());
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(clock.now(), 100u);

    FunctionTimer endless;
    endless.startTimer(10);
    // This timer never stops, so the limit ends the run and the result is false.
    EXPECT_FALSE(clock.runUntilIdle(200));
}

TEST(AnimationClock, WithoutAManualClockTimersRunInRealTime)
{
    // The clocks of the tests above are locals and gone by now; one still current would keep this
    // timer from ticking in real time.
    ASSERT_EQ(utility::ManualAnimationClock::getCurrent(), nullptr);
    int ticks = 0;
    FunctionTimer t;
    t.onTick = [&]
    {
        if (++ticks == 3)
            t.stopTimer();
    };
    t.startTimer(5);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !t.isTimerRunning(); }));
    EXPECT_EQ(ticks, 3);
}
