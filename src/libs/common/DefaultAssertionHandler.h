#pragma once

#include "common/AssertionHandler.h"

namespace common
{
// Ignores failed assertions on a user's machine. On a build server (VQ_CONTINUOUS_INTEGRATION
// set) it ends the process at once with an abnormal termination, so the run fails, unless the
// assertion switch of the diagnostics settings is off.
class DefaultAssertionHandler : public AssertionHandler
{
public:
    void handleAssertion(const juce::String& expression, const char* file, int line) override;
};
} // namespace common
