#pragma once

#include "common/AssertionHandler.h"

#include <functional>

namespace testing
{
// The assertion handler of a test run on a build server: it turns an assertion raised by the
// code under test into a failure of the running test. A test's set-up registers it in the
// test's own service scope, so it disappears with the test.
class TestingAssertionHandler : public common::AssertionHandler
{
public:
    using Callback = std::function<void(const juce::String& failureText)>;

    void setCallback(Callback newCallback) { callback = std::move(newCallback); }

    // "ASSERTION: " + expression + "(" + file + "@" + line + ")" to the callback, when set.
    void handleAssertion(const juce::String& expression, const char* file, int line) override;

    static juce::String describeAssertion(const juce::String& expression, const char* file, int line);

private:
    Callback callback;
};
} // namespace testing
