#pragma once

#include "vqtesting/TestEnabler.h"
#include "vqtesting/TestRunListener.h"

#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace testing
{
// What the runner window shows and runs: every test suite with its tests, whether each test
// is enabled, and the outcome and captured output of its last run. During a window run it is
// both the enabler (only enabled tests run) and the listener (it records outcomes and
// captures what each test writes to the standard output).
//
// The listener side runs on the run's worker thread while the window reads on the message
// thread; the window reads outcomes only while no run is going on (isRunning).
class TestCaseModel : public TestRunListener, public TestEnabler
{
public:
    struct TestState
    {
        VqBaseTestCase* suite = nullptr;
        juce::String name;
        bool enabled = true;
        bool run = false;
        bool passed = false;
        juce::String output;
        juce::String result;
    };

    // Every registered VqBaseTestCase, in registration order.
    TestCaseModel();
    explicit TestCaseModel(const std::vector<VqBaseTestCase*>& suites);
    // Gives the standard output back if a capture is still active.
    ~TestCaseModel() override;

    TestCaseModel(const TestCaseModel&) = delete;
    TestCaseModel& operator=(const TestCaseModel&) = delete;

    const std::vector<VqBaseTestCase*>& getSuites() const { return suites; }
    // The suite's test states in its test order; empty for a suite the model does not hold.
    // The states keep their addresses for the model's lifetime.
    std::vector<TestState>& getTestStates(VqBaseTestCase& suite);
    const std::vector<TestState>& getTestStates(VqBaseTestCase& suite) const;
    TestState* findTestState(VqBaseTestCase& suite, const juce::String& testName);

    void enableAll();
    void disableAll();
    int countEnabledTests() const;
    void resetResults();
    void setProgressBar(common::ProgressBar* bar) { progressBar = bar; }

    // Set by the window for the length of a run.
    void setRunning(bool running) { runInProgress = running; }
    bool isRunning() const { return runInProgress.load(); }

    bool isTestSuiteEnabled(VqBaseTestCase& suite) override;
    bool isTestEnabled(VqBaseTestCase& suite, const juce::String& testName) override;

    void testSuiteStarted(VqBaseTestCase&) override {}
    void testSuiteFinished(VqBaseTestCase&) override {}
    void testStarted(VqBaseTestCase& suite, const juce::String& testName) override;
    void testSucceeded(VqBaseTestCase& suite, const juce::String& testName) override;
    void testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure) override;
    void logMessage(const juce::String& text) override;

    static constexpr const char* beginMarker = "************* BEGINNING OF TEST MESSAGES *************";
    static constexpr const char* endMarker = "**************** END OF TEST MESSAGES ****************";

private:
    void testEnded();
    juce::String takeCapturedText();
    void restoreStandardOutput();

    std::vector<VqBaseTestCase*> suites;
    std::map<VqBaseTestCase*, std::vector<TestState>> states;
    // What a suite the model does not hold has: nothing, and it stays empty.
    std::vector<TestState> noStates;
    std::unique_ptr<std::ostringstream> capture;
    std::streambuf* savedBuffer = nullptr;
    common::ProgressBar* progressBar = nullptr;
    std::atomic<bool> runInProgress{false};
};
} // namespace testing
