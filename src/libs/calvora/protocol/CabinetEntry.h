#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace calvora::protocol
{
// One cabinet listed in bank 0 of a unit.
struct CabinetEntry
{
    static constexpr int textCount = 8;

    // The entry index the unit listed it under.
    int slot = 0;
    juce::String name;
    // Eight short texts stored with the cabinet, kept as read.
    std::array<juce::String, textCount> texts;
};
} // namespace calvora::protocol
