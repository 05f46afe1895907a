// The model behind the runner window: enabled flags, the enabler it is during a run, and
// the outcome and standard output it keeps for every test.
#include "HarnessTestSupport.h"

#include "common/ProgressBar.h"
#include "support/TestSupport.h"
#include "vqtesting/TestCaseModel.h"

#include <iostream>
#include <regex>
#include <stdexcept>

using harnesstest::ScriptedSuite;
using State = testing::TestCaseModel::TestState;

namespace
{
// Counts how often the bar reports progress, to compare with the step it has reached.
class CountingBar : public common::ProgressBar
{
public:
    int progressCalls = 0;

protected:
    void progressed() override { ++progressCalls; }
};

// Two suites: "Writers" whose tests write to the standard output and end in different ways,
// and "Quiet" with one passing test.
struct SampleSuites
{
    // Both suites are already built from their default initialisers when this body runs, so tests
    // can be added to them here.
    SampleSuites()
    {
        writers.add("passes",
                    [](ScriptedSuite& s)
                    {
                        std::cout << "alpha" << std::endl;
                        // Two checks, which the captured output must later show as "2 checkpoints
                        // validated".
                        VQ_CHECK_ON(s, true);
                        VQ_CHECK_ON(s, true);
                    });
        writers.add("fails",
                    [](ScriptedSuite& s)
                    {
                        std::cout << "beta" << std::endl;
                        s.failTest("beta went wrong");
                    });
        writers.add("throws",
                    [](ScriptedSuite&)
                    {
                        std::cout << "gamma" << std::endl;
                        throw std::runtime_error("gamma threw");
                    });
        // The body itself passes; the failure comes from the tear-down hook below.
        writers.add("fails in tear-down", [](ScriptedSuite&) { std::cout << "delta" << std::endl; });
        writers.onTearDown = [](ScriptedSuite& s)
        {
            // Tests run in the order they were added, so the fourth tear-down is the one of "fails
            // in tear-down". Adding or moving a test ahead of it means changing this number.
            if (s.tearDownCalls == 4)
            {
                std::cout << "delta's tear-down" << std::endl;
                s.failTest("delta's fixture stuck");
            }
        };
        quiet.add("only", [](ScriptedSuite&) {});
    }

    ScriptedSuite writers{"Writers"};
    ScriptedSuite quiet{"Quiet"};
};

// The suites are complete before the model takes them up.
struct ModelFixture : SampleSuites
{
    // Runs what is enabled at the moment of the call. The results are reset first, so that a test
    // left out of this run does not keep the outcome of an earlier one.
    void run()
    {
        model.resetResults();
        // The model is passed twice because it both records the results and decides which tests
        // run. The object needs a name: a temporary would be destroyed before runTests.
        harnesstest::ScopedRun scoped(&model, &model);
        harnesstest::QuietRunner runner;
        juce::Array<juce::UnitTest*> suites;
        // Suites without an enabled test are not even handed to the runner, which givenToRunner
        // makes visible to the tests.
        for (auto* suite : model.getSuites())
            if (model.isTestSuiteEnabled(*suite))
                suites.add(suite);
        runner.runTests(suites);
    }

    // The result of findTestState is dereferenced unchecked, so name must be a test of that suite.
    // The reference leads into the model, and changing enabled through it changes the next run.
    State& state(ScriptedSuite& suite, const char* name) { return *model.findTestState(suite, name); }

    // As a member of the derived struct, the model is destroyed before the suites whose addresses
    // it was given.
    testing::TestCaseModel model{{&writers, &quiet}};
};

// "Last run start:" with the local time in ISO 8601 (milliseconds and offset), then the
// beginning marker, then what the test wrote.
std::string capturedStart(const std::string& written)
{
    // The result is a regular expression, and so is written: special characters in it must be
    // escaped by the caller. The time is matched by shape alone, with Z or an offset such as
    // +02:00.
    return std::string("^Last run start:\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)\\n"
                       "\\*{13} BEGINNING OF TEST MESSAGES \\*{13}\\n" +
                       written);
}
} // namespace

TEST(TestCaseModel, HoldsEveryTestOfItsSuitesEnabled)
{
    ModelFixture f;
    EXPECT_EQ(f.model.getSuites(), (std::vector<testing::VqBaseTestCase*>{&f.writers, &f.quiet}));
    ASSERT_EQ(f.model.getTestStates(f.writers).size(), 4u);
    // States keep the order in which the tests were added, so index 2 is the third one.
    EXPECT_EQ(f.model.getTestStates(f.writers)[2].name, "throws");
    EXPECT_EQ(f.model.getTestStates(f.writers)[2].suite, &f.writers);
    // Four tests in Writers and one in Quiet.
    EXPECT_EQ(f.model.countEnabledTests(), 5);

    f.model.disableAll();
    EXPECT_EQ(f.model.countEnabledTests(), 0);
    EXPECT_FALSE(f.model.isTestSuiteEnabled(f.writers));
    // One enabled test is enough for its suite to count as enabled.
    f.state(f.writers, "fails").enabled = true;
    EXPECT_TRUE(f.model.isTestSuiteEnabled(f.writers));
    EXPECT_TRUE(f.model.isTestEnabled(f.writers, "fails"));
    EXPECT_FALSE(f.model.isTestEnabled(f.writers, "passes"));
    EXPECT_FALSE(f.model.isTestSuiteEnabled(f.quiet));
    f.model.enableAll();
    EXPECT_EQ(f.model.countEnabledTests(), 5);

    // The model must answer for suites and tests it has never seen without failing: disabled, and
    // an empty list of states.
    ScriptedSuite stranger("Stranger");
    stranger.add("only", [](ScriptedSuite&) {});
    EXPECT_FALSE(f.model.isTestSuiteEnabled(stranger)) << "a suite the model does not hold counts as disabled";
    EXPECT_FALSE(f.model.isTestEnabled(stranger, "only"));
    EXPECT_FALSE(f.model.isTestEnabled(f.writers, "no such test"));
    EXPECT_TRUE(f.model.getTestStates(stranger).empty());
}

