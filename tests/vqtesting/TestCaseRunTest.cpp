// How a suite runs its tests: order, set-up and tear-down, failure texts, the enabler, the
// per-test service scope and what JUCE's runner is told.
#include "HarnessTestSupport.h"

#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"
#include "vqtesting/FakeObject.h"
#include "vqtesting/TestDurationRegistry.h"

#include <regex>
#include <stdexcept>

using harnesstest::RecordingListener;
using harnesstest::ScriptedSuite;

namespace
{
// No build server for these tests: an assertion must not change their outcome.
class CaseRun : public ::testing::Test
{
protected:
    // A fixture member, so it is in force from before each test body until after it; every TEST_F
    // gets a fresh fixture.
    testsupport::ScopedEnvironmentVariable noContinuousIntegration{"VQ_CONTINUOUS_INTEGRATION", nullptr};
};
} // namespace

// The number in brackets in a "succeeded" event is the count of passed checks of that test alone:
// 2 for the first and 1 for the second, not 3. The counter is back at 0 once the run is over.
TEST_F(CaseRun, ReportsTestsInOrderWithTheirCheckpoints)
{
    ScriptedSuite suite("Suite");
    suite.add("first",
              [](ScriptedSuite& s)
              {
                  VQ_CHECK_EQUAL_ON(s, 1 + 1, 2);
                  VQ_CHECK_ON(s, true);
              });
    suite.add("second", [](ScriptedSuite& s) { VQ_CHECK_ON(s, true); });
    RecordingListener listener;

    EXPECT_EQ(harnesstest::runSuites({&suite}, &listener), 0);

    EXPECT_EQ(listener.events,
              juce::StringArray({"suite started Suite", "started Suite.first", "succeeded Suite.first (2)",
                                 "started Suite.second", "succeeded Suite.second (1)", "suite finished Suite"}));
    EXPECT_EQ(suite.getCheckpointCount(), 0u);
    EXPECT_EQ(suite.setUpCalls, 2);
    EXPECT_EQ(suite.tearDownCalls, 2);
}

namespace
{
struct FailureCase
{
    const char* name;
    // May be empty, like tearDown; the hooks test this before the call, since calling an empty
    // std::function throws.
    std::function<void(ScriptedSuite&)> setUp;
    std::function<void(ScriptedSuite&)> body;
    std::function<void(ScriptedSuite&)> tearDown;
    // The text of the one testFailed.
    juce::String failure;
    // The value expected in reachedEnd. Bodies that finish with failTest set the flag just before
    // that call, so true means they got that far.
    bool bodyRunsToEnd;
};

const juce::String thisFile = __FILE__;

// A check's failure text in this file; the line number is compared as "Line N" (the exact
// number is the located text's own test).
juce::String located(const juce::String& message)
{
    return testing::VqBaseTestCase::locate(__FILE__, 0, message).replace(" Line 0: ", " Line N: ");
}

juce::String withoutLineNumbers(const juce::String& text)
{
    return juce::String(std::regex_replace(text.toStdString(), std::regex(" Line \\d+: "), " Line N: "));
}

// Lives outside failureCases because the test bodies run after that function has returned; a local
// captured by reference would be gone by then. It is reset before each case.
bool reachedEnd = false;

std::vector<FailureCase> failureCases()
{
    return {
        {"a fatal check ends the test at once",
         {},
         [](ScriptedSuite& s)
         {
             // The failed check throws, so the assignment after it is never reached and the flag
             // stays false.
             VQ_CHECK_ON(s, 1 == 2);
             reachedEnd = true;
         },
         {},
         located("Check failed: 1 == 2"),
         false},
        {"non-fatal failures let the test go on and the first one is reported",
         {},
         [](ScriptedSuite& s)
         {
             // Both expectations fail and the body still runs on; the reported text is that of
             // this first one, with the actual value 4 and the expected 5.
             VQ_EXPECT_EQUAL_ON(s, 2 + 2, 5);
             VQ_EXPECT_ON(s, false);
             reachedEnd = true;
         },
         {},
         located("2 + 2 is [4], expected [5]"),
         true},
        {"a failure and a failing tear-down are reported together",
         {},
         [](ScriptedSuite& s)
         {
             reachedEnd = true;
             // The text of the body comes first and that of the tear-down follows in brackets, all
             // in one failure.
             s.failTest("body failed");
         },
         [](ScriptedSuite& s) { s.failTest("tear-down failed"); },
         "body failed (tearDown failure: tear-down failed)",
         true},
        {"a passing test whose tear-down fails is reported failed, once",
         {},
         [](ScriptedSuite& s)
         {
             // A passed check must not lead to a "succeeded" event here: the outcome is settled
             // only after the tear-down.
             VQ_CHECK_ON(s, true);
             reachedEnd = true;
         },
         [](ScriptedSuite& s) { VQ_FAIL_ON(s, "fixture not released"); },
         located("fixture not released"),
         true},
        {"a non-fatal failure in tear-down fails a passing test",
         {},
         [](ScriptedSuite&) { reachedEnd = true; },
         [](ScriptedSuite& s) { VQ_EXPECT_ON(s, false); },
         located("Check failed: false"),
         true},
        {"a failing set-up fails the test without running it",
         [](ScriptedSuite& s) { s.failTest("no fixture"); },
         [](ScriptedSuite&) { reachedEnd = true; },
         {},
         "no fixture",
         false},
        {"a standard exception fails the test",
         {},
         [](ScriptedSuite&) { throw std::runtime_error("out of range"); },
         {},
         "Unexpected exception: out of range",
         false},
        {"an exception of any other type fails the test",
         {},
         [](ScriptedSuite&) { throw 42; },
         {},
         "Unexpected exception: of unknown type",
         false},
        {"a tear-down throwing a standard exception after a failure",
         {},
         [](ScriptedSuite& s)
         {
             reachedEnd = true;
             s.failTest("first");
         },
         [](ScriptedSuite&) { throw std::logic_error("broken"); },
         "first (tearDown failure: Unexpected exception: broken)",
         true},
    };
}
} // namespace

