#pragma once

#include "vqtesting/TestRunListener.h"

#include <iostream>

namespace testing
{
// Writes a run as plain lines for a person at a console, each flushed at once.
class ConsoleReporter : public TestRunListener
{
public:
    explicit ConsoleReporter(std::ostream& output = std::cout) : out(output) {}

    void testSuiteStarted(VqBaseTestCase& suite) override;
    void testSuiteFinished(VqBaseTestCase& suite) override;
    void testStarted(VqBaseTestCase&, const juce::String&) override {}
    void testSucceeded(VqBaseTestCase& suite, const juce::String& testName) override;
    void testFailed(VqBaseTestCase& suite, const juce::String& testName, const juce::String& failure) override;
    void logMessage(const juce::String&) override {}

private:
    void writeLine(const juce::String& line);

    std::ostream& out;
};
} // namespace testing
