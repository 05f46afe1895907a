#include "common/NetworkHandler.h"

#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/URIInfo.h"

namespace common
{
bool NetworkHandler::open(const URIInfo& uri)
{
    const auto text = uri.toString();
    const auto read = readWholeResource(text, data, httpStatus);
    const auto error = describeNetworkFailure(read, text);
    if (error.isEmpty())
        return true;
    setError(error);
    // A read given up because its owner stops is no fault.
    const int level = read.outcome == NetworkReadResult::stopped ? Logger::information : Logger::error;
    Logger::getInstance().write(level, Logger::origin(logFunction, __LINE__) + error);
    return false;
}
} // namespace common
