// On a build server an assertion raised by the code under test fails the running test;
// elsewhere the common library's handler stays in force and the test goes on.
#include "HarnessTestSupport.h"

#include "common/AssertionHandler.h"
#include "common/ServiceRegistry.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "vqtesting/TestingAssertionHandler.h"

#include <thread>

using harnesstest::RecordingListener;
using harnesstest::ScriptedSuite;

namespace
{
// The handler that tells whether a test's own handler is the one found.
bool testingHandlerInstalled()
{
    // The cast gives null both for another kind of handler and for no handler at all, so either
    // case counts as not installed.
    return dynamic_cast<testing::TestingAssertionHandler*>(
               common::ServiceRegistry::getInstance().getService<common::AssertionHandler>(
                   common::AssertionHandler::serviceName)) != nullptr;
}

struct Observed
{
    // No test expects 99, so if the body never runs, the comparison with 0 or 1 fails instead of
    // passing by chance.
    juce::uint64 checkpointsAtStart = 99;
    bool handlerInstalled = false;
    bool pastTheAssertion = false;
};

// A suite with one test that raises an assertion through VQ_ASSERT.
juce::StringArray runAssertingTest(Observed& observed, int& assertionLine)
{
    ScriptedSuite suite("Asserting");
    suite.add("asserts",
              [&](ScriptedSuite& s)
              {
                  observed.checkpointsAtStart = s.getCheckpointCount();
                  observed.handlerInstalled = testingHandlerInstalled();
                  // The assertion has to stay on the very next line. A line put between them would
                  // make the expected file and line text wrong.
                  assertionLine = __LINE__ + 1;
                  VQ_ASSERT(1 == 2);
                  // Reached only when the assertion returns; a handler that ends the test at the
                  // assertion leaves the flag false.
                  observed.pastTheAssertion = true;
              });
    RecordingListener listener;
    testsupport::LogCapture quiet; // the assertion's log line
    // The test body runs inside this call and fills observed and assertionLine by reference, so
    // callers must build expected texts from the line afterwards.
    harnesstest::runSuites({&suite}, &listener);
    return listener.events;
}
} // namespace

TEST(AssertionHandling, OffABuildServerAnAssertionDoesNotFailTheTest)
{
    // A variable that is set but empty counts as not being on a build server, the same as one that
    // is not set. The cast gives both list elements one type.
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        SCOPED_TRACE(value == nullptr ? "not set" : "empty");
        testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", value);
        Observed observed;
        int line = 0;
        const auto events = runAssertingTest(observed, line);
        EXPECT_TRUE(events.contains("succeeded Asserting.asserts (0)")) << events.joinIntoString("\n");
        EXPECT_EQ(observed.checkpointsAtStart, 0u);
        EXPECT_FALSE(observed.handlerInstalled);
        EXPECT_TRUE(observed.pastTheAssertion);
    }
}

TEST(AssertionHandling, OnABuildServerAnAssertionFailsTheTestAtTheAssertion)
{
    testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", "1");
    Observed observed;
    int line = 0;
    const auto events = runAssertingTest(observed, line);

    // The text is the condition followed by file and line in brackets, for example 1 ==
    // 2(path@685).
    const auto expected =
        "failed Asserting.asserts: ASSERTION: 1 == 2(" + juce::String(__FILE__) + "@" + juce::String(line) + ")";
    EXPECT_TRUE(events.contains(expected)) << events.joinIntoString("\n");
    EXPECT_EQ(observed.checkpointsAtStart, 1u) << "installing the handler is the test's first checkpoint";
    EXPECT_TRUE(observed.handlerInstalled);
    EXPECT_FALSE(observed.pastTheAssertion);
    // Asked after the run, when the handler that the test itself saw must be gone from the
    // registry.
    EXPECT_FALSE(testingHandlerInstalled()) << "the handler goes with the test's scope";
}

TEST(AssertionHandling, AnAssertionOnAnotherThreadFailsTheTestWithoutEndingTheProcess)
{
    testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", "1");
    bool threadFinished = false;
    bool testWentOn = false;
    ScriptedSuite suite("Threads");
    suite.add("asserts elsewhere",
              [&](ScriptedSuite&)
              {
                  // An exception that leaves a thread's function ends the process, so off the
                  // test's own thread the failure has to be recorded and the assertion has to
                  // return. Both flags being true shows that the worker and the test body ran to
                  // their ends.
                  std::thread worker(
                      [&]
                      {
                          VQ_ASSERT(false);
                          threadFinished = true;
                      });
                  // The worker must be done before the body returns, so that its failure falls
                  // within this test and the flags can be read without a lock.
                  worker.join();
                  testWentOn = true;
              });
    RecordingListener listener;
    testsupport::LogCapture quiet;
    harnesstest::runSuites({&suite}, &listener);

    EXPECT_TRUE(threadFinished);
    EXPECT_TRUE(testWentOn);
    ASSERT_EQ(listener.events.size(), 4);
    // Only the beginning is compared, as the source path and line follow the bracket.
    EXPECT_TRUE(listener.events[2].startsWith("failed Threads.asserts elsewhere: ASSERTION: false("))
        << listener.events[2];
}

TEST(AssertionHandling, TheHandlerDescribesTheAssertionForItsCallback)
{
    testing::TestingAssertionHandler handler;
    handler.handleAssertion("x > 0", "a.cpp", 7); // no callback yet: nothing happens
    juce::String received;
    handler.setCallback([&](const juce::String& text) { received = text; });
    handler.handleAssertion("x > 0", "a.cpp", 7);
    EXPECT_EQ(received, "ASSERTION: x > 0(a.cpp@7)");
    // A null file name is allowed and leaves its place empty, while the @ and the line number
    // stay.
    handler.handleAssertion("y", nullptr, 0);
    EXPECT_EQ(received, "ASSERTION: y(@0)");
}
