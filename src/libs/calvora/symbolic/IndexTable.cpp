/*
 * Keeps one map per lookup direction, all joined at the wire index. Names and symbolic indexes
 * have no direct map, so going from one to the other takes two lookups.
 */
#include "calvora/symbolic/IndexTable.h"

namespace calvora::symbolic
{
namespace
{
template <typename Map, typename Key>
auto lookUp(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type>
{
    // Uses find because operator[] would insert missing keys and cannot be called on a const map.
    auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}
} // namespace

void IndexTable::add(const juce::String& name, int symbolicIndex, int wireIndex)
{
    // Assignment overwrites: a second entry at the same wire index replaces the name and symbolic
    // index found there, while the earlier name still leads to it.
    wireByName[name] = wireIndex;
    nameByWire[wireIndex] = name;
    wireBySymbolic[symbolicIndex] = wireIndex;
    symbolicByWire[wireIndex] = symbolicIndex;
}

bool IndexTable::contains(const juce::String& name) const
{
    return wireByName.count(name) != 0;
}

std::optional<int> IndexTable::find(const juce::String& name) const
{
    return lookUp(wireByName, name);
}

juce::String IndexTable::nameOf(int wireIndex) const
{
    return lookUp(nameByWire, wireIndex).value_or(juce::String());
}

std::optional<int> IndexTable::wireOf(int symbolicIndex) const
{
    return lookUp(wireBySymbolic, symbolicIndex);
}

std::optional<int> IndexTable::symbolicOf(int wireIndex) const
{
    return lookUp(symbolicByWire, wireIndex);
}
} // namespace calvora::symbolic