// Runs each case as test "t" followed by a harmless test "next", and compares the whole list of
// events. That shows three things at once: the failure is reported a single time, no success is
// reported beside it, and the next test starts with a clean state.
TEST_F(CaseRun, EveryWayOfFailingIsReportedOnceWithItsText)
{
    const auto cases = failureCases();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flag is shared by all cases, so a true left by one would hide a body that did not
        // run in the next.
        reachedEnd = false;
        ScriptedSuite suite("S");
        // The scripted set-up and tear-down act around the first test only.
        suite.onSetUp = [&c](ScriptedSuite& s)
        {
            // The counter is already 1 during the first set-up. "next" therefore runs without the
            // scripted failure, although it shares the suite and its hooks.
            if (s.setUpCalls == 1 && c.setUp)
                c.setUp(s);
        };
        suite.onTearDown = [&c](ScriptedSuite& s)
        {
            if (s.tearDownCalls == 1 && c.tearDown)
                c.tearDown(s);
        };
        suite.add("t", c.body);
        suite.add("next", [](ScriptedSuite& s) { VQ_CHECK_ON(s, true); });
        RecordingListener listener;

        const int runnerFailures = harnesstest::runSuites({&suite}, &listener);

        // The events are changed in place, before they are compared with texts that contain "Line
        // N".
        for (auto& event : listener.events)
            event = withoutLineNumbers(event);
        juce::StringArray expected;
        expected.add("suite started S");
        expected.add("started S.t");
        expected.add("failed S.t: " + c.failure);
        expected.add("started S.next");
        expected.add("succeeded S.next (1)");
        expected.add("suite finished S");
        EXPECT_EQ(listener.events, expected);
        EXPECT_EQ(reachedEnd, c.bodyRunsToEnd);
        // Two tests, two tear-downs. This also holds for the case whose set-up fails, so a
        // tear-down has to cope with a fixture that was never completed.
        EXPECT_EQ(suite.tearDownCalls, 2) << "the tear-down runs exactly once per test";
        // A lower bound, because a case such as the one with two non-fatal failures may count more
        // than once.
        EXPECT_GE(runnerFailures, 1) << "JUCE's runner counts the failure too";
    }
}

