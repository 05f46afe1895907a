#include "common/Timer.h"

namespace common
{
Timer::Timer(Callback cb) : callback(std::move(cb)) {}

Timer::Timer(const Timer& other) : juce::Timer(), callback(other.callback) {}

Timer::~Timer()
{
    stopTimer();
}

void Timer::timerCallback()
{
    // A copy, so that a function that destroys or replaces its own timer finishes safely.
    if (auto run = callback)
        run();
}
} // namespace common
