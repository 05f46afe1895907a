#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <set>

namespace common
{
class URIInfo;

// Keeps the bytes of network loads ("http", "https", "ftp") so that a URI loaded with
// URIInfo::loadCached is fetched once. Service "common::URIDataCache" (register it as a
// URIDataCache). The limit is both the largest entry accepted and the total kept; the
// least recently used entries go first. No lock: use it from one thread (the message
// thread; the background loader never uses it).
class URIDataCache
{
public:
    explicit URIDataCache(std::uint64_t limitInBytes);
    virtual ~URIDataCache() = default;
    URIDataCache(const URIDataCache&) = delete;
    URIDataCache& operator=(const URIDataCache&) = delete;

    // Whether an entry exists for the URI's text.
    virtual bool contains(const URIInfo& uri) const = 0;
    // The entry's bytes, marking it the most recently used; an empty block (and no change)
    // for a text that has no entry.
    virtual const juce::MemoryBlock& get(const URIInfo& uri) = 0;
    virtual std::uint64_t getTotalSize() const = 0;
    virtual void clear() = 0;
    // Inserts or replaces the entry, marks it the most recently used, then shrinks.
    virtual void put(const URIInfo& uri, const juce::MemoryBlock& data) = 0;
    // Drops least recently used entries while the total exceeds the limit.
    virtual void shrink() = 0;

    // Puts the bytes only when 0 < size <= limit and the URI's scheme is cacheable.
    void store(const URIInfo& uri, const juce::MemoryBlock& data);
    // "http", "ftp" and "https" (exact, case-sensitive).
    bool isCacheable(const juce::String& scheme) const;
    std::uint64_t getMaxSize() const { return limit; }

private:
    const std::uint64_t limit;
    const std::set<juce::String> cacheableSchemes;
};
} // namespace common
