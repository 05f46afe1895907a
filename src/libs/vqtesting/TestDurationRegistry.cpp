/*
 * Keeps the start and end times of tests in one process-wide map behind a mutex, so recording and
 * reading may happen on different threads. A start replaces the test's entry, an end completes it,
 * and the duration is computed from the two on request.
 */
#include "vqtesting/TestDurationRegistry.h"

namespace testing
{
TestDurationRegistry& TestDurationRegistry::getInstance()
{
    // Never destroyed: reporters may still ask while static objects go away.
    static auto* registry = new TestDurationRegistry();
    return *registry;
}

juce::String TestDurationRegistry::makeKey(const juce::String& suiteName, const juce::String& testName)
{
    return suiteName + "$$" + testName;
}

void TestDurationRegistry::recordStart(const juce::String& suiteName, const juce::String& testName, double milliseconds)
{
    std::lock_guard<std::mutex> guard(lock);
    // Both times are set, so a test still running reads as 0 seconds and a repeated run does not
    // keep the end of the one before.
    entries[makeKey(suiteName, testName)] = Entry{milliseconds, milliseconds};
}

void TestDurationRegistry::recordEnd(const juce::String& suiteName, const juce::String& testName, double milliseconds)
{
    std::lock_guard<std::mutex> guard(lock);
    entries[makeKey(suiteName, testName)].end = milliseconds;
}

double TestDurationRegistry::getDuration(const juce::String& suiteName, const juce::String& testName) const
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = entries.find(makeKey(suiteName, testName));
    if (it == entries.end())
        return 0.0;
    // From 2000 to 3500 milliseconds gives 1.5 seconds; an end before the start is raised to 0.
    return juce::jmax(0.0, (it->second.end - it->second.start) / 1000.0);
}

juce::int64 TestDurationRegistry::getWholeMilliseconds(const juce::String& suiteName,
                                                       const juce::String& testName) const
{
    // Seconds back to milliseconds; a hair of rounding error must not cost a millisecond
    // (0.0015 s * 1000 is 1.4999999...).
    const auto milliseconds = getDuration(suiteName, testName) * 1000.0;
    // The cast drops the fraction: 15.7 becomes 15, while 14.9999999999 is first lifted past 15.
    return static_cast<juce::int64>(milliseconds + 1e-9);
}

void TestDurationRegistry::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    entries.clear();
}

double TestDurationRegistry::now()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace testing
