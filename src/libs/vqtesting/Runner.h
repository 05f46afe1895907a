#pragma once

#include "vqtesting/TestEnabler.h"

#include <juce_core/juce_core.h>

namespace testing
{
// The console's test runner: runs the registered test suites that the selection names.
// Selected test names win over selected suite names: with any test selected, those tests run
// in every suite that has them and nothing else runs; with suites selected only, their tests
// run; with nothing selected, everything runs.
class Runner : public juce::UnitTestRunner, public TestEnabler
{
public:
    Runner() = default;
    // Clears the current enabler when it is this runner.
    ~Runner() override;

    void addTestSuite(const juce::String& suiteName) { selectedSuites.add(suiteName); }
    void addTest(const juce::String& testName) { selectedTests.add(testName); }
    const juce::StringArray& getSelectedTestSuites() const { return selectedSuites; }
    const juce::StringArray& getSelectedTests() const { return selectedTests; }

    bool isTestSuiteEnabled(VqBaseTestCase& suite) override;
    bool isTestEnabled(VqBaseTestCase& suite, const juce::String& testName) override;

    // Reads "--testSuite <name>" and "--test <name>" pairs. On a bad argument it returns
    // false with error = "Invalid usage of <option> option" (value missing) or
    // "<argument> is not a valid option".
    bool readOptions(const juce::StringArray& arguments, juce::String& error);
    // The selected names that no registered suite or test carries, as "<name>" lines.
    juce::StringArray findUnknownSelections() const;

    static juce::String getUsageText();

    // Makes this runner the current enabler, runs every registered VqBaseTestCase through
    // JUCE's runner and clears the enabler again.
    void runSelectedTests();

protected:
    // JUCE's log lines go to the current listener.
    void logMessage(const juce::String& message) override;

private:
    juce::StringArray selectedSuites;
    juce::StringArray selectedTests;
};
} // namespace testing
