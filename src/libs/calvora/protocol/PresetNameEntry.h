#pragma once

#include <juce_core/juce_core.h>

namespace calvora::protocol
{
// One preset of a unit's preset list: its kind (PresetKind) and name. A list of entries is
// indexed by the order in which the unit reported them; the entry keeps no position.
struct PresetNameEntry
{
    int kind = 0;
    juce::String name;

    friend bool operator==(const PresetNameEntry& a, const PresetNameEntry& b)
    {
        return a.kind == b.kind && a.name == b.name;
    }
    friend bool operator!=(const PresetNameEntry& a, const PresetNameEntry& b) { return !(a == b); }
};
} // namespace calvora::protocol
