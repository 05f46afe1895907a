/*
 * Turns listener events into service message lines on the given stream. Suite and test names pass
 * through escape, and every line goes out through writeLine, which flushes it. A test is named the
 * same way in its start, failure and finish lines, so the reader can match them, and a passing or
 * failing test ends with exactly one testFinished line.
 */
#include "vqtesting/TeamCityReporter.h"

#include "vqtesting/TestDurationRegistry.h"
#include "vqtesting/VqBaseTestCase.h"

namespace testing
{
namespace
{
juce::String testPath(VqBaseTestCase& suite, const juce::String& testName)
{
    // Escapes the joined name: suite Io with test a[1] gives Io.a|[1|].
    return TeamCityReporter::escape(suite.getName() + "." + testName);
}

juce::String durationOf(VqBaseTestCase& suite, const juce::String& testName)
{
    // The duration comes from the registry and is not measured here, so it has to be recorded
    // before the outcome is reported.
    return juce::String(TestDurationRegistry::getInstance().getWholeMilliseconds(suite.getName(), testName));
}
} // namespace

juce::String TeamCityReporter::escape(const juce::String& text)
{
    juce::String escaped;
    escaped.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        // Each input character is looked at once and inserted bars are never escaped again: a|b'
        // becomes a||b|'. Replacing in separate passes could double them.
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '|':
                escaped << "||";
                break;
            case '\'':
                escaped << "|'";
                break;
            case '\n':
                escaped << "|n";
                break;
            case '\r':
                escaped << "|r";
                break;
            case '[':
                escaped << "|[";
                break;
            case ']':
                escaped << "|]";
                break;
            case 0x85:
                escaped << "|0x0085";
                break;
            case 0x2028:
                escaped << "|0x2028";
                break;
            case 0x2029:
                escaped << "|0x2029";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

void TeamCityReporter::writeLine(const juce::String& line)
{
    out << line.toStdString() << std::endl;
}

void TeamCityReporter::testSuiteStarted(VqBaseTestCase& suite)
{
    writeLine("##teamcity[testSuiteStarted name='" + escape(suite.getName()) + "']");
}

void TeamCityReporter::testSuiteFinished(VqBaseTestCase& suite)
{
    writeLine("##teamcity[testSuiteFinished name='" + escape(suite.getName()) + "']");
}

void TeamCityReporter::testStarted(VqBaseTestCase& suite, const juce::String& testName)
{
    writeLine("##teamcity[testStarted name='" + testPath(suite, testName) + "' captureStandardOutput='true']");
}

void TeamCityReporter::testSucceeded(VqBaseTestCase& suite, const juce::String& testName)
{
    // The message holds a number and fixed text without special characters, so it is not escaped.
    writeLine("##teamcity[testFinished name='" + testPath(suite, testName) + "' message='(" +
              juce::String(suite.getCheckpointCount()) + " checkpoints)' duration='" + durationOf(suite, testName) +
              "']");
}

void TeamCityReporter::testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure)
{
    // The build server keeps a failed test open until its testFinished arrives.
    writeLine("##teamcity[testFailed name='" + testPath(suite, testName) + "' message='" + escape(failure) + "']");
    writeLine("##teamcity[testFinished name='" + testPath(suite, testName) + "' duration='" +
              durationOf(suite, testName) + "']");
}
} // namespace testing
