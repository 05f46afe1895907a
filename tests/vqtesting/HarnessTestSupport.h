#pragma once

// The harness lives in namespace `testing`, which is also GoogleTest's namespace: both are
// ::testing and their declarations merge. That is harmless as long as no name is declared
// twice, and the harness declares none of GoogleTest's or GoogleMock's names (this header
// includes all three, so a clash would stop every test of the harness from compiling).
// The tests therefore drive the harness through its own API (suites built here and run by
// JUCE's runner) and by running its programs; they name the harness's classes in full
// (testing::VqBaseTestCase) and never bring either library's names in with `using`.

#include "vqtesting/TestEnabler.h"
#include "vqtesting/TestRunListener.h"
#include "vqtesting/VqBaseTestCase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace juce
{
// Readable values in GoogleTest's failure messages.
inline void PrintTo(const String& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const StringArray& lines, std::ostream* os)
{
    *os << "{\n";
    for (const auto& line : lines)
        *os << "  \"" << line.toStdString() << "\"\n";
    *os << "}";
}
} // namespace juce

namespace harnesstest
{
// A suite whose tests, set-up and tear-down are given by the test that builds it.
class ScriptedSuite : public testing::VqBaseTestCase
{
public:
    explicit ScriptedSuite(const juce::String& name) : VqBaseTestCase(name, "Harness tests") {}

    // Tests that need the checks write them against the suite itself.
    void add(const juce::String& testName, std::function<void(ScriptedSuite&)> body)
    {
        addTest(testName, [this, body] { body(*this); });
    }

    void setUp() override
    {
        ++setUpCalls;
        if (onSetUp)
            onSetUp(*this);
    }
    void tearDown() override
    {
        ++tearDownCalls;
        if (onTearDown)
            onTearDown(*this);
    }
    void initialise() override { givenToRunner = true; }

    std::function<void(ScriptedSuite&)> onSetUp;
    std::function<void(ScriptedSuite&)> onTearDown;
    int setUpCalls = 0;
    int tearDownCalls = 0;
    bool givenToRunner = false;
};

// Records every listener event as one line: "suite started S", "started S.T",
// "succeeded S.T (n)" with the checkpoint count, "failed S.T: text", "suite finished S",
// "log: text" (log lines only when asked for).
class RecordingListener : public testing::TestRunListener
{
public:
    explicit RecordingListener(bool recordLogLines = false) : withLog(recordLogLines) {}

    void testSuiteStarted(testing::VqBaseTestCase& suite) override { events.add("suite started " + suite.getName()); }
    void testSuiteFinished(testing::VqBaseTestCase& suite) override { events.add("suite finished " + suite.getName()); }
    void testStarted(testing::VqBaseTestCase& suite, const juce::String& test) override
    {
        events.add("started " + suite.getName() + "." + test);
    }
    void testSucceeded(testing::VqBaseTestCase& suite, const juce::String& test) override
    {
        events.add("succeeded " + suite.getName() + "." + test + " (" + juce::String(suite.getCheckpointCount()) + ")");
    }
    void testFailed(testing::VqBaseTestCase& suite, const juce::String& test, const juce::String& failure) override
    {
        events.add("failed " + suite.getName() + "." + test + ": " + failure);
    }
    void logMessage(const juce::String& text) override
    {
        if (withLog)
            events.add("log: " + text);
    }

    juce::StringArray events;

private:
    bool withLog;
};

// An enabler from two lists: suites switched off, and tests switched off ("suite.test").
class ListEnabler : public testing::TestEnabler
{
public:
    bool isTestSuiteEnabled(testing::VqBaseTestCase& suite) override
    {
        return !disabledSuites.contains(suite.getName());
    }
    bool isTestEnabled(testing::VqBaseTestCase& suite, const juce::String& test) override
    {
        return !disabledTests.contains(suite.getName() + "." + test);
    }

    juce::StringArray disabledSuites;
    juce::StringArray disabledTests;
};

// JUCE's runner without log lines and without stopping in a debugger on failures.
class QuietRunner : public juce::UnitTestRunner
{
public:
    QuietRunner() { setAssertOnFailure(false); }

    int countFailures() const
    {
        int failures = 0;
        for (int i = 0; i < getNumResults(); ++i)
            failures += getResult(i)->failures;
        return failures;
    }

protected:
    void logMessage(const juce::String&) override {}
};

// Makes the listener and enabler current for the object's lifetime.
class ScopedRun
{
public:
    ScopedRun(testing::TestRunListener* listener, testing::TestEnabler* enabler = nullptr)
    {
        testing::TestRunListener::setCurrent(listener);
        testing::TestEnabler::setCurrent(enabler);
    }
    ~ScopedRun()
    {
        testing::TestRunListener::setCurrent(nullptr);
        testing::TestEnabler::setCurrent(nullptr);
    }
    ScopedRun(const ScopedRun&) = delete;
    ScopedRun& operator=(const ScopedRun&) = delete;
};

// Runs the suites with JUCE's runner, reporting to the listener; returns the runner's count
// of failed checks.
inline int runSuites(std::initializer_list<testing::VqBaseTestCase*> suites, testing::TestRunListener* listener,
                     testing::TestEnabler* enabler = nullptr)
{
    ScopedRun run(listener, enabler);
    QuietRunner runner;
    juce::Array<juce::UnitTest*> list;
    for (auto* suite : suites)
        list.add(suite);
    runner.runTests(list);
    return runner.countFailures();
}
} // namespace harnesstest

// The harness's checks, written against a given suite (the VQ_... macros use `this`).
#define VQ_CHECK_ON(suite, condition)                                                                                  \
    (suite).checkOutcome(static_cast<bool>(condition), "Check failed: " #condition, __FILE__, __LINE__)
#define VQ_EXPECT_ON(suite, condition)                                                                                 \
    (suite).checkOutcome(static_cast<bool>(condition), "Check failed: " #condition, __FILE__, __LINE__, false)
#define VQ_FAIL_ON(suite, message) (suite).checkOutcome(false, message, __FILE__, __LINE__)
#define VQ_CHECK_EQUAL_ON(suite, actual, expected) VQ_COMPARE_EQUAL_IN(suite, actual, expected, true)
#define VQ_EXPECT_EQUAL_ON(suite, actual, expected) VQ_COMPARE_EQUAL_IN(suite, actual, expected, false)
