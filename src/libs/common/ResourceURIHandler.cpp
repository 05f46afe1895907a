#include "common/ResourceURIHandler.h"

#include "common/ResourceStore.h"
#include "common/URIInfo.h"

namespace common
{
bool ResourceURIHandler::open(const URIInfo& uri)
{
    const auto path = uri.getPath();
    data = ResourceStore::getInstance().getResource(path);
    // An empty entry is of no use to any reader, so it counts as missing. Callers report
    // the failure; the store has already logged refused paths.
    if (data.isEmpty())
    {
        setError("Cannot find resource " + path);
        return false;
    }
    return true;
}
} // namespace common
