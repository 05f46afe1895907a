/*
 * Turns a failed assertion into an abort when both the settings switch and the build-server check
 * are true.
 */
#include "common/DefaultAssertionHandler.h"

#include "common/DiagnosticsSettings.h"
#include "common/Environment.h"

#include <cstdlib>

namespace common
{
void DefaultAssertionHandler::handleAssertion(const juce::String&, const char*, int)
{
    if (DiagnosticsSettings::getInstance().isAssertionTerminationEnabled() && isContinuousIntegration())
        std::abort();
}
} // namespace common
