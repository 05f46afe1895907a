#pragma once

#include <juce_core/juce_core.h>

namespace calvora::protocol
{
// One user impulse response listed in a user-IR bank (1 to 4) of a unit.
struct UserIREntry
{
    static constexpr int nameLength = 58;
    static constexpr int secondTextLength = 32;

    // The entry index the unit listed it under.
    int slot = 0;
    juce::String name;
    // Kept as read for the views and backups.
    juce::String secondText;
    int trailingByte = 0;
};
} // namespace calvora::protocol
