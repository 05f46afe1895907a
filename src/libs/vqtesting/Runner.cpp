/*
 * Turns command line options into lists of selected suite and test names and answers from them
 * which suites and tests may run. readOptions or the add methods fill the lists first;
 * runSelectedTests then hands every registered suite to JUCE's runner while this object is the
 * current enabler. Log lines pass on to the current listener.
 */
#include "vqtesting/Runner.h"

#include "vqtesting/TestRunListener.h"
#include "vqtesting/VqBaseTestCase.h"

namespace testing
{
Runner::~Runner()
{
    // Another enabler may have been set since; only this object's own registration is cleared, so
    // no dangling pointer to it stays behind.
    if (TestEnabler::getCurrent() == this)
        TestEnabler::setCurrent(nullptr);
}

bool Runner::isTestSuiteEnabled(VqBaseTestCase& suite)
{
    // With test names selected each suite passes, even one outside selectedSuites, and
    // isTestEnabled alone does the filtering.
    if (!selectedTests.isEmpty() || selectedSuites.isEmpty())
        return true;
    return selectedSuites.contains(suite.getName());
}

bool Runner::isTestEnabled(VqBaseTestCase&, const juce::String& testName)
{
    return selectedTests.isEmpty() || selectedTests.contains(testName);
}

bool Runner::readOptions(const juce::StringArray& arguments, juce::String& error)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];
        if (option == "--testSuite" || option == "--test")
        {
            if (i + 1 >= arguments.size())
            {
                error = "Invalid usage of " + option + " option";
                return false;
            }
            // Steps past the value, so a name that begins with dashes is taken as a name and not
            // as an option.
            const auto& value = arguments[++i];
            if (option == "--testSuite")
                addTestSuite(value);
            else
                addTest(value);
            continue;
        }
        error = option + " is not a valid option";
        return false;
    }
    error.clear();
    return true;
}

juce::StringArray Runner::findUnknownSelections() const
{
    juce::StringArray knownSuites, knownTests;
    for (auto* suite : VqBaseTestCase::getAllTestCases())
    {
        knownSuites.add(suite->getName());
        knownTests.addArray(suite->getTestNames());
    }
    juce::StringArray unknown;
    for (const auto& name : selectedSuites)
        if (!knownSuites.contains(name))
            unknown.add(name);
    for (const auto& name : selectedTests)
        if (!knownTests.contains(name))
            unknown.add(name);
    return unknown;
}

juce::String Runner::getUsageText()
{
    return juce::String("Usage :\n") + "   --testSuite <test suite name> : add the given test suite\n" +
           "   --test <test name> : add the given test. (If used, --testSuite is ignored)";
}

void Runner::runSelectedTests()
{
    juce::Array<juce::UnitTest*> suites;
    for (auto* suite : VqBaseTestCase::getAllTestCases())
        suites.add(suite);

    TestEnabler::setCurrent(this);
    runTests(suites);
    TestEnabler::setCurrent(nullptr);
}

void Runner::logMessage(const juce::String& message)
{
    TestRunListener::notifyLogMessage(message);
}
} // namespace testing
