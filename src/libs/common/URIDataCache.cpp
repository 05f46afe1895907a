/*
 * Filters what enters the cache: store passes bytes on to the derived class's put only after the
 * size and scheme tests.
 */
#include "common/URIDataCache.h"

#include "common/URIInfo.h"

namespace common
{
URIDataCache::URIDataCache(std::uint64_t limitInBytes) : limit(limitInBytes), cacheableSchemes{"http", "ftp", "https"}
{
}

void URIDataCache::store(const URIInfo& uri, const juce::MemoryBlock& data)
{
    const auto size = (std::uint64_t) data.getSize();
    // An empty entry would look like a miss, for which get returns an empty block.
    if (size > 0 && size <= limit && isCacheable(uri.getScheme()))
        put(uri, data);
}

bool URIDataCache::isCacheable(const juce::String& scheme) const
{
    return cacheableSchemes.count(scheme) != 0;
}
} // namespace common
