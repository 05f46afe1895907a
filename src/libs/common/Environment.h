#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// The variable's value (read as UTF-8), empty when it is not set or the name is null.
juce::String getEnvironmentVariable(const char* name);

// True when VQ_CONTINUOUS_INTEGRATION is set to a non-empty value; read anew on every call.
bool isContinuousIntegration();
} // namespace common
