/*
 * Turns a requested path into candidate paths through a list of strategies and looks each
 * candidate up in the resource store. Loading and path resolving walk the same list in insertion
 * order and skip strategies that do not accept the path. They part when an accepting strategy
 * finds nothing: loading gives up with an empty block, while resolving moves on to the next
 * accepting strategy.
 */
#include "gui/DefaultResourceLoaderFallbackService.h"

#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "gui/FolderForTypeFallbackStrategy.h"

namespace gui
{
DefaultResourceLoaderFallbackService* DefaultResourceLoaderFallbackService::registerDefault()
{
    auto* service = new DefaultResourceLoaderFallbackService();
    service->addStrategy<FolderForTypeFallbackStrategy>("ui/default/common/fonts", juce::StringArray{"ttf", "otf"});
    service->addStrategy<FolderForTypeFallbackStrategy>("ui/default/common/images",
                                                        juce::StringArray{"png", "jpeg", "jpg"});
    common::ServiceRegistry::getInstance().registerService<ResourceLoaderFallbackService>(serviceName, service, true);
    return service;
}

juce::MemoryBlock DefaultResourceLoaderFallbackService::load(const juce::String& path)
{
    auto& store = common::ResourceStore::getInstance();
    for (const auto& strategy : strategies)
    {
        if (!strategy->accepts(path))
            continue;
        for (const auto& candidate : strategy->getCandidatePaths(path))
        {
            auto data = store.getResource(candidate);
            // Zero bytes count as not found, so an empty resource is passed over in favour of the
            // next candidate.
            if (data.getSize() > 0)
                return data;
        }
        return {};
    }
    return {};
}

juce::String DefaultResourceLoaderFallbackService::getRealPath(const juce::String& path)
{
    auto& store = common::ResourceStore::getInstance();
    for (const auto& strategy : strategies)
    {
        if (!strategy->accepts(path))
            continue;
        for (const auto& candidate : strategy->getCandidatePaths(path))
        {
            auto real = store.resolvePath(candidate);
            if (real.isNotEmpty())
                return real;
        }
    }
    return {};
}
} // namespace gui
