#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace common
{
// A JUCE timer that calls a stored function on each tick, on the message thread. Started and
// stopped with the juce::Timer operations; a tick with an empty function does nothing.
class Timer : public juce::Timer
{
public:
    using Callback = std::function<void()>;

    explicit Timer(Callback callback);
    // Copies the other timer's function; the copy starts stopped.
    Timer(const Timer& other);
    Timer& operator=(const Timer&) = delete;
    // Stops the timer before the function goes, so no tick can reach a destroyed function.
    ~Timer() override;

    void timerCallback() override;

private:
    Callback callback;
};
} // namespace common
