/*
 * Runs a suite's tests one after another inside JUCE's unit test runner and reports each outcome
 * to the current listener. A test's set-up and body share one try block and its tear-down has
 * another, so an exception ends that test and not the suite. Failures reach the outcome in two
 * ways: a fatal one throws TestFailureException, while a non-fatal one is collected under
 * failureLock and looked up once the body has returned. The set-up opens a service scope that the
 * tear-down closes, which keeps a test's services from the next one.
 */
#include "vqtesting/VqBaseTestCase.h"

#include "common/DiagnosticsSettings.h"
#include "common/Environment.h"
#include "common/ServiceRegistry.h"
#include "vqtesting/TestDurationRegistry.h"
#include "vqtesting/TestEnabler.h"
#include "vqtesting/TestRunListener.h"
#include "vqtesting/TestingAssertionHandler.h"

#include <exception>

namespace testing
{
VqBaseTestCase::VqBaseTestCase(const juce::String& name, const juce::String& category) : juce::UnitTest(name, category)
{
}

VqBaseTestCase::~VqBaseTestCase() = default;

void VqBaseTestCase::addTest(const juce::String& testName, TestBody body)
{
    tests.push_back(Test{testName, std::move(body)});
}

juce::StringArray VqBaseTestCase::getTestNames() const
{
    juce::StringArray names;
    for (const auto& test : tests)
        names.add(test.name);
    return names;
}

juce::String VqBaseTestCase::locate(const char* file, int line, const juce::String& message)
{
    return juce::String(file != nullptr ? file : "") + " Line " + juce::String(line) + ": " + message;
}

std::vector<VqBaseTestCase*> VqBaseTestCase::getAllTestCases()
{
    std::vector<VqBaseTestCase*> found;
    // JUCE lists every registered unit test, so the cast leaves out those that are not suites of
    // this kind.
    for (auto* test : juce::UnitTest::getAllTests())
        if (auto* testCase = dynamic_cast<VqBaseTestCase*>(test))
            found.push_back(testCase);
    return found;
}

void VqBaseTestCase::addRunnerFailure(const juce::String& text)
{
    // Outside a run there is no runner to tell; the listener still hears of the failure.
    if (insideRun)
        expect(false, text);
}

// A failure goes to the runner before the throw, which leaves the method. A non-fatal one lets the
// test go on and becomes its outcome later.
void VqBaseTestCase::checkOutcome(bool passed, const juce::String& message, const char* file, int line, bool fatal)
{
    if (passed)
    {
        // The runner exists only during a run, while the checkpoint counts in either case.
        if (insideRun)
            expect(true);
        ++checkpoints;
        return;
    }

    const auto located = locate(file, line, message);
    addRunnerFailure(located);
    if (fatal)
        throw TestFailureException(this, located);
    recordFailure(located);
}

void VqBaseTestCase::failTest(const juce::String& failureText)
{
    addRunnerFailure(failureText);
    throw TestFailureException(this, failureText);
}

void VqBaseTestCase::recordFailure(const juce::String& text)
{
    std::lock_guard<std::mutex> guard(failureLock);
    failures.add(text);
}

// Hands out the earliest failure and drops the rest under one lock, so another thread cannot add
// one between reading and clearing. Without a failure the argument stays as it was.
bool VqBaseTestCase::takeFirstFailure(juce::String& first)
{
    std::lock_guard<std::mutex> guard(failureLock);
    if (failures.isEmpty())
        return false;
    first = failures[0];
    failures.clear();
    return true;
}

void VqBaseTestCase::raiseAssertionFailure(const juce::String& text)
{
    // Only the thread that runs the test can be unwound to the test's end. An assertion on
    // another thread of the code under test is kept as a failure of the test instead:
    // an exception there would end the whole process.
    if (juce::Thread::getCurrentThreadId() != runningThread.load())
    {
        recordFailure(text);
        return;
    }
    addRunnerFailure(text);
    throw TestFailureException(this, text);
}

void VqBaseTestCase::runTest()
{
    // JUCE's runner calls this only after handing itself to the suite.
    insideRun = true;
    // Read once, so the whole suite runs under one enabler, which must stay alive until the suite
    // ends.
    auto* enabler = TestEnabler::getCurrent();
    // A disabled suite leaves before the notifications, so the listener hears neither its start
    // nor its end.
    if (enabler != nullptr && !enabler->isTestSuiteEnabled(*this))
        return;

    TestRunListener::notifyTestSuiteStarted(*this);
    for (const auto& test : tests)
    {
        if (enabler != nullptr && !enabler->isTestEnabled(*this, test.name))
            continue;
        runOneTest(test);
    }
    TestRunListener::notifyTestSuiteFinished(*this);
}

namespace
{
juce::String describeUnexpectedException(const char* what)
{
    return "Unexpected exception: " + juce::String(what != nullptr ? what : "of unknown type");
}
} // namespace

void VqBaseTestCase::runOneTest(const Test& test)
{
    auto& durations = TestDurationRegistry::getInstance();
    beginTest(test.name);
    durations.recordStart(getName(), test.name, TestDurationRegistry::now());
    TestRunListener::notifyTestStarted(*this, test.name);

    // Set before the set-up, because raiseAssertionFailure compares against it to choose between
    // throwing and recording.
    runningThread = juce::Thread::getCurrentThreadId();
    {
        std::lock_guard<std::mutex> guard(failureLock);
        // A failure left over from before this test must not count as its own.
        failures.clear();
    }

    bool failed = false;
    juce::String failure;
    const auto fail = [&](const juce::String& text)
    {
        failed = true;
        failure = text;
    };

    try
    {
        // When the set-up throws, the body is skipped, but the tear-down further down still runs.
        setUpWrapper();
        test.body();
        juce::String first;
        // A recorded failure is turned into the same exception as a fatal one, so both end in the
        // handler below. If the body throws, this lookup is skipped and the thrown text is the
        // outcome.
        if (takeFirstFailure(first))
            throw TestFailureException(this, first);
    }
    catch (const TestFailureException& e)
    {
        fail(e.getText());
    }
    catch (const std::exception& e)
    {
        fail(describeUnexpectedException(e.what()));
        addRunnerFailure(failure);
    }
    catch (...)
    {
        fail(describeUnexpectedException(nullptr));
        addRunnerFailure(failure);
    }

    // The tear-down runs exactly once, whatever happened before; what the body recorded
    // beyond its first failure is not the tear-down's.
    {
        std::lock_guard<std::mutex> guard(failureLock);
        failures.clear();
    }
    juce::String tearDownFailure;
    try
    {
        tearDownWrapper();
        juce::String first;
        if (takeFirstFailure(first))
            tearDownFailure = first;
    }
    catch (const TestFailureException& e)
    {
        tearDownFailure = e.getText();
    }
    catch (const std::exception& e)
    {
        tearDownFailure = describeUnexpectedException(e.what());
        addRunnerFailure(tearDownFailure);
    }
    catch (...)
    {
        tearDownFailure = describeUnexpectedException(nullptr);
        addRunnerFailure(tearDownFailure);
    }

    if (tearDownFailure.isNotEmpty())
    {
        // A body failing with A and a tear-down failing with B give the single text A (tearDown
        // failure: B), so the listener still gets one outcome for the test.
        if (failed)
            failure << " (tearDown failure: " << tearDownFailure << ")";
        else
            fail(tearDownFailure);
    }

    // With the id cleared, an assertion raised after the test is recorded rather than thrown to
    // where no handler would catch it.
    runningThread = nullptr;
    // The end is recorded before the listener is told, so a listener asking for the duration gets
    // the final one.
    durations.recordEnd(getName(), test.name, TestDurationRegistry::now());
    if (failed)
        TestRunListener::notifyTestFailed(*this, test.name, failure);
    else
        TestRunListener::notifyTestSucceeded(*this, test.name);
    checkpoints = 0;
}

void VqBaseTestCase::setUpWrapper()
{
    auto& registry = common::ServiceRegistry::getInstance();
    registry.pushScope();
    // Set right after the push, so a set-up that fails further down still has its scope popped.
    scopePushed = true;
    common::DiagnosticsSettings::getInstance();

    if (common::isContinuousIntegration())
    {
        registry.registerService<common::AssertionHandler>(common::AssertionHandler::serviceName,
                                                           new TestingAssertionHandler(), true);
        auto* handler = dynamic_cast<TestingAssertionHandler*>(
            registry.getService<common::AssertionHandler>(common::AssertionHandler::serviceName));
        checkOutcome(handler != nullptr, "Cannot install assertion handler", __FILE__, __LINE__);
        // The callback captures this suite, and the handler sits in the test's scope, so it goes
        // when that scope is popped.
        handler->setCallback([this](const juce::String& text) { raiseAssertionFailure(text); });
    }

    setUp();
}

void VqBaseTestCase::tearDownWrapper()
{
    // The scope goes even when tearDown fails, so the next test starts from the same registry.
    struct ScopePopper
    {
        VqBaseTestCase& owner;
        ~ScopePopper()
        {
            // The destructor runs on return and on exception alike; the flag keeps pops matched to
            // pushes, so nothing is popped when the set-up never got a scope.
            if (owner.scopePushed)
            {
                owner.scopePushed = false;
                common::ServiceRegistry::getInstance().popScope();
            }
        }
    } popper{*this};
    tearDown();
}
} // namespace testing
