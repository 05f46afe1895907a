/*
 * Fetches a resource over the network into data and maps each outcome of the read to an error
 * text. Only a complete read returns true; the other cases set their message and share the logging
 * at the end.
 */
#include "common/HttpHandler.h"

#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/URIInfo.h"

namespace common
{
bool HttpHandler::open(const URIInfo& uri)
{
    const auto text = uri.toString();
    const auto result = readWholeResource(text, data, true);
    switch (result.outcome)
    {
        case NetworkReadResult::complete:
            return true;
        case NetworkReadResult::badStatus:
            setError("Failed to open " + text + " (HTTP status " + juce::String(result.statusCode) + ")");
            break;
        case NetworkReadResult::incomplete:
            setError("Failed to read " + text);
            break;
        case NetworkReadResult::tooLarge:
            setError("Failed to read " + text + " (larger than " + juce::String(getNetworkSizeLimit()) + " bytes)");
            break;
        // Shares its branch with default, so an outcome without a case of its own is still
        // reported as a failure.
        case NetworkReadResult::notOpened:
        default:
            setError("Failed to open " + text);
            break;
    }
    VQ_LOG_ERROR(getErrorMessage());
    return false;
}
} // namespace common