// Suites are disabled by name and tests as "suite.test". Both levels are covered: a suite that is
// left out entirely and a single test left out of a suite that runs.
TEST_F(CaseRun, TheEnablerChoosesSuitesAndTests)
{
    ScriptedSuite off("Off");
    bool offRan = false;
    off.add("t", [&](ScriptedSuite&) { offRan = true; });
    ScriptedSuite on("On");
    on.add("kept", [](ScriptedSuite&) {});
    // FAIL returns from the lambda only, but it records the failure with the surrounding test.
    on.add("skipped", [](ScriptedSuite&) { FAIL() << "a disabled test ran"; });
    harnesstest::ListEnabler enabler;
    enabler.disabledSuites.add("Off");
    enabler.disabledTests.add("On.skipped");
    RecordingListener listener;

    harnesstest::runSuites({&off, &on}, &listener, &enabler);

    EXPECT_FALSE(offRan);
    // Not even the set-up of a disabled suite is called.
    EXPECT_EQ(off.setUpCalls, 0);
    EXPECT_EQ(listener.events,
              juce::StringArray({"suite started On", "started On.kept", "succeeded On.kept (0)", "suite finished On"}))
        << "a disabled suite produces no listener call at all";
}

TEST_F(CaseRun, WithoutAnEnablerEverythingRuns)
{
    ScriptedSuite suite("All");
    suite.add("a", [](ScriptedSuite&) {});
    suite.add("b", [](ScriptedSuite&) {});
    RecordingListener listener;
    harnesstest::runSuites({&suite}, &listener, nullptr);
    // Two events for the suite, and a start and a success for each of the two tests.
    EXPECT_EQ(listener.events.size(), 6);
}

namespace
{
// A type of its own to register as a service, so the lookup cannot meet a service of the program.
class Marker
{
public:
    virtual ~Marker() = default;
};
} // namespace

TEST_F(CaseRun, EachTestHasAServiceScopeOfItsOwn)
{
    auto& registry = common::ServiceRegistry::getInstance();
    const int depthBefore = registry.getDepth();
    // -1 marks a hook or body that never ran, since the depths are later compared with depthBefore
    // + 1.
    int depthInSetUp = -1, depthInTest = -1, depthInTearDown = -1;
    // A deliberately non-null value that is never dereferenced. Were it null from the start, the
    // check at the end would pass even if the second test had not run.
    Marker* seenInSecond = reinterpret_cast<Marker*>(1);

    ScriptedSuite suite("Scopes");
    suite.onSetUp = [&](ScriptedSuite&) { depthInSetUp = registry.getDepth(); };
    suite.onTearDown = [&](ScriptedSuite&) { depthInTearDown = registry.getDepth(); };
    suite.add("registers",
              [&](ScriptedSuite& s)
              {
                  depthInTest = registry.getDepth();
                  registry.registerService<Marker>("harness::Marker", new Marker(), true);
                  // The test fails after registering, so the scope must also be removed on the way
                  // of a failure.
                  s.failTest("fails after registering");
              });
    suite.add("looks up", [&](ScriptedSuite&) { seenInSecond = registry.getService<Marker>("harness::Marker"); });
    RecordingListener listener;

    harnesstest::runSuites({&suite}, &listener);

    // The set-up, the body and the tear-down all see one scope more than before the run, so what a
    // set-up registers is still there in the tear-down.
    EXPECT_EQ(depthInSetUp, depthBefore + 1);
    EXPECT_EQ(depthInTest, depthBefore + 1);
    EXPECT_EQ(depthInTearDown, depthBefore + 1);
    EXPECT_EQ(seenInSecond, nullptr) << "a service of one test is gone in the next";
    EXPECT_EQ(registry.getDepth(), depthBefore);
}

TEST_F(CaseRun, TheScopeIsRemovedEvenWhenTheTearDownFails)
{
    auto& registry = common::ServiceRegistry::getInstance();
    const int depthBefore = registry.getDepth();
    ScriptedSuite suite("Scopes");
    // The exception leaves the tear-down itself, the last step that could keep the scope from
    // being removed.
    suite.onTearDown = [](ScriptedSuite&) { throw std::runtime_error("tear-down broke"); };
    suite.add("t", [](ScriptedSuite&) {});
    RecordingListener listener;
    harnesstest::runSuites({&suite}, &listener);
    EXPECT_EQ(registry.getDepth(), depthBefore);
    // The body passed, so the text of the tear-down stands alone, without the "(tearDown failure:
    // ...)" form used after an earlier failure.
    EXPECT_TRUE(listener.events.contains("failed Scopes.t: Unexpected exception: tear-down broke"));
}

