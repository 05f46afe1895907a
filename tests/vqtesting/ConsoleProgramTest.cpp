// The console runner program with the harness's sample suites, run as the build server runs
// it: its service messages must satisfy an independent reading of the format, carry the
// sample suites' outcomes, and its exit status must say whether everything passed.
#include "HarnessTestSupport.h"
#include "ServiceMessageReader.h"

#include "support/TestSupport.h"

#include <map>

namespace
{
struct ProgramRun
{
    // Stays -1 when the program could not be started or had to be killed. The tests expect 0, 1 or
    // 2, so such a run fails their first check of the status.
    int exitCode = -1;
    juce::String out;
    juce::String err;
};

// Runs the console runner with the given arguments; TEAMCITY_VERSION and
// VQ_CONTINUOUS_INTEGRATION are set only when given.
ProgramRun runConsoleRunner(const juce::StringArray& arguments, bool teamCity, bool continuousIntegration)
{
    testsupport::TempFolder folder;
    const auto outFile = folder.file("out.txt");
    const auto errFile = folder.file("err.txt");
    // Inherited values are removed first, so the outcome is the same when these tests run on a
    // build server themselves. The order matters: env takes its options, then the assignments,
    // then the command to run.
    juce::StringArray command{"env", "-u", "TEAMCITY_VERSION", "-u", "VQ_CONTINUOUS_INTEGRATION"};
    if (teamCity)
        command.add("TEAMCITY_VERSION=2023.11");
    if (continuousIntegration)
        command.add("VQ_CONTINUOUS_INTEGRATION=1");
    command.add("OUT_FILE=" + outFile.getFullPathName());
    command.add("ERR_FILE=" + errFile.getFullPathName());
    // The shell only sets up the redirections. The runner's path arrives as $0 and the arguments
    // as $@, so names with blanks, quotes or brackets pass unchanged. With exec the runner takes
    // the shell's place, so the exit status and a kill concern the runner itself, and the empty
    // standard input keeps it from waiting for a user.
    command.addArray(
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$OUT_FILE\" 2>\"$ERR_FILE\" </dev/null", VQ_HARNESS_CONSOLE_RUNNER});
    command.addArray(arguments);

    ProgramRun run;
    juce::ChildProcess process;
    // The flags of 0 ask for no pipes; the output goes to the files, so a full pipe that nobody
    // reads cannot stall the program.
    if (!process.start(command, 0))
        return run;
    if (!process.waitForProcessToFinish(120000))
    {
        // After two minutes the program is stopped and the run returned with status -1 and no
        // output.
        process.kill();
        return run;
    }
    run.exitCode = static_cast<int>(process.getExitCode());
    // Both files are loaded into strings here, because the folder that holds them lasts only as
    // long as this function.
    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    return run;
}

// A sanitizer report in the program fails the test whatever the exit status says.
void expectNoSanitizerReport(const ProgramRun& run)
{
    EXPECT_FALSE(run.err.contains("Sanitizer") || run.err.contains("runtime error")) << run.err;
}

struct TestOutcome
{
    juce::String suite;
    // Counted and not just flagged, so that a failure reported twice for one test is noticed; the
    // text kept is that of the last one.
    int failures = 0;
    juce::String failure;
    bool finished = false;
    juce::String finishMessage;
    bool hasDuration = false;
};

// The outcome of every test by its name ("suite.test"), from the messages of a run.
std::map<juce::String, TestOutcome> outcomesOf(const harnesstest::ServiceMessageReader& reader,
                                               juce::StringArray& suiteOrder)
{
    std::map<juce::String, TestOutcome> outcomes;
    juce::String currentSuite;
    for (const auto& m : reader.getMessages())
    {
        const auto name = m.get("name");
        if (m.name == "testSuiteStarted")
        {
            // The start of a test is assigned to the suite started last, so the result relies on
            // the messages being in their original order.
            currentSuite = name;
            suiteOrder.add(name);
        }
        else if (m.name == "testStarted")
            outcomes[name].suite = currentSuite;
        else if (m.name == "testFailed")
        {
            // A failure without a start message still creates an entry, which raises the number of
            // outcomes and has no suite.
            ++outcomes[name].failures;
            outcomes[name].failure = m.get("message");
        }
        else if (m.name == "testFinished")
        {
            outcomes[name].finished = true;
            outcomes[name].finishMessage = m.get("message");
            outcomes[name].hasDuration = m.has("duration");
        }
    }
    return outcomes;
}

const juce::String arithmetic = "Harness samples: arithmetic";
const juce::String output = "Harness samples: standard output";
const juce::String failures = "Harness samples: failures";
// The name holds quotes, brackets and a bar, characters that have to be escaped in service
// messages, so reading it back unchanged tests the escaping.
const juce::String quoted = "Harness samples: 'quoted' [bracketed] | named";

// Gives the names in the order the tests started, so a comparison also checks the order of the
// run.
juce::StringArray startedTests(const harnesstest::ServiceMessageReader& reader)
{
    juce::StringArray names;
    for (const auto& m : reader.getMessages())
        if (m.name == "testStarted")
            names.add(m.get("name"));
    return names;
}
} // namespace

