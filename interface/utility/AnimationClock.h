#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace utility
{
class ManualAnimationClock;

// The millisecond counter every motion of the views reads: real time, or the time of the
// manual clock that is current.
juce::uint32 getAnimationMillisecondCounter();

// A periodic timer for motion (fades, glides, animated layouts). It behaves like juce::Timer;
// while a ManualAnimationClock is current, timers started then tick only when that clock is
// advanced, so the code that moves things is the same in tests as in the program.
class AnimationTimer
{
public:
    AnimationTimer();
    virtual ~AnimationTimer();
    AnimationTimer(const AnimationTimer&) = delete;
    AnimationTimer& operator=(const AnimationTimer&) = delete;

    virtual void timerCallback() = 0;

    // Starts or restarts the timer; the next tick comes one interval from now.
    void startTimer(int intervalMilliseconds);
    void stopTimer();
    bool isTimerRunning() const { return interval > 0; }
    int getTimerInterval() const { return interval; }

private:
    friend class ManualAnimationClock;
    class RealTimer;

    std::unique_ptr<RealTimer> realTimer;
    ManualAnimationClock* manualClock = nullptr;
    int interval = 0;
    juce::uint32 nextDue = 0;
};

// A clock that tests step by hand. While it exists it is the current clock: the millisecond
// counter reads its time and timers started meanwhile wait for advance(). Message thread only.
class ManualAnimationClock
{
public:
    explicit ManualAnimationClock(juce::uint32 startMilliseconds = 1000);
    ~ManualAnimationClock();
    ManualAnimationClock(const ManualAnimationClock&) = delete;
    ManualAnimationClock& operator=(const ManualAnimationClock&) = delete;

    static ManualAnimationClock* getCurrent();

    juce::uint32 now() const { return time; }

    // Moves time forward, firing every tick that falls due on the way, in the order they fall
    // due. Callbacks may start, stop or delete timers, their own included.
    void advance(int milliseconds);

    // Advances tick by tick until no timer of this clock runs, at most the given time.
    // Returns whether every timer stopped.
    bool runUntilIdle(int maximumMilliseconds = 10000);

    int getNumRunningTimers() const { return (int) timers.size(); }

private:
    friend class AnimationTimer;
    void add(AnimationTimer&);
    void remove(AnimationTimer&);
    AnimationTimer* nextDueBy(juce::uint32 limit) const;

    juce::uint32 time;
    std::vector<AnimationTimer*> timers;
    ManualAnimationClock* previous;
};
} // namespace utility
