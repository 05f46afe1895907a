#include "common/FtpHandler.h"

#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/URIInfo.h"

namespace common
{
bool FtpHandler::open(const URIInfo& uri)
{
    const auto text = uri.toString();
    const auto result = readWholeResource(text, data, false);
    switch (result.outcome)
    {
        case NetworkReadResult::complete:
            return true;
        case NetworkReadResult::incomplete:
            setError("Failed to read " + text);
            break;
        case NetworkReadResult::tooLarge:
            setError("Failed to read " + text + " (larger than " + juce::String(getNetworkSizeLimit()) + " bytes)");
            break;
        case NetworkReadResult::notOpened:
        case NetworkReadResult::badStatus:
        default:
            setError("Failed to open " + text);
            break;
    }
    VQ_LOG_ERROR(getErrorMessage());
    return false;
}
} // namespace common
