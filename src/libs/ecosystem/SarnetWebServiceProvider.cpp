/*
 * Looks the provider up anew on each call, so one registered later is found by the next call, and
 * passes its new instance to the caller.
 */
#include "ecosystem/SarnetWebServiceProvider.h"

#include "common/Logger.h"
#include "common/ServiceRegistry.h"

namespace ecosystem
{
std::unique_ptr<SarnetWebService> SarnetWebServiceProvider::createFromRegistry()
{
    auto* provider = common::ServiceRegistry::getInstance().getService<SarnetWebServiceProvider>(serviceName);
    if (provider == nullptr)
    {
        VQ_LOG_ERROR(juce::String("No service ") + serviceName);
        return nullptr;
    }
    return provider->createWebService();
}
} // namespace ecosystem
