/*
 * Holds the process-wide listener in an atomic pointer and passes the events of a run on to it, on
 * the thread that reports them. Each notify method loads the pointer once and uses that copy for
 * both check and call, so clearing it in between cannot cause a null call; the listener must still
 * live until the call returns.
 */
#include "vqtesting/TestRunListener.h"

#include <atomic>

namespace testing
{
namespace
{
std::atomic<TestRunListener*>& currentListener()
{
    // A local static is built on first use, so the pointer is ready even for calls made while
    // other static objects are being constructed.
    static std::atomic<TestRunListener*> current{nullptr};
    return current;
}
} // namespace

TestRunListener* TestRunListener::getCurrent()
{
    return currentListener().load();
}

void TestRunListener::setCurrent(TestRunListener* listener)
{
    currentListener() = listener;
}

void TestRunListener::notifyTestSuiteStarted(VqBaseTestCase& suite)
{
    if (auto* listener = getCurrent())
        listener->testSuiteStarted(suite);
}

void TestRunListener::notifyTestSuiteFinished(VqBaseTestCase& suite)
{
    if (auto* listener = getCurrent())
        listener->testSuiteFinished(suite);
}

void TestRunListener::notifyTestStarted(VqBaseTestCase& suite, const juce::String& testName)
{
    if (auto* listener = getCurrent())
        listener->testStarted(suite, testName);
}

void TestRunListener::notifyTestSucceeded(VqBaseTestCase& suite, const juce::String& testName)
{
    if (auto* listener = getCurrent())
        listener->testSucceeded(suite, testName);
}

void TestRunListener::notifyTestFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure)
{
    if (auto* listener = getCurrent())
        listener->testFailed(suite, testName, failure);
}

void TestRunListener::notifyLogMessage(const juce::String& text)
{
    if (auto* listener = getCurrent())
        listener->logMessage(text);
}
} // namespace testing
