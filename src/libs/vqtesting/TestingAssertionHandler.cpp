/*
 * Formats an assertion as text, such as ASSERTION: x > 0(a.cpp@12), and hands it to the callback;
 * without a callback nothing happens, and a null file reads as empty.
 */
#include "vqtesting/TestingAssertionHandler.h"

namespace testing
{
juce::String TestingAssertionHandler::describeAssertion(const juce::String& expression, const char* file, int line)
{
    return "ASSERTION: " + expression + "(" + juce::String(file != nullptr ? file : "") + "@" + juce::String(line) +
           ")";
}

void TestingAssertionHandler::handleAssertion(const juce::String& expression, const char* file, int line)
{
    if (callback)
        callback(describeAssertion(expression, file, line));
}
} // namespace testing
