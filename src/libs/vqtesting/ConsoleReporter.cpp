/*
 * Turns the events of a test run into lines on the given stream. Each suite's block is framed by
 * rows of 48 stars, with one line per finished test in between. A success shows the time looked up
 * in the duration registry by suite and test name, with the suite's checkpoint count; a failure
 * shows its text.
 */
#include "vqtesting/ConsoleReporter.h"

#include "vqtesting/TestDurationRegistry.h"
#include "vqtesting/VqBaseTestCase.h"

namespace testing
{
namespace
{
juce::String starLine()
{
    return juce::String::repeatedString("*", 48);
}
} // namespace

void ConsoleReporter::writeLine(const juce::String& line)
{
    out << line.toStdString() << std::endl;
}

void ConsoleReporter::testSuiteStarted(VqBaseTestCase& suite)
{
    writeLine(starLine());
    writeLine("*** " + suite.getName() + " test suite started");
}

void ConsoleReporter::testSuiteFinished(VqBaseTestCase& suite)
{
    writeLine("*** " + suite.getName() + " test suite finished");
    writeLine(starLine());
    // The empty string writes a blank line between two suites.
    writeLine({});
}

void ConsoleReporter::testSucceeded(VqBaseTestCase& suite, const juce::String& testName)
{
    const auto milliseconds = TestDurationRegistry::getInstance().getWholeMilliseconds(suite.getName(), testName);
    writeLine(" --- " + testName + " succeeded in " + juce::String(milliseconds) + "ms (" +
              juce::String(suite.getCheckpointCount()) + " checkpoints)");
}

void ConsoleReporter::testFailed(VqBaseTestCase&, const juce::String& testName, const juce::String& failure)
{
    writeLine(" --- " + testName + " failed: " + failure);
}
} // namespace testing
