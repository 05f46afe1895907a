#pragma once

#include <juce_core/juce_core.h>

namespace testing
{
class VqBaseTestCase;

// Observes a run: suites and tests as they start and end, and the runner's log lines. Every
// started test ends with exactly one testSucceeded or testFailed.
class TestRunListener
{
public:
    virtual ~TestRunListener() = default;
    virtual void testSuiteStarted(VqBaseTestCase& suite) = 0;
    virtual void testSuiteFinished(VqBaseTestCase& suite) = 0;
    virtual void testStarted(VqBaseTestCase& suite, const juce::String& testName) = 0;
    virtual void testSucceeded(VqBaseTestCase& suite, const juce::String& testName) = 0;
    virtual void testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure) = 0;
    virtual void logMessage(const juce::String& text) = 0;

    // The process-wide current listener, null at start. The runner that starts a run sets
    // it and clears it afterwards.
    static TestRunListener* getCurrent();
    static void setCurrent(TestRunListener* listener);

    // Forward to the current listener; nothing happens while there is none.
    static void notifyTestSuiteStarted(VqBaseTestCase& suite);
    static void notifyTestSuiteFinished(VqBaseTestCase& suite);
    static void notifyTestStarted(VqBaseTestCase& suite, const juce::String& testName);
    static void notifyTestSucceeded(VqBaseTestCase& suite, const juce::String& testName);
    static void notifyTestFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure);
    static void notifyLogMessage(const juce::String& text);
};
} // namespace testing