TEST(ConsoleProgram, BuildServerRunOfTheSampleSuites)
{
    const auto run = runConsoleRunner({}, true, true);
    expectNoSanitizerReport(run);
    EXPECT_EQ(run.exitCode, 1) << "failing tests make the run fail";

    harnesstest::ServiceMessageReader reader;
    ASSERT_TRUE(reader.readStream(run.out)) << reader.getError() << "\n" << run.out;
    juce::StringArray suites;
    const auto outcomes = outcomesOf(reader, suites);
    EXPECT_EQ(suites, juce::StringArray(arithmetic, output, failures, quoted));
    // Eight passing and six failing tests, all of them listed below.
    EXPECT_EQ(outcomes.size(), 14u);

    // Passing tests: their checkpoints (on a build server, installing the assertion handler
    // is one more) and no failure.
    const std::map<juce::String, int> passing = {
        {arithmetic + ".addition", 4},
        {arithmetic + ".mean of three values", 3},
        {arithmetic + ".text comparison", 3},
        {arithmetic + ".fake object texts", 3},
        {output + ".prints a greeting", 2},
        {output + ".prints a table", 2},
        {failures + ".passes between failures", 2},
        {quoted + ".it's [fine] | really", 2},
    };
    for (const auto& [name, checkpoints] : passing)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(outcomes.count(name), 1u);
        const auto& outcome = outcomes.at(name);
        EXPECT_EQ(outcome.failures, 0);
        // The addition test makes 3 checkpoints of its own and the handler's installation adds 1,
        // so its message is (4 checkpoints).
        EXPECT_EQ(outcome.finishMessage, "(" + juce::String(checkpoints) + " checkpoints)");
        // The suite comes from the messages around the test and the prefix from its name; the two
        // have to agree.
        EXPECT_TRUE(name.startsWith(outcome.suite + "."));
    }

    // Failing tests: one testFailed each with the whole text, then a testFinished.
    const struct
    {
        const char* test;
        // Start and end are compared separately because the part between them is not fixed: an
        // assertion's text has the path of the source file between its condition and
        // SampleCode.cpp@11.
        juce::String start, end;
    } failing[] = {
        {"fails with every escaped character", "",
         juce::String::fromUTF8(": it's | broken\nsecond line\r[cell] \xc2\x85 \xe2\x80\xa8 \xe2\x80\xa9 end")},
        {"records two failures and goes on", "", ": mean({1.0, 2.0}) is [1.5], expected [2]"},
        {"fails and then fails in tear-down", "", ": mean({1.0, 1.0}) is [1], expected [2] (tearDown failure: "},
        {"passes but fails in tear-down", "", ": tear-down could not release the fixture"},
        {"raises an assertion", "ASSERTION: !values.empty()(", "SampleCode.cpp@11)"},
        {"throws an unexpected exception", "Unexpected exception: the fixture file is missing", ""},
    };
    for (const auto& f : failing)
    {
        const auto name = failures + "." + f.test;
        SCOPED_TRACE(name);
        ASSERT_EQ(outcomes.count(name), 1u);
        const auto& outcome = outcomes.at(name);
        // A test that fails in its body and again in tear-down still reports one failure, with the
        // second text placed inside the first.
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_TRUE(outcome.failure.startsWith(f.start)) << outcome.failure;
        // For this test the given end is followed by the tear-down failure in brackets, so it is
        // looked for inside the text and the closing part is compared on its own.
        if (juce::String(f.test) == "fails and then fails in tear-down")
            EXPECT_TRUE(outcome.failure.contains(f.end) &&
                        outcome.failure.endsWith(": tear-down could not release the fixture)"))
                << outcome.failure;
        else
            EXPECT_TRUE(outcome.failure.endsWith(f.end)) << outcome.failure;
        // The number of checkpoints is given only for tests that passed.
        EXPECT_EQ(outcome.finishMessage, "");
    }
    // Failed tests need the finish message and the duration as well, so this goes over all
    // outcomes and not only the passing ones.
    for (const auto& [name, outcome] : outcomes)
    {
        EXPECT_TRUE(outcome.finished) << name;
        EXPECT_TRUE(outcome.hasDuration) << name;
    }

    // What tests write lands between their start and finish, tear-down output included.
    const auto& testOutput = reader.getTestOutput();
    EXPECT_EQ(testOutput.at(output + ".prints a greeting"),
              juce::StringArray("Hello from the sample test", "A second line of output"));
    // The second line is written by the tear-down, which therefore has to run before the test is
    // reported as finished.
    EXPECT_EQ(testOutput.at(failures + ".passes but fails in tear-down"),
              juce::StringArray("body done", "tear-down output"));

    EXPECT_TRUE(run.out.endsWith("\n6 failing test(s)\n")) << run.out;
}

