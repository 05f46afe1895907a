#pragma once

#include <juce_core/juce_core.h>

namespace gui
{
// Alternative places for resources that the store does not hold at their own path
// (service "gui::ResourceLoaderFallbackService").
class ResourceLoaderFallbackService
{
public:
    static constexpr const char* serviceName = "gui::ResourceLoaderFallbackService";

    virtual ~ResourceLoaderFallbackService() = default;
    // The bytes found for the path; empty when nothing was found.
    virtual juce::MemoryBlock load(const juce::String& path) = 0;
    // The store's path of what was found; empty when nothing was found.
    virtual juce::String getRealPath(const juce::String& path) = 0;
};
} // namespace gui
