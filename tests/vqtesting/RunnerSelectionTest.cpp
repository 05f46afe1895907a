// The console runner's selection of suites and tests, its options and its log lines.
#include "HarnessTestSupport.h"

#include "vqtesting/Runner.h"

using harnesstest::RecordingListener;
using harnesstest::ScriptedSuite;

namespace
{
// Three suites: A (t, u), B (t, v), C (w); each test records "suite.test" when it runs.
struct ThreeSuites
{
    // A juce::UnitTest enters JUCE's global list when it is constructed and leaves it when
    // destroyed. The tests below therefore only keep a ThreeSuites alive and never hand its suites
    // to the runner. The test bodies hold a pointer to this object, so it must not be copied or
    // moved.
    ThreeSuites()
    {
        addTest(a, "t");
        addTest(a, "u");
        addTest(b, "t");
        addTest(b, "v");
        addTest(c, "w");
    }

    void addTest(ScriptedSuite& suite, const juce::String& name)
    {
        // The name is captured by value because the parameter refers to a temporary that is gone
        // long before the test runs.
        suite.add(name, [this, name](ScriptedSuite& s) { ran.add(s.getName() + "." + name); });
    }

    ScriptedSuite a{"A"}, b{"B"}, c{"C"};
    juce::StringArray ran;
};
} // namespace

// As soon as one test name is given, suite names no longer restrict anything: "--testSuite A
// --test t" runs B.t as well. Tests run in suite order, not in the order of the arguments, so
// "--test w --test u" gives "A.u C.w".
TEST(RunnerSelection, TestNamesWinOverSuiteNames)
{
    const struct
    {
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"", "A.t A.u B.t B.v C.w"},
        {"--testSuite A", "A.t A.u"},
        {"--testSuite A --testSuite C", "A.t A.u C.w"},
        {"--testSuite A --test t", "A.t B.t"},
        {"--test v", "B.v"},
        {"--test w --test u --testSuite B", "A.u C.w"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // Suites and runner are new in each pass, because both the record of tests that ran and
        // the selections add up.
        ThreeSuites suites;
        testing::Runner runner;
        runner.setAssertOnFailure(false);
        juce::String error;
        // An empty argument string yields no tokens, hence no selection, and then everything runs.
        ASSERT_TRUE(runner.readOptions(juce::StringArray::fromTokens(c.arguments, false), error)) << error;
        RecordingListener listener;
        testing::TestRunListener::setCurrent(&listener);
        runner.runSelectedTests();
        // The listener is a local variable, so it must not stay current beyond this pass.
        testing::TestRunListener::setCurrent(nullptr);
        EXPECT_EQ(suites.ran.joinIntoString(" "), c.expected);
        EXPECT_EQ(testing::TestEnabler::getCurrent(), nullptr);
    }
}

// The argument after an option is taken as its value even if it looks like an option: "--test
// --testSuite" selects a test called "--testSuite". An option at the very end has no value and is
// an error.
TEST(RunnerSelection, ReadsOptionsAndNamesWhatIsWrong)
{
    const struct
    {
        juce::StringArray arguments;
        bool ok;
        const char* error;
    } cases[] = {
        {{"--testSuite", "Suite with spaces"}, true, ""},
        {{"--test", "--testSuite"}, true, ""},
        {{"--testSuite"}, false, "Invalid usage of --testSuite option"},
        {{"--test", "a", "--test"}, false, "Invalid usage of --test option"},
        {{"--tests", "a"}, false, "--tests is not a valid option"},
        {{"plain"}, false, "plain is not a valid option"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        testing::Runner runner;
        // The marker text shows that a successful call empties the error instead of leaving it
        // alone.
        juce::String error = "untouched";
        EXPECT_EQ(runner.readOptions(c.arguments, error), c.ok);
        EXPECT_EQ(error, c.error);
    }
}

// "A" and "v" exist and are not reported. The result lists unknown suites before unknown tests.
TEST(RunnerSelection, NamesSelectionsThatMatchNothing)
{
    ThreeSuites suites;
    testing::Runner runner;
    runner.addTestSuite("A");
    runner.addTestSuite("Z");
    runner.addTest("v");
    runner.addTest("x");
    EXPECT_EQ(runner.findUnknownSelections(), juce::StringArray("Z", "x"));
}

TEST(RunnerSelection, UsageText)
{
    EXPECT_EQ(testing::Runner::getUsageText(),
              "Usage :\n   --testSuite <test suite name> : add the given test suite\n"
              "   --test <test name> : add the given test. (If used, --testSuite is ignored)");
}

TEST(RunnerSelection, JuceLogLinesReachTheCurrentListener)
{
    ThreeSuites suites;
    testing::Runner runner;
    runner.setAssertOnFailure(false);
    runner.addTestSuite("C");
    // The argument makes the listener keep log lines, which it otherwise drops.
    RecordingListener listener(true);
    testing::TestRunListener::setCurrent(&listener);
    runner.runSelectedTests();
    testing::TestRunListener::setCurrent(nullptr);
    EXPECT_TRUE(listener.events.contains("log: Starting tests in: C / w...")) << listener.events.joinIntoString("\n");

    // Without a listener the lines are dropped.
    runner.runSelectedTests();
}

// A runner that is still the current enabler must unset itself when destroyed, or the pointer
// would dangle. The second half checks that it does so only for itself.
TEST(RunnerSelection, DestroyingTheRunnerClearsItAsCurrentEnabler)
{
    harnesstest::ListEnabler other;
    {
        testing::Runner runner;
        testing::TestEnabler::setCurrent(&runner);
    }
    EXPECT_EQ(testing::TestEnabler::getCurrent(), nullptr);
    testing::TestEnabler::setCurrent(&other);
    {
        testing::Runner runner;
    }
    EXPECT_EQ(testing::TestEnabler::getCurrent(), &other) << "another enabler stays";
    testing::TestEnabler::setCurrent(nullptr);
}