TEST(ConsoleProgram, OffABuildServerTheAssertionSampleAndTheCountsChange)
{
    // The two variables work independently: the first turns on service messages, the second makes
    // assertions fail tests. Here only the first is set.
    const auto run = runConsoleRunner({}, true, false);
    expectNoSanitizerReport(run);
    EXPECT_EQ(run.exitCode, 1);
    harnesstest::ServiceMessageReader reader;
    ASSERT_TRUE(reader.readStream(run.out)) << reader.getError();
    juce::StringArray suites;
    const auto outcomes = outcomesOf(reader, suites);
    // The sample's assertion no longer ends its test, which now passes with its single checkpoint.
    EXPECT_EQ(outcomes.at(failures + ".raises an assertion").failures, 0);
    EXPECT_EQ(outcomes.at(failures + ".raises an assertion").finishMessage, "(1 checkpoints)");
    // One less than on the build server, as no handler is installed.
    EXPECT_EQ(outcomes.at(arithmetic + ".addition").finishMessage, "(3 checkpoints)");
    // The six failures of the build server run without the assertion sample.
    EXPECT_TRUE(run.out.endsWith("\n5 failing test(s)\n"));
}

TEST(ConsoleProgram, ConsoleLinesWithoutTheBuildServer)
{
    const auto run = runConsoleRunner({"--testSuite", arithmetic, "--testSuite", failures}, false, false);
    expectNoSanitizerReport(run);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains("##teamcity"));

    juce::StringArray lines;
    lines.addLines(run.out);
    const auto stars = juce::String::repeatedString("*", 48);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], stars);
    EXPECT_EQ(lines[1], "*** " + arithmetic + " test suite started");
    // The duration differs from run to run, so only the text before and after it is compared.
    EXPECT_TRUE(lines[2].startsWith(" --- addition succeeded in ") && lines[2].endsWith("ms (3 checkpoints)"))
        << lines[2];
    EXPECT_TRUE(lines.contains("*** " + arithmetic + " test suite finished"));
    EXPECT_TRUE(lines.contains(" --- throws an unexpected exception failed: Unexpected exception: the fixture file is "
                               "missing"));
    EXPECT_FALSE(run.out.contains(output)) << "only the selected suites run";
    // All five failures belong to the failures suite; the sixth sample in it fails only when
    // assertions do.
    EXPECT_TRUE(run.out.endsWith("\n\n5 failing test(s)\n")) << run.out;
}

TEST(ConsoleProgram, SelectionBySuiteAndByTest)
{
    // Options of the same kind add up. A test named with --test runs even if its suite is not
    // selected, and it narrows the run to the named tests: the failures suite together with
    // addition runs only addition, which is in the arithmetic suite, and so exits with 0.
    const struct
    {
        juce::StringArray arguments;
        int exitCode;
        // Listed in the order in which they must start.
        juce::StringArray tests;
    } cases[] = {
        {{"--testSuite", arithmetic},
         0,
         {arithmetic + ".addition", arithmetic + ".mean of three values", arithmetic + ".text comparison",
          arithmetic + ".fake object texts"}},
        {{"--testSuite", failures, "--test", "addition"}, 0, {arithmetic + ".addition"}},
        {{"--test", "passes between failures", "--test", "it's [fine] | really"},
         0,
         {failures + ".passes between failures", quoted + ".it's [fine] | really"}},
        {{"--test", "raises an assertion"}, 1, {failures + ".raises an assertion"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        // Run as on the build server, so that the assertion sample chosen in the last case does
        // fail and gives status 1.
        const auto run = runConsoleRunner(c.arguments, true, true);
        expectNoSanitizerReport(run);
        EXPECT_EQ(run.exitCode, c.exitCode);
        harnesstest::ServiceMessageReader reader;
        ASSERT_TRUE(reader.readStream(run.out)) << reader.getError();
        EXPECT_EQ(startedTests(reader), c.tests);
        if (c.exitCode == 0)
        {
            EXPECT_TRUE(run.out.endsWith("\nAll tests passed\n"));
        }
    }
}

TEST(ConsoleProgram, BadUsageRunsNothing)
{
    // Besides unknown options, these cover an option without its value and names that match no
    // suite or test. In the third case the first --test is complete, yet the unfinished second one
    // stops the whole run.
    const struct
    {
        juce::StringArray arguments;
        const char* message;
    } cases[] = {
        {{"--verbose"}, "--verbose is not a valid option"},
        {{"--testSuite"}, "Invalid usage of --testSuite option"},
        {{"--test", "addition", "--test"}, "Invalid usage of --test option"},
        {{"--testSuite", "No such suite"}, "No such suite"},
        {{"--test", "no such test"}, "no such test"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        // Service messages are turned on so that their absence below means that no suite was
        // started; without the variable they would be missing anyway.
        const auto run = runConsoleRunner(c.arguments, true, false);
        expectNoSanitizerReport(run);
        // Status 2 keeps wrong usage apart from failing tests, which give 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err;
        EXPECT_TRUE(run.err.contains("Usage :\n   --testSuite <test suite name> : add the given test suite\n"));
        EXPECT_FALSE(run.out.contains("##teamcity"));
    }
}
