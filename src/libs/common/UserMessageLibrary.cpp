/*
 * Looks up the shared message library in the service registry by name.
 */
#include "common/UserMessageLibrary.h"

#include "common/ServiceRegistry.h"

namespace common
{
UserMessageLibrary* UserMessageLibrary::getService()
{
    return ServiceRegistry::getInstance().getService<UserMessageLibrary>(serviceName);
}
} // namespace common
