/*
 * Runs the selected test suites from a command line and turns the outcome into an exit status. run
 * checks the options and the selected names first and leaves with badUsage before a test starts.
 * It then installs a CountingListener as the current listener, in front of the reporter chosen by
 * the environment, and judges the run by that count together with the runner's own results. The
 * key press comes last, after the summary.
 */
#include "vqtesting/ConsoleTestProgram.h"

#include "common/Environment.h"
#include "vqtesting/ConsoleReporter.h"
#include "vqtesting/Runner.h"
#include "vqtesting/TeamCityReporter.h"
#include "vqtesting/TestingModule.h"

#include <termios.h>
#include <unistd.h>

#include <memory>

namespace testing
{
namespace
{
// Passes every event on to the chosen reporter and counts the outcomes.
class CountingListener : public TestRunListener
{
public:
    explicit CountingListener(TestRunListener& target) : reporter(target) {}

    void testSuiteStarted(VqBaseTestCase& suite) override { reporter.testSuiteStarted(suite); }
    void testSuiteFinished(VqBaseTestCase& suite) override { reporter.testSuiteFinished(suite); }
    void testStarted(VqBaseTestCase& suite, const juce::String& testName) override
    {
        reporter.testStarted(suite, testName);
    }
    void testSucceeded(VqBaseTestCase& suite, const juce::String& testName) override
    {
        ++passed;
        reporter.testSucceeded(suite, testName);
    }
    void testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure) override
    {
        ++failed;
        reporter.testFailed(suite, testName, failure);
    }
    void logMessage(const juce::String& text) override { reporter.logMessage(text); }

    int passed = 0;
    int failed = 0;

private:
    // Not owned: the reporter must outlive this listener.
    TestRunListener& reporter;
};

// Input and output must both be terminals; in a pipe or on a build server, waiting for a key could
// hold up the run.
bool isInteractive()
{
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1 && !common::isContinuousIntegration() &&
           !ConsoleTestProgram::isTeamCityBuild();
}

// One key press, without waiting for the return key.
void waitForKey()
{
    termios saved{};
    const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal)
    {
        auto raw = saved;
        // Without ICANON a read returns before the end of the line, and without ECHO the key does
        // not appear on the screen.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // One byte is enough for read to return, and with VTIME at 0 no timer cuts the wait short.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char key = 0;
    [[maybe_unused]] const auto got = ::read(STDIN_FILENO, &key, 1);
    // The settings belong to the terminal rather than the process, so they would stay changed for
    // the shell afterwards.
    if (haveTerminal)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
} // namespace

bool ConsoleTestProgram::isTeamCityBuild()
{
    return common::getEnvironmentVariable("TEAMCITY_VERSION").isNotEmpty();
}

int ConsoleTestProgram::run(const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    initializeModule();

    Runner runner;
    // Failures are reported, not stopped at in a debugger.
    runner.setAssertOnFailure(false);
    juce::String error;
    if (!runner.readOptions(arguments, error))
    {
        err << error.toStdString() << "\n" << Runner::getUsageText().toStdString() << std::endl;
        return badUsage;
    }
    const auto unknown = runner.findUnknownSelections();
    if (!unknown.isEmpty())
    {
        for (const auto& name : unknown)
            err << "No test suite or test is named " << name.toStdString() << "\n";
        err << Runner::getUsageText().toStdString() << std::endl;
        return badUsage;
    }

    std::unique_ptr<TestRunListener> reporter;
    if (isTeamCityBuild())
        reporter = std::make_unique<TeamCityReporter>(out);
    else
        reporter = std::make_unique<ConsoleReporter>(out);
    CountingListener counter(*reporter);

    TestRunListener::setCurrent(&counter);
    runner.runSelectedTests();
    // The counter is a local object, so the current listener must not point to it after this
    // function returns.
    TestRunListener::setCurrent(nullptr);

    // Failures that JUCE's runner saw outside any reported test count as well.
    int runnerFailures = 0;
    for (int i = 0; i < runner.getNumResults(); ++i)
        runnerFailures += runner.getResult(i)->failures;

    // Either count alone fails the run. With no failed test counted but two runner failures, the
    // summary reports 1 failing test; with three counted it reports 3.
    const bool passed = counter.failed == 0 && runnerFailures == 0;
    if (passed)
        out << "\nAll tests passed" << std::endl;
    else
        out << "\n" << juce::jmax(counter.failed, 1) << " failing test(s)" << std::endl;

    if (isInteractive())
    {
        out << "Press any key" << std::endl;
        waitForKey();
    }
    return passed ? allPassed : testsFailed;
}
} // namespace testing
