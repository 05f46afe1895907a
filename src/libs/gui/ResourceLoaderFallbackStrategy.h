#pragma once

#include <juce_core/juce_core.h>

namespace gui
{
// One rule of where else a resource may live.
class ResourceLoaderFallbackStrategy
{
public:
    virtual ~ResourceLoaderFallbackStrategy() = default;
    // The places to try for the path, in order.
    virtual juce::StringArray getCandidatePaths(const juce::String& path) const = 0;
    // Whether the rule applies to the path at all.
    virtual bool accepts(const juce::String& path) const = 0;
};
} // namespace gui
