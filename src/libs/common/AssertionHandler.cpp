/*
 * Logs a failed assertion before looking up the handler, so the failure is recorded even when no
 * handler is registered or the handler ends the process.
 */
#include "common/AssertionHandler.h"

#include "common/Logger.h"
#include "common/ServiceRegistry.h"

namespace common
{
void reportAssertionFailure(const juce::String& expression, const char* file, int line)
{
    VQ_LOG_ERROR("assertion failed: " + expression + " (" + juce::String(file != nullptr ? file : "") + "@" +
                 juce::String(line) + ")");
    if (auto* handler = ServiceRegistry::getInstance().getService<AssertionHandler>(AssertionHandler::serviceName))
        handler->handleAssertion(expression, file, line);
}
} // namespace common
