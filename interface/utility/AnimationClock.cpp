/*
 * Gives animation code its time and its periodic ticks, either from JUCE's real clock or from a
 * clock stepped by hand. One file-level pointer makes the choice: a manual clock sets it on
 * construction and puts the previous one back on destruction, so nested clocks must end in reverse
 * order. A timer started under a manual clock registers with it, and advance() then calls its
 * callback.
 */
#include "utility/AnimationClock.h"

#include <algorithm>

namespace utility
{
namespace
{
ManualAnimationClock* currentManualClock = nullptr;
}

juce::uint32 getAnimationMillisecondCounter()
{
    return currentManualClock != nullptr ? currentManualClock->now() : juce::Time::getMillisecondCounter();
}

class AnimationTimer::RealTimer : public juce::Timer
{
public:
    explicit RealTimer(AnimationTimer& o) : owner(o) {}
    void timerCallback() override { owner.timerCallback(); }

private:
    AnimationTimer& owner;
};

AnimationTimer::AnimationTimer() = default;

AnimationTimer::~AnimationTimer()
{
    stopTimer();
}

void AnimationTimer::startTimer(int intervalMilliseconds)
{
    // Zero would read as stopped, and would keep advance() ticking at the same instant forever.
    intervalMilliseconds = std::max(1, intervalMilliseconds);
    if (manualClock == nullptr && realTimer == nullptr && currentManualClock != nullptr)
    {
        manualClock = currentManualClock;
        manualClock->add(*this);
    }
    interval = intervalMilliseconds;
    if (manualClock != nullptr)
    {
        nextDue = manualClock->now() + (juce::uint32) interval;
        return;
    }
    if (realTimer == nullptr)
        realTimer = std::make_unique<RealTimer>(*this);
    realTimer->startTimer(interval);
}

void AnimationTimer::stopTimer()
{
    interval = 0;
    if (manualClock != nullptr)
    {
        manualClock->remove(*this);
        manualClock = nullptr;
    }
    if (realTimer != nullptr)
        realTimer->stopTimer();
}

ManualAnimationClock::ManualAnimationClock(juce::uint32 startMilliseconds)
    : time(startMilliseconds), previous(currentManualClock)
{
    currentManualClock = this;
}

ManualAnimationClock::~ManualAnimationClock()
{
    // Timers still waiting on this clock simply stop.
    for (auto* t : timers)
    {
        // Without this, the timer's later stopTimer() would call into a destroyed clock.
        t->manualClock = nullptr;
        t->interval = 0;
    }
    currentManualClock = previous;
}

ManualAnimationClock* ManualAnimationClock::getCurrent()
{
    return currentManualClock;
}

void ManualAnimationClock::add(AnimationTimer& t)
{
    if (std::find(timers.begin(), timers.end(), &t) == timers.end())
        timers.push_back(&t);
}

void ManualAnimationClock::remove(AnimationTimer& t)
{
    timers.erase(std::remove(timers.begin(), timers.end(), &t), timers.end());
}

AnimationTimer* ManualAnimationClock::nextDueBy(juce::uint32 limit) const
{
    AnimationTimer* next = nullptr;
    // The strict comparison gives a tie to the timer that was added first.
    for (auto* t : timers)
        if (t->nextDue <= limit && (next == nullptr || t->nextDue < next->nextDue))
            next = t;
    return next;
}

void ManualAnimationClock::advance(int milliseconds)
{
    const auto target = time + (juce::uint32) std::max(0, milliseconds);
    while (auto* t = nextDueBy(target))
    {
        time = t->nextDue;
        // The next due time is set before the callback, which may restart or delete the timer; t
        // is not touched afterwards. From 1000 with a 20 ms interval, advance(50) ticks at 1020
        // and 1040 and ends at 1050.
        t->nextDue = time + (juce::uint32) t->interval;
        t->timerCallback();
    }
    time = target;
}

bool ManualAnimationClock::runUntilIdle(int maximumMilliseconds)
{
    const auto limit = time + (juce::uint32) std::max(0, maximumMilliseconds);
    while (!timers.empty())
    {
        auto* t = nextDueBy(limit);
        if (t == nullptr)
            return false;
        // Jumps exactly to the next tick, so time rests at the last tick fired, not at the limit.
        advance((int) (t->nextDue - time));
    }
    return true;
}
} // namespace utility
