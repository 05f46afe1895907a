#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

namespace testing
{
// How long each test took: one start and one end time (milliseconds) per suite and test,
// kept under the key suite name + "$$" + test name. The test-case base records them;
// reporters read them.
class TestDurationRegistry
{
public:
    static TestDurationRegistry& getInstance();

    static juce::String makeKey(const juce::String& suiteName, const juce::String& testName);

    // Starts an entry anew: its end equals its start until recordEnd.
    void recordStart(const juce::String& suiteName, const juce::String& testName, double milliseconds);
    void recordEnd(const juce::String& suiteName, const juce::String& testName, double milliseconds);
    // (end - start) / 1000 in seconds; 0 without an entry (never negative).
    double getDuration(const juce::String& suiteName, const juce::String& testName) const;
    // The duration in whole milliseconds, cut towards zero.
    juce::int64 getWholeMilliseconds(const juce::String& suiteName, const juce::String& testName) const;
    void clear();

    // The clock the test-case base records with.
    static double now();

private:
    struct Entry
    {
        double start = 0.0;
        double end = 0.0;
    };

    mutable std::mutex lock;
    std::map<juce::String, Entry> entries;
};
} // namespace testing
