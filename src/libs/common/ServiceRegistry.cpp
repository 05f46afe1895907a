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
    const std::unique_lock<std::shared_mutex> guard(lock);
    scopes.emplace_front();
    orders.emplace_front();
    ++depth;
}

void ServiceRegistry::popScope()
{
    // Take the scope out first and drop it unlocked: an owned service's destructor may still
    // look services up.
    std::map<juce::String, std::unique_ptr<Service>> front;
    {
        const std::unique_lock<std::shared_mutex> guard(lock);
        if (scopes.size() <= 1)
            return;
        front = std::move(scopes.front());
        scopes.pop_front();
        orders.pop_front();
        --depth;
    }
    front.clear();
}
} // namespace common
