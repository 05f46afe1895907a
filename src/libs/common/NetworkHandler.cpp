#include "common/NetworkHandler.h"

#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/URIInfo.h"

namespace common
{
bool NetworkHandler::open(const URIInfo& uri)
{
    const auto text = uri.toString();
    const auto error = describeNetworkFailure(readWholeResource(text, data, httpStatus), text);
    if (error.isEmpty())
        return true;
    setError(error);
    Logger::getInstance().write(Logger::error, Logger::origin(logFunction, __LINE__) + error);
    return false;
}
} // namespace common