TEST_F(CaseRun, DurationsAreRecordedForEveryTest)
{
    auto& durations = testing::TestDurationRegistry::getInstance();
    // The registry is shared by the whole process, so entries of earlier tests are removed first.
    durations.clear();
    ScriptedSuite suite("Timed");
    suite.add("passes", [](ScriptedSuite&) {});
    suite.add("fails", [](ScriptedSuite& s) { s.failTest("no"); });
    RecordingListener listener;

    harnesstest::runSuites({&suite}, &listener);

    // A test without an entry gives 0 and not an error.
    EXPECT_EQ(durations.getDuration("Never", "ran"), 0.0);
    durations.recordStart("Timed", "probe", 100.0);
    EXPECT_EQ(durations.getDuration("Timed", "probe"), 0.0) << "an entry without an end lasts nothing";
    // Start and end are given in milliseconds and the duration comes back in seconds: 102.5 -
    // 100.0 = 2.5 ms, which is 0.0025 s.
    durations.recordEnd("Timed", "probe", 102.5);
    EXPECT_DOUBLE_EQ(durations.getDuration("Timed", "probe"), 0.0025);
    for (const auto* name : {"passes", "fails"})
    {
        EXPECT_GE(durations.getDuration("Timed", name), 0.0);
        // A very generous limit for bodies that do almost nothing, so a slow machine does not fail
        // the test.
        EXPECT_LT(durations.getDuration("Timed", name), 60.0);
    }
}

TEST(CaseTexts, LocatedFailureTexts)
{
    EXPECT_EQ(testing::VqBaseTestCase::locate("/src/a.cpp", 12, "went wrong"), "/src/a.cpp Line 12: went wrong");
}

TEST(CaseTexts, FakeObjectTexts)
{
    const struct
    {
        juce::String actual;
        const char* expected;
    } cases[] = {
        {testing::FakeObject("unit").getFakeName(), "Fake:unit"},
        {testing::FakeObject::describeCall("open", "usb"), "Fake:open[usb]"},
        {testing::FakeObject::describeCall("set", 3, "gain"), "Fake:set[3][gain]"},
        {testing::FakeObject::describeCall("move", 1, 2, 3), "Fake:move[1][2][3]"},
        {testing::FakeObject::describeCall("write", juce::String("a"), 'b', 2.5, -1), "Fake:write[a][b][2.5][-1]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// Calls the checks directly, with no runner or listener around them. A passed check is counted and
// a failed fatal one throws, with its text and its suite in the exception.
TEST(CaseTexts, ChecksOutsideARunOnlyCountOrThrow)
{
    ScriptedSuite suite("Idle");
    // Declared outside the try block because the handler further down reads it.
    juce::String expectedText;
    suite.checkOutcome(true, "ok", "f.cpp", 1);
    EXPECT_EQ(suite.getCheckpointCount(), 1u);
    try
    {
        suite.checkOutcome(false, "bad", "f.cpp", 2);
        // Reached only when nothing was thrown. ADD_FAILURE does not leave the function, so the
        // rest of the test still runs.
        ADD_FAILURE() << "a failed fatal check throws";
    }
    catch (const testing::VqBaseTestCase::TestFailureException& e)
    {
        EXPECT_EQ(e.getText(), "f.cpp Line 2: bad");
        EXPECT_EQ(e.getTestCase(), &suite);
    }
    // The checks locate their failure at the line they stand on.
    try
    {
        // The check stands two lines below this one; a line inserted between them, even a comment,
        // means changing the 2.
        const int line = __LINE__ + 2;
        // The macro puts the text of its condition into the message, so this string must match the
        // condition as written in the check.
        expectedText = testing::VqBaseTestCase::locate(__FILE__, line, "Check failed: 2 < 1");
        VQ_CHECK_ON(suite, 2 < 1);
        ADD_FAILURE() << "a failed check throws";
    }
    catch (const testing::VqBaseTestCase::TestFailureException& e)
    {
        EXPECT_EQ(e.getText(), expectedText);
    }
}
