#include "common/ServiceRegistry.h"

namespace common
{
ServiceRegistry& ServiceRegistry::getInstance()
{
    // Deliberately never destroyed: services may be used until the process ends.
    static auto* registry = new ServiceRegistry();
    return *registry;
}

ServiceRegistry::ServiceRegistry()
{
    scopes.emplace_back();
}

void ServiceRegistry::pushScope()
{
    scopes.emplace_front();
    ++depth;
}

void ServiceRegistry::popScope()
{
    if (scopes.size() <= 1)
        return;
    scopes.pop_front();
    --depth;
}
} // namespace common
