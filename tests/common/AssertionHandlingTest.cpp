/*
 * Follows a failed VQ_ASSERT through the service registry to the registered handler, and pins down
 * when the default handler ends the process. Tests that register a handler open a service scope
 * first and keep the handler themselves, on the stack. The default handler is steered by the
 * VQ_CONTINUOUS_INTEGRATION variable and by a process-wide switch. Where an abort is expected, the
 * code runs in a death test, so only the child process dies.
 */
#include "common/AssertionHandler.h"
#include "common/CommonModule.h"
#include "common/DefaultAssertionHandler.h"
#include "common/DiagnosticsSettings.h"
#include "common/ServiceRegistry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
class RecordingHandler : public common::AssertionHandler
{
public:
    void handleAssertion(const juce::String& expression, const char* file, int line) override
    {
        ++calls;
        lastExpression = expression;
        lastFile = file;
        lastLine = line;
    }

    int calls = 0;
    juce::String lastExpression;
    juce::String lastFile;
    int lastLine = 0;
};

// Turns the assertion switch of the process-wide settings off for its lifetime.
class ScopedAssertionTermination
{
public:
    explicit ScopedAssertionTermination(bool enabled)
        : settings(common::DiagnosticsSettings::getInstance()), previous(settings.isAssertionTerminationEnabled())
    {
        settings.setAssertionTerminationEnabled(enabled);
    }
    ~ScopedAssertionTermination() { settings.setAssertionTerminationEnabled(previous); }

private:
    // Must stay declared before previous: members are initialised in declaration order, and
    // previous is read through this reference.
    common::DiagnosticsSettings& settings;
    bool previous;
};
} // namespace

TEST(AssertionHandling, FailedAssertionReachesTheRegisteredHandler)
{
    common::ScopedServiceScope scope;
    RecordingHandler handler;
    common::ServiceRegistry::getInstance().registerService<common::AssertionHandler>("common::AssertionHandler",
                                                                                     &handler, false);
    // Names the line of the check below, so the two statements must stay adjacent; a line put
    // between them breaks the lastLine comparison.
    const int line = __LINE__ + 1;
    VQ_ASSERT(1 + 1 == 3);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.lastExpression, "1 + 1 == 3");
    EXPECT_EQ(handler.lastFile, juce::String(__FILE__));
    EXPECT_EQ(handler.lastLine, line);
}

TEST(AssertionHandling, HoldingConditionCallsNothingAndIsEvaluatedOnce)
{
    common::ScopedServiceScope scope;
    RecordingHandler handler;
    common::ServiceRegistry::getInstance().registerService<common::AssertionHandler>("common::AssertionHandler",
                                                                                     &handler, false);
    int evaluations = 0;
    // The increment makes evaluation visible: this check sees 1 == 1 and holds, the next sees 2 ==
    // 1 and fails. A macro that evaluated its condition twice would push the counter past the
    // expected 1 and 2.
    VQ_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(handler.calls, 0);
    VQ_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(handler.calls, 1);
}

TEST(AssertionHandling, FailedAssertionWithoutAHandlerIsHarmless)
{
    common::ScopedServiceScope scope;
    common::ServiceRegistry::getInstance().registerService<common::AssertionHandler>("common::AssertionHandler",
                                                                                     nullptr, false);
    VQ_ASSERT(false);
    SUCCEED();
}

TEST(AssertionHandling, DefaultHandlerIgnoresAssertionsOutsideABuildServer)
{
    common::DefaultAssertionHandler handler;
    // The cast gives the list a single element type; a bare nullptr beside a string literal would
    // not deduce to one.
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", value);
        handler.handleAssertion("x", __FILE__, __LINE__);
    }
    // Getting here is the test, since an abort in the handler would have ended the process.
    SUCCEED();
}

TEST(AssertionHandling, DefaultHandlerIgnoresAssertionsWhenTheSwitchIsOff)
{
    // Set as in the death test below, so the switch alone accounts for the process surviving.
    testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", "1");
    ScopedAssertionTermination off(false);
    common::DefaultAssertionHandler().handleAssertion("x", __FILE__, __LINE__);
    SUCCEED();
}

TEST(AssertionHandlingDeathTest, DefaultHandlerEndsTheProcessOnABuildServer)
{
    // This style runs the test binary again for the child, so statements ahead of EXPECT_EXIT
    // execute there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", "1");
            common::DefaultAssertionHandler().handleAssertion("x", __FILE__, __LINE__);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

// The whole path: the module's handler, reached through the assertion check.
TEST(AssertionHandlingDeathTest, FailedCheckEndsTheProcessOnABuildServerThroughTheModulesHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(common::ServiceRegistry::getInstance().getDepth(), 0);
    // The module is initialised inside the child, before the check, so its handler is in place
    // there and the parent's registry stays untouched.
    EXPECT_EXIT(
        {
            testsupport::ScopedEnvironmentVariable ci("VQ_CONTINUOUS_INTEGRATION", "yes");
            common::initializeModule();
            VQ_ASSERT(false);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}
