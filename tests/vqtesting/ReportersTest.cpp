// The lines the build-server and console reporters write for each event.
#include "HarnessTestSupport.h"

#include "vqtesting/ConsoleReporter.h"
#include "vqtesting/TeamCityReporter.h"
#include "vqtesting/TestDurationRegistry.h"

#include <sstream>

using harnesstest::ScriptedSuite;

namespace
{
// A suite with a given checkpoint count and a duration entry for test "t".
struct ReportedSuite
{
    // Sets up what a reporter reads after test "t" has run, without running anything: passed
    // checks for the checkpoint count and a start and end time for the duration. The times go to
    // the single TestDurationRegistry instance under the suite and test names, so they outlive
    // this object. A suite meant to have no entry therefore needs a name that is used nowhere
    // else.
    ReportedSuite(const juce::String& name, int checkpoints, double startMs, double endMs) : suite(name)
    {
        // Each passed check counts as one checkpoint, so 3 passes here are reported as "(3
        // checkpoints)". The message can be empty because it belongs to a failure.
        for (int i = 0; i < checkpoints; ++i)
            suite.checkOutcome(true, {}, __FILE__, __LINE__);
        // Fixed times instead of a clock make the expected duration exact: 1000.0 to 1042.9 is
        // reported as 42.
        testing::TestDurationRegistry::getInstance().recordStart(name, "t", startMs);
        testing::TestDurationRegistry::getInstance().recordEnd(name, "t", endMs);
    }
    ScriptedSuite suite;
};

// Splits the output so that a mismatch is printed line by line. Only one empty entry is dropped at
// the end: "a\nb\n" splits into "a", "b" and "" and returns the first two, while an extra blank
// line written by a reporter would still show up.
juce::StringArray linesOf(const std::ostringstream& stream)
{
    juce::StringArray lines;
    lines.addLines(juce::String(stream.str()));
    // Every line ends with a line end: the text after the last one is empty.
    if (!lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove(lines.size() - 1);
    return lines;
}
} // namespace

// Seven calls give seven lines, but not one for one. The log message writes nothing, and the
// failure writes two: testFailed, then a testFinished that closes the test and has a duration but
// no checkpoint count.
TEST(TeamCityReporter, WritesOneServiceMessagePerEvent)
{
    ReportedSuite reported("Suite", 3, 1000.0, 1042.9);
    std::ostringstream out;
    testing::TeamCityReporter reporter(out);

    reporter.testSuiteStarted(reported.suite);
    reporter.testStarted(reported.suite, "t");
    reporter.logMessage("not written");
    reporter.testSucceeded(reported.suite, "t");
    reporter.testStarted(reported.suite, "t");
    reporter.testFailed(reported.suite, "t", "it broke");
    reporter.testSuiteFinished(reported.suite);

    juce::StringArray expected;
    expected.add("##teamcity[testSuiteStarted name='Suite']");
    expected.add("##teamcity[testStarted name='Suite.t' captureStandardOutput='true']");
    expected.add("##teamcity[testFinished name='Suite.t' message='(3 checkpoints)' duration='42']");
    expected.add("##teamcity[testStarted name='Suite.t' captureStandardOutput='true']");
    expected.add("##teamcity[testFailed name='Suite.t' message='it broke']");
    expected.add("##teamcity[testFinished name='Suite.t' duration='42']");
    expected.add("##teamcity[testSuiteFinished name='Suite']");
    EXPECT_EQ(linesOf(out), expected);
    // linesOf() has removed the line ends, so the raw text is needed to see that the last message
    // ends with a plain "\n".
    EXPECT_TRUE(juce::String(out.str()).endsWith("']\n"));
}

// The bar is both a special character and the escape mark, so bars added by the escaping must not
// be escaped again. "|'[]" shows it: the four characters become "||", "|'", "|[" and "|]", joined
// as "|||'|[|]".
TEST(TeamCityReporter, EscapesEachSpecialCharacterExactlyOnce)
{
    // U+0085, U+2028 and U+2029 are line breaks too and become "|0x" with four hex digits, while
    // other non-ASCII text such as "é" passes through unchanged. One literal is split before its
    // "b" because "b" is a hex digit and would otherwise be read as part of the \xa8 escape.
    const struct
    {
        juce::String text;
        const char* escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"it's", "it|'s"},
        {"a|b", "a||b"},
        {"||", "||||"},
        {"one\ntwo", "one|ntwo"},
        {"cr\rlf\r\n", "cr|rlf|r|n"},
        {"[x]", "|[x|]"},
        {"|'[]", "|||'|[|]"},
        {juce::String::fromUTF8("next\xc2\x85line"), "next|0x0085line"},
        {juce::String::fromUTF8("a\xe2\x80\xa8"
                                "b\xe2\x80\xa9"),
         "a|0x2028b|0x2029"},
        {juce::String::fromUTF8("caf\xc3\xa9 \xe2\x82\xac"), "caf\xc3\xa9 \xe2\x82\xac"},
        {"", ""},
    };
    // The expected text is decoded as UTF-8 here, which the accented case needs in order to
    // compare equal.
    for (const auto& c : cases)
        EXPECT_EQ(testing::TeamCityReporter::escape(c.text), juce::String::fromUTF8(c.escaped)) << c.text;
}

