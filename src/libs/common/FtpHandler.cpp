/*
 * Fetches the whole resource into data and turns the outcome into an error text; empty text means
 * success, other text is stored and logged.
 */
#include "common/FtpHandler.h"

#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/URIInfo.h"

namespace common
{
bool FtpHandler::open(const URIInfo& uri)
{
    const auto text = uri.toString();
    const auto error = describeNetworkFailure(readWholeResource(text, data, false), text);
    if (error.isEmpty())
        return true;
    setError(error);
    VQ_LOG_ERROR(error);
    return false;
}
} // namespace common
