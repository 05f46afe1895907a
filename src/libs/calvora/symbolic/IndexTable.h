#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

namespace calvora::symbolic
{
// Translates between the three identities of a unit value: its name (such as "PARAM_EQ_F0"),
// its symbolic index (the same for every unit type) and its wire index (the position the unit
// type uses in its reports). Filled once, then only read, so it may be shared between threads.
//
// Lookups of something the table does not hold give an empty result; callers then send nothing.
class IndexTable
{
public:
    // Inserts one entry in every direction.
    void add(const juce::String& name, int symbolicIndex, int wireIndex);

    bool contains(const juce::String& name) const;
    // The wire index of a name.
    std::optional<int> find(const juce::String& name) const;
    // The name at a wire index; empty when there is none.
    juce::String nameOf(int wireIndex) const;
    std::optional<int> wireOf(int symbolicIndex) const;
    std::optional<int> symbolicOf(int wireIndex) const;

    // The number of names.
    int getEntryCount() const { return (int) wireByName.size(); }

private:
    std::map<juce::String, int> wireByName;
    std::map<int, juce::String> nameByWire;
    std::map<int, int> wireBySymbolic;
    std::map<int, int> symbolicByWire;
};
} // namespace calvora::symbolic