// An unescaped line break would cut the service message in two, so the break has to come out as
// the two characters "|n".
TEST(TeamCityReporter, FailureTextWithQuoteBarAndLineBreakStaysOneLine)
{
    ReportedSuite reported("S", 0, 0.0, 0.0);
    std::ostringstream out;
    testing::TeamCityReporter reporter(out);
    reporter.testFailed(reported.suite, "t", "don't | stop\nhere");
    const auto lines = linesOf(out);
    // The second line is the testFinished message that follows every failure; a raw line break in
    // the text would make it three.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "##teamcity[testFailed name='S.t' message='don|'t || stop|nhere']");
}

// Suite names are escaped in the suite messages and also inside the joined "suite.test" name,
// where the dot itself stays plain.
TEST(TeamCityReporter, NamesAreEscapedLikeFailureTexts)
{
    ReportedSuite reported("Suite 'one' [x]", 1, 0.0, 5.0);
    std::ostringstream out;
    testing::TeamCityReporter reporter(out);
    reporter.testSuiteStarted(reported.suite);
    reporter.testStarted(reported.suite, "t");
    reporter.testSucceeded(reported.suite, "t");
    reporter.testSuiteFinished(reported.suite);
    juce::StringArray expected;
    expected.add("##teamcity[testSuiteStarted name='Suite |'one|' |[x|]']");
    expected.add("##teamcity[testStarted name='Suite |'one|' |[x|].t' captureStandardOutput='true']");
    expected.add("##teamcity[testFinished name='Suite |'one|' |[x|].t' message='(1 checkpoints)' duration='5']");
    expected.add("##teamcity[testSuiteFinished name='Suite |'one|' |[x|]']");
    EXPECT_EQ(linesOf(out), expected);
}

// The fraction is dropped, not rounded: 10.0 to 10.999 gives 0 and 2500.7 gives 2500, where
// rounding would give 1 and 2501.
TEST(TeamCityReporter, DurationsAreWholeMillisecondsCutTowardsZero)
{
    const struct
    {
        double start, end;
        const char* duration;
    } cases[] = {{0.0, 1.5, "1"}, {10.0, 10.999, "0"}, {0.0, 3.0, "3"}, {5.0, 5.0, "0"}, {0.0, 2500.7, "2500"}};
    for (const auto& c : cases)
    {
        // Each pass records under the same names, "D" and "t", so this also relies on a new start
        // and end replacing the earlier ones.
        ReportedSuite reported("D", 0, c.start, c.end);
        std::ostringstream out;
        testing::TeamCityReporter(out).testSucceeded(reported.suite, "t");
        EXPECT_EQ(linesOf(out)[0], "##teamcity[testFinished name='D.t' message='(0 checkpoints)' duration='" +
                                       juce::String(c.duration) + "']");
    }
    // A test without an entry lasted 0 ms.
    ScriptedSuite unknown("Never recorded");
    std::ostringstream out;
    testing::TeamCityReporter(out).testSucceeded(unknown, "t");
    EXPECT_TRUE(linesOf(out)[0].endsWith("duration='0']"));
}

// The console output has no line for a test's start or for log messages. A failure is a single
// line with its text unescaped and no duration, which is why "u" needs no entry in the registry.
TEST(ConsoleReporter, WritesPlainLines)
{
    ReportedSuite reported("Suite", 2, 0.0, 7.2);
    std::ostringstream out;
    testing::ConsoleReporter reporter(out);
    reporter.testSuiteStarted(reported.suite);
    reporter.testStarted(reported.suite, "t");
    reporter.testSucceeded(reported.suite, "t");
    reporter.testFailed(reported.suite, "u", "it's | broken");
    reporter.logMessage("not written");
    reporter.testSuiteFinished(reported.suite);

    const juce::String stars = juce::String::repeatedString("*", 48);
    // The whole text is compared at once, so the star lines around the suite and the blank line
    // after it count as well.
    EXPECT_EQ(juce::String(out.str()), stars +
                                           "\n*** Suite test suite started\n"
                                           " --- t succeeded in 7ms (2 checkpoints)\n"
                                           " --- u failed: it's | broken\n"
                                           "*** Suite test suite finished\n" +
                                           stars + "\n\n");
}
