#pragma once

#include <juce_core/juce_core.h>

namespace testing
{
class VqBaseTestCase;

// Chooses what a run executes. The runner that starts a run makes its enabler the current
// one and clears it afterwards; while none is set, every suite and test runs.
class TestEnabler
{
public:
    virtual ~TestEnabler() = default;
    virtual bool isTestSuiteEnabled(VqBaseTestCase& suite) = 0;
    virtual bool isTestEnabled(VqBaseTestCase& suite, const juce::String& testName) = 0;

    // The process-wide current enabler, null at start.
    static TestEnabler* getCurrent();
    static void setCurrent(TestEnabler* enabler);
};
} // namespace testing
