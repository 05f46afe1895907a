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
    orders.emplace_back();
}

void ServiceRegistry::pushScope()
{
    scopes.emplace_front();
    orders.emplace_front();
    ++depth;
}

void ServiceRegistry::popScope()
{
    if (scopes.size() <= 1)
        return;
    // Take the scope out first: an owned service's destructor may still look services up.
    auto front = std::move(scopes.front());
    scopes.pop_front();
    orders.pop_front();
    --depth;
    front.clear();
}
} // namespace common
