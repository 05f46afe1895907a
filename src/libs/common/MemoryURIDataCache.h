#pragma once

#include "common/URIDataCache.h"

#include <list>
#include <map>

namespace common
{
// The URI data cache in memory: private copies of the bytes by URI text, with their use
// order. The application keeps one of 52,428,800 bytes (defaultLimit).
class MemoryURIDataCache : public URIDataCache
{
public:
    static constexpr std::uint64_t defaultLimit = 52428800;

    explicit MemoryURIDataCache(std::uint64_t limitInBytes = defaultLimit);

    bool contains(const URIInfo& uri) const override;
    const juce::MemoryBlock& get(const URIInfo& uri) override;
    std::uint64_t getTotalSize() const override { return totalSize; }
    void clear() override;
    void put(const URIInfo& uri, const juce::MemoryBlock& data) override;
    void shrink() override;

    // The texts of the entries, the most recently used first.
    juce::StringArray getUseOrder() const;

private:
    struct Entry
    {
        juce::MemoryBlock data;
        std::list<juce::String>::iterator useOrderPosition;
    };

    // Invariant: every key of the map is in the use order exactly once, and the use order
    // holds nothing else. The total is kept up to date rather than summed on each call.
    std::list<juce::String> useOrder; // most recently used first
    std::map<juce::String, Entry> entries;
    std::uint64_t totalSize = 0;
};
} // namespace common
