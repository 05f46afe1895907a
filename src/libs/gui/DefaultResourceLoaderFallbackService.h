#pragma once

#include "gui/ResourceLoaderFallbackService.h"
#include "gui/ResourceLoaderFallbackStrategy.h"

#include <memory>
#include <utility>
#include <vector>

namespace gui
{
// Tries its strategies in the order they were added, each candidate through the resource
// store. Owns its strategies.
class DefaultResourceLoaderFallbackService : public ResourceLoaderFallbackService
{
public:
    DefaultResourceLoaderFallbackService() = default;

    // The application's configuration at start-up, once its resources were found: fonts in
    // "ui/default/common/fonts", then pictures in "ui/default/common/images", registered
    // as "gui::ResourceLoaderFallbackService". Returns the registered service.
    static DefaultResourceLoaderFallbackService* registerDefault();

    template <typename T, typename... Args> T* addStrategy(Args&&... args)
    {
        auto strategy = std::make_unique<T>(std::forward<Args>(args)...);
        auto* result = strategy.get();
        strategies.push_back(std::move(strategy));
        return result;
    }

    // The first strategy that accepts the path decides: its first candidate the store holds.
    juce::MemoryBlock load(const juce::String& path) override;
    // Every strategy that accepts the path in turn: the first candidate the store resolves.
    juce::String getRealPath(const juce::String& path) override;

private:
    std::vector<std::unique_ptr<ResourceLoaderFallbackStrategy>> strategies;
};
} // namespace gui
