/*
 * Looks up environment variables through std::getenv; the continuous integration test takes any
 * non-empty text as true, so even "0" counts.
 */
#include "common/Environment.h"

#include "common/TextConversions.h"

#include <cstdlib>

namespace common
{
juce::String getEnvironmentVariable(const char* name)
{
    if (name == nullptr)
        return {};
    const char* value = std::getenv(name);
    return value == nullptr ? juce::String() : fromUtf8Bytes(value);
}

bool isContinuousIntegration()
{
    return getEnvironmentVariable("VQ_CONTINUOUS_INTEGRATION").isNotEmpty();
}
} // namespace common
