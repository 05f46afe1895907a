#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

// The harness's namespace is `testing`, which GoogleTest uses as well: the two merge, and no
// name of the harness repeats one of GoogleTest's or GoogleMock's, so a program may use both.
namespace testing
{
// The base of every test suite of the editor. A suite holds named tests, run in the order
// added; each runs between set-up and tear-down inside a service-registry scope of its own,
// so services a test registers disappear after it. Checks count passes (checkpoints) and
// end the test on the first fatal failure; the outcome of every test goes to the current
// run listener, and the current enabler chooses which suites and tests run.
//
// Every started test is reported exactly once, as succeeded or failed, after its tear-down:
// a tear-down that fails turns the test into a failure instead of reporting it twice, and a
// stray exception of any type fails the test instead of ending the run.
class VqBaseTestCase : public juce::UnitTest
{
public:
    // Thrown to end the running test. The only exception type of the harness; runTest
    // catches it, so it never leaves a suite.
    class TestFailureException
    {
    public:
        TestFailureException(VqBaseTestCase* testCase, juce::String failureText)
            : suite(testCase), text(std::move(failureText))
        {
        }

        VqBaseTestCase* getTestCase() const { return suite; }
        const juce::String& getText() const { return text; }

    private:
        VqBaseTestCase* suite;
        juce::String text;
    };

    using TestBody = std::function<void()>;

    explicit VqBaseTestCase(const juce::String& name, const juce::String& category = {});
    ~VqBaseTestCase() override;

    // Runs the enabled tests, reporting to the current listener.
    void runTest() override;

    virtual void setUp() {}
    virtual void tearDown() {}

    void addTest(const juce::String& testName, TestBody body);
    juce::StringArray getTestNames() const;

    // Passed checks of the running (or last reported) test.
    juce::uint64 getCheckpointCount() const { return checkpoints.load(); }

    // The outcome of a check. A pass counts a checkpoint; a failure is recorded with the
    // JUCE runner and, when fatal, ends the test, otherwise it is kept and the test goes on
    // (the test then fails with the first recorded failure).
    void checkOutcome(bool passed, const juce::String& message, const char* file, int line, bool fatal = true);
    // Ends the running test with this text as its failure.
    [[noreturn]] void failTest(const juce::String& failureText);

    // file + " Line " + line + ": " + message
    static juce::String locate(const char* file, int line, const juce::String& message);

    // Every registered JUCE unit test that is one of these, in registration order.
    static std::vector<VqBaseTestCase*> getAllTestCases();

    // How a checked value reads in a failure text.
    template <typename Value> static juce::String describe(const Value& value)
    {
        if constexpr (std::is_same_v<Value, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_same_v<Value, std::string>)
            return juce::String(value);
        else if constexpr (std::is_floating_point_v<Value>)
            return juce::String(static_cast<double>(value), 0);
        else
            return juce::String(value);
    }

private:
    struct Test
    {
        juce::String name;
        TestBody body;
    };

    void runOneTest(const Test& test);
    void setUpWrapper();
    void tearDownWrapper();
    void raiseAssertionFailure(const juce::String& text);
    void recordFailure(const juce::String& text);
    bool takeFirstFailure(juce::String& first);
    void addRunnerFailure(const juce::String& text);

    std::vector<Test> tests;
    std::atomic<juce::uint64> checkpoints{0};
    // Non-fatal failures of the running test; other threads of the code under test may add.
    std::mutex failureLock;
    juce::StringArray failures;
    bool scopePushed = false;
    // Whether JUCE's runner has been handed to this suite, so checks may report to it.
    bool insideRun = false;
    std::atomic<juce::Thread::ThreadID> runningThread{nullptr};
};
} // namespace testing

// Checks for the tests of a VqBaseTestCase (in its member functions or in lambdas that
// capture `this`). VQ_CHECK... end the test at the first failure; VQ_EXPECT... record it and
// let the test go on.
#define VQ_CHECK(condition)                                                                                            \
    this->checkOutcome(static_cast<bool>(condition), "Check failed: " #condition, __FILE__, __LINE__)
#define VQ_EXPECT(condition)                                                                                           \
    this->checkOutcome(static_cast<bool>(condition), "Check failed: " #condition, __FILE__, __LINE__, false)
#define VQ_CHECK_EQUAL(actual, expected) VQ_COMPARE_EQUAL(actual, expected, true)
#define VQ_EXPECT_EQUAL(actual, expected) VQ_COMPARE_EQUAL(actual, expected, false)
#define VQ_FAIL(message) this->checkOutcome(false, message, __FILE__, __LINE__)

#define VQ_COMPARE_EQUAL(actual, expected, fatal) VQ_COMPARE_EQUAL_IN((*this), actual, expected, fatal)

// The comparison against a given suite object.
#define VQ_COMPARE_EQUAL_IN(suite, actual, expected, fatal)                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        const auto& vqActual_ = (actual);                                                                              \
        const auto& vqExpected_ = (expected);                                                                          \
        const bool vqEqual_ = vqActual_ == vqExpected_;                                                                \
        (suite).checkOutcome(vqEqual_,                                                                                 \
                             vqEqual_                                                                                  \
                                 ? juce::String()                                                                      \
                                 : juce::String(#actual " is [") + ::testing::VqBaseTestCase::describe(vqActual_) +    \
                                       "], expected [" + ::testing::VqBaseTestCase::describe(vqExpected_) + "]",       \
                             __FILE__, __LINE__, fatal);                                                               \
    } while (false)
