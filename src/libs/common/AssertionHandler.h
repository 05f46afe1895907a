#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// Receives failed assertions. The registered handler is the service "common::AssertionHandler";
// a test harness may register its own in a pushed registry scope.
class AssertionHandler
{
public:
    static constexpr const char* serviceName = "common::AssertionHandler";

    virtual ~AssertionHandler() = default;
    virtual void handleAssertion(const juce::String& expression, const char* file, int line) = 0;
};

// Logs the failed assertion and hands it to the registered handler, if there is one.
void reportAssertionFailure(const juce::String& expression, const char* file, int line);
} // namespace common

// Checks a condition that must hold; when it does not, the registered assertion handler
// decides what happens (by default nothing on a user's machine, the end of the process on a
// build server). The condition is evaluated once, in every build.
#define VQ_ASSERT(condition)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            ::common::reportAssertionFailure(#condition, __FILE__, __LINE__);                                          \
    } while (false)
