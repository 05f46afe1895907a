#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace bench
{
// Runs the message loop until the condition holds (true) or the time is up (false).
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}
} // namespace bench
