/*
 * Holds a state for each test of the given suites: whether it is enabled and what its last run
 * gave. It answers as enabler which tests may run and, as listener, records each outcome.
 * testStarted points std::cout at a string stream; testSucceeded or testFailed takes the captured
 * text into the test's state, and testEnded steps the progress bar and gives the stream its own
 * buffer back. Since std::cout is shared by the whole program, only one test can be captured at a
 * time.
 */
#include "vqtesting/TestCaseModel.h"

#include "common/ProgressBar.h"
#include "vqtesting/TestDurationRegistry.h"
#include "vqtesting/VqBaseTestCase.h"

#include <iostream>
#include <utility>

namespace testing
{
TestCaseModel::TestCaseModel() : TestCaseModel(VqBaseTestCase::getAllTestCases()) {}

TestCaseModel::TestCaseModel(const std::vector<VqBaseTestCase*>& testCases)
{
    for (auto* suite : testCases)
    {
        // Null and repeated entries are skipped: {A, null, A} gives one suite A with one list.
        if (suite == nullptr || states.count(suite) != 0)
            continue;
        // suites keeps the given order for display and saving; states is for lookup by address.
        suites.push_back(suite);
        auto& list = states[suite];
        for (const auto& name : suite->getTestNames())
        {
            TestState state;
            state.suite = suite;
            state.name = name;
            list.push_back(std::move(state));
        }
    }
}

TestCaseModel::~TestCaseModel()
{
    // Without this std::cout would go on writing to a buffer destroyed with capture.
    restoreStandardOutput();
}

std::vector<TestCaseModel::TestState>& TestCaseModel::getTestStates(VqBaseTestCase& suite)
{
    auto it = states.find(&suite);
    return it == states.end() ? noStates : it->second;
}

const std::vector<TestCaseModel::TestState>& TestCaseModel::getTestStates(VqBaseTestCase& suite) const
{
    // Gives callers a valid reference to an empty list for a suite the model does not hold.
    static const std::vector<TestState> none;
    auto it = states.find(&suite);
    return it == states.end() ? none : it->second;
}

TestCaseModel::TestState* TestCaseModel::findTestState(VqBaseTestCase& suite, const juce::String& testName)
{
    auto it = states.find(&suite);
    if (it == states.end())
        return nullptr;
    for (auto& state : it->second)
        if (state.name == testName)
            return &state;
    return nullptr;
}

void TestCaseModel::enableAll()
{
    for (auto& entry : states)
        for (auto& state : entry.second)
            state.enabled = true;
}

void TestCaseModel::disableAll()
{
    for (auto& entry : states)
        for (auto& state : entry.second)
            state.enabled = false;
}

int TestCaseModel::countEnabledTests() const
{
    int count = 0;
    for (const auto& entry : states)
        for (const auto& state : entry.second)
            count += state.enabled ? 1 : 0;
    return count;
}

void TestCaseModel::resetResults()
{
    for (auto& entry : states)
        for (auto& state : entry.second)
        {
            // enabled is left alone: it is the user's choice, not a result.
            state.run = false;
            state.passed = false;
            state.output.clear();
            state.result.clear();
        }
}

bool TestCaseModel::isTestSuiteEnabled(VqBaseTestCase& suite)
{
    // An unknown suite has an empty list and so counts as disabled.
    for (const auto& state : std::as_const(*this).getTestStates(suite))
        if (state.enabled)
            return true;
    return false;
}

bool TestCaseModel::isTestEnabled(VqBaseTestCase& suite, const juce::String& testName)
{
    const auto* state = findTestState(suite, testName);
    return state != nullptr && state->enabled;
}

void TestCaseModel::testStarted(VqBaseTestCase&, const juce::String&)
{
    // A capture left over (a test that never ended) gives the stream back first, so the
    // saved buffer is always the real standard output's.
    restoreStandardOutput();
    capture = std::make_unique<std::ostringstream>();
    // rdbuf returns the buffer it replaces, which restoreStandardOutput puts back later.
    savedBuffer = std::cout.rdbuf(capture->rdbuf());
    std::cout << "Last run start:" << juce::Time::getCurrentTime().toISO8601(true).toStdString() << "\n"
              << beginMarker << "\n";
}

juce::String TestCaseModel::takeCapturedText()
{
    if (capture == nullptr)
        return {};
    std::cout.flush();
    return juce::String::fromUTF8(capture->str().c_str(), static_cast<int>(capture->str().size()));
}

void TestCaseModel::restoreStandardOutput()
{
    if (savedBuffer != nullptr)
    {
        // Flushes into the capture before the switch; clearing savedBuffer afterwards makes a
        // second call do nothing.
        std::cout.flush();
        std::cout.rdbuf(savedBuffer);
        savedBuffer = nullptr;
    }
}

void TestCaseModel::testSucceeded(VqBaseTestCase& suite, const juce::String& testName)
{
    const auto captured = takeCapturedText();
    if (auto* state = findTestState(suite, testName))
    {
        const auto milliseconds = TestDurationRegistry::getInstance().getWholeMilliseconds(suite.getName(), testName);
        state->passed = true;
        state->output = captured + endMarker + "\nTest run in " + juce::String(milliseconds) + "ms\n" +
                        juce::String(suite.getCheckpointCount()) + " checkpoints validated";
        state->result = "Good job, no error !";
        state->run = true;
    }
    // Called even for a test the model does not hold, or std::cout would stay redirected after it.
    testEnded();
}

void TestCaseModel::testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure)
{
    const auto captured = takeCapturedText();
    if (auto* state = findTestState(suite, testName))
    {
        const auto milliseconds = TestDurationRegistry::getInstance().getWholeMilliseconds(suite.getName(), testName);
        state->passed = false;
        state->result = failure;
        state->output = captured + "\nTest failed after " + juce::String(milliseconds) + "ms";
        state->run = true;
    }
    testEnded();
}

void TestCaseModel::testEnded()
{
    // May be null, as when the model is used without a progress window.
    if (progressBar != nullptr)
        progressBar->increment();
    restoreStandardOutput();
}

void TestCaseModel::logMessage(const juce::String& text)
{
    // Writes to the capture directly, among the test's own output; before the first test there is
    // no capture and the text is dropped.
    if (capture != nullptr)
        *capture << text.toStdString() << "\n";
}
} // namespace testing