TEST(TestCaseModel, RecordsOutcomesAndCapturedOutputOfEveryTest)
{
    ModelFixture f;
    // The stream buffer is remembered before the run, because the model swaps it while it
    // captures.
    auto* const standardOutput = std::cout.rdbuf();
    f.run();
    EXPECT_EQ(std::cout.rdbuf(), standardOutput) << "the standard output is given back after the run";

    const auto& passes = f.state(f.writers, "passes");
    EXPECT_TRUE(passes.run);
    EXPECT_TRUE(passes.passed);
    EXPECT_EQ(passes.result, "Good job, no error !");
    EXPECT_TRUE(std::regex_search(passes.output.toStdString(),
                                  std::regex(capturedStart("alpha\\n") +
                                             "\\*{16} END OF TEST MESSAGES \\*{16}\\nTest run in \\d+ms\\n"
                                             "2 checkpoints validated$")))
        << passes.output;

    // written is spliced into a regular expression, while result is compared literally.
    const struct
    {
        const char* test;
        const char* written;
        const char* result;
    } failed[] = {
        {"fails", "beta\\n", "beta went wrong"},
        {"throws", "gamma\\n", "Unexpected exception: gamma threw"},
        {"fails in tear-down", "delta\\ndelta's tear-down\\n", "delta's fixture stuck"},
    };
    for (const auto& c : failed)
    {
        SCOPED_TRACE(c.test);
        const auto& state = f.state(f.writers, c.test);
        EXPECT_TRUE(state.run);
        EXPECT_FALSE(state.passed);
        EXPECT_EQ(state.result, c.result);
        // The captured text already ends with a line break, so the extra one leaves an empty line
        // before the failure line. A failed test has no end marker and no checkpoint count.
        EXPECT_TRUE(std::regex_search(state.output.toStdString(),
                                      std::regex(capturedStart(c.written) + "\\nTest failed after \\d+ms$")))
            << state.output;
        EXPECT_FALSE(state.output.contains("END OF TEST MESSAGES"));
    }
    // Three failures in the suite before it do not keep Quiet from running.
    EXPECT_TRUE(f.state(f.quiet, "only").passed);
}

TEST(TestCaseModel, DisabledTestsDoNotRunAndResultsAreResetPerRun)
{
    ModelFixture f;
    f.run();
    // Without a first run that really took place, the later check that run is false would prove
    // nothing about the reset.
    ASSERT_TRUE(f.state(f.quiet, "only").run);

    f.model.disableAll();
    f.state(f.writers, "passes").enabled = true;
    // Set during the first run, so it has to be cleared by hand to show what the second run does.
    f.quiet.givenToRunner = false;
    f.run();
    EXPECT_TRUE(f.state(f.writers, "passes").run);
    for (const auto* name : {"fails", "throws", "fails in tear-down"})
    {
        const auto& state = f.state(f.writers, name);
        EXPECT_FALSE(state.run) << name;
        EXPECT_TRUE(state.output.isEmpty() && state.result.isEmpty()) << name;
    }
    EXPECT_FALSE(f.state(f.quiet, "only").run);
    EXPECT_FALSE(f.quiet.givenToRunner);
}

TEST(TestCaseModel, StepsTheProgressBarOncePerTest)
{
    ModelFixture f;
    CountingBar bar;
    f.model.setProgressBar(&bar);
    f.run();
    // bar is declared after f and so is destroyed first; detaching it keeps the model from holding
    // a pointer to a dead bar.
    f.model.setProgressBar(nullptr);
    // Failed tests count as steps too: four from Writers and one from Quiet.
    EXPECT_EQ(bar.getCurrentStep(), 5);
    EXPECT_EQ(bar.progressCalls, 5) << "on the bar's own thread the step is shown at once";
}

TEST(TestCaseModel, LogLinesGoIntoTheRunningTestsOutput)
{
    ScriptedSuite suite("Logging");
    suite.add("logs", [&](ScriptedSuite&) { testing::TestRunListener::notifyLogMessage("a runner line"); });
    testing::TestCaseModel model({&suite});
    harnesstest::runSuites({&suite}, &model, &model);
    // The line must stand directly after the marker, with nothing put in front of it.
    EXPECT_TRUE(model.findTestState(suite, "logs")
                    ->output.contains(juce::String(testing::TestCaseModel::beginMarker) + "\na runner line\n"));
    // No test is running here, so the call just has to return normally.
    model.logMessage("between runs: nowhere to go, no harm");
}

TEST(TestCaseModel, GivesTheStandardOutputBackWhenDestroyedDuringACapture)
{
    auto* const standardOutput = std::cout.rdbuf();
    ScriptedSuite suite("Abandoned");
    suite.add("t", [](ScriptedSuite&) {});
    {
        testing::TestCaseModel model({&suite});
        // Called directly and without a matching end, so the capture is still active when the
        // block closes and destroys the model.
        model.testStarted(suite, "t");
        EXPECT_NE(std::cout.rdbuf(), standardOutput);
        // A second start without an end still saves the real stream, not the capture.
        model.testStarted(suite, "t");
    }
    EXPECT_EQ(std::cout.rdbuf(), standardOutput);
}
