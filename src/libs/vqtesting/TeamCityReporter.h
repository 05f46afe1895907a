#pragma once

#include "vqtesting/TestRunListener.h"

#include <iostream>

namespace testing
{
// Writes a run as the build server's service messages, one line per event, flushed at once:
//   ##teamcity[testSuiteStarted name='<suite>']
//   ##teamcity[testStarted name='<suite>.<test>' captureStandardOutput='true']
//   ##teamcity[testFinished name='<suite>.<test>' message='(<n> checkpoints)' duration='<ms>']
//   ##teamcity[testFailed name='<suite>.<test>' message='<failure>'] followed by
//   ##teamcity[testFinished name='<suite>.<test>' duration='<ms>']
//   ##teamcity[testSuiteFinished name='<suite>']
// Every value is escaped, names as well as failure texts.
class TeamCityReporter : public TestRunListener
{
public:
    explicit TeamCityReporter(std::ostream& output = std::cout) : out(output) {}

    void testSuiteStarted(VqBaseTestCase& suite) override;
    void testSuiteFinished(VqBaseTestCase& suite) override;
    void testStarted(VqBaseTestCase& suite, const juce::String& testName) override;
    void testSucceeded(VqBaseTestCase& suite, const juce::String& testName) override;
    void testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure) override;
    void logMessage(const juce::String&) override {}

    // One pass over the text: | ' line feed, carriage return, [ ] become || |' |n |r |[ |],
    // and the three Unicode line breaks (next line, line and paragraph separators), which
    // readers may take for the end of the message, become |0x0085 |0x2028 |0x2029.
    static juce::String escape(const juce::String& text);

private:
    void writeLine(const juce::String& line);

    std::ostream& out;
};
} // namespace testing
