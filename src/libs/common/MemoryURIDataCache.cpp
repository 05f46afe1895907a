/*
 * Keeps copies of loaded bytes in a map keyed by URI text, beside a list of the same keys ordered
 * by use. Each map entry holds an iterator to its list node, so a hit in get or a put moves the
 * key to the front without a search. put then calls shrink, which drops entries from the back
 * until the total fits the limit.
 */
#include "common/MemoryURIDataCache.h"

#include "common/URIInfo.h"

namespace common
{
MemoryURIDataCache::MemoryURIDataCache(std::uint64_t limitInBytes) : URIDataCache(limitInBytes) {}

bool MemoryURIDataCache::contains(const URIInfo& uri) const
{
    return entries.count(uri.toString()) != 0;
}

const juce::MemoryBlock& MemoryURIDataCache::get(const URIInfo& uri)
{
    auto it = entries.find(uri.toString());
    if (it == entries.end())
    {
        static const juce::MemoryBlock empty;
        return empty;
    }
    // splice relinks the node without invalidating iterators, so the stored position stays good.
    useOrder.splice(useOrder.begin(), useOrder, it->second.useOrderPosition);
    return it->second.data;
}

void MemoryURIDataCache::clear()
{
    entries.clear();
    useOrder.clear();
    totalSize = 0;
}

void MemoryURIDataCache::put(const URIInfo& uri, const juce::MemoryBlock& data)
{
    const auto& key = uri.toString();
    auto it = entries.find(key);
    if (it == entries.end())
    {
        useOrder.push_front(key);
        entries.emplace(key, Entry{data, useOrder.begin()});
    }
    else
    {
        // The old size leaves the total before the bytes are replaced; the new size is added below
        // for both branches.
        totalSize -= it->second.data.getSize();
        it->second.data = data;
        useOrder.splice(useOrder.begin(), useOrder, it->second.useOrderPosition);
    }
    totalSize += data.getSize();
    shrink();
}

void MemoryURIDataCache::shrink()
{
    // With a limit of 100 and entries of 60 (oldest), 30 and 50, the total of 140 drops to 80
    // after one removal. An entry larger than the limit is itself removed.
    while (totalSize > getMaxSize() && !useOrder.empty())
    {
        auto it = entries.find(useOrder.back());
        if (it != entries.end())
        {
            totalSize -= it->second.data.getSize();
            entries.erase(it);
        }
        useOrder.pop_back();
    }
}

juce::StringArray MemoryURIDataCache::getUseOrder() const
{
    juce::StringArray order;
    for (const auto& key : useOrder)
        order.add(key);
    return order;
}
} // namespace common
