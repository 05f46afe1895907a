#pragma once

#include "calvora/protocol/PresetNameEntry.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>

namespace calvora
{
class Calvora;

// One preset as the editor holds it: read from a unit, from a preset file, or to be written.
// Parameter values are kept by symbolic index. Every preset is made in format 4 (the values
// in ascending order of symbolic index, two speaker names).
struct Preset
{
    static constexpr int currentFormat = 4;

    int kind = 0; // protocol::PresetKind
    juce::String name;
    std::map<int, int> parameters;
    std::array<juce::String, 2> speakerNames;
    int format = currentFormat;

    Preset() = default;
    Preset(protocol::PresetNameEntry entry, std::map<int, int> parameters, juce::String firstSpeakerName,
           juce::String secondSpeakerName);

    // The value of a parameter, or the fallback when the preset lacks it.
    int getParameter(int symbolicIndex, int fallback = 0) const;

    // The speaker names from the unit's bank caches: user-IR names for a preset in user-IR
    // mode, the cabinet name otherwise. Always true.
    bool updateSpeakerNames(const Calvora& unit);
    // First speaker: the name of the cabinet in the slot PARAM_SIMUHP_SPEAKER; second: empty.
    bool updateCabinetSpeakerNames(const Calvora& unit);
    // Each speaker: the name of the user IR in the bank PARAM_SIMUHP_FOLDER_IR_n + 1, slot
    // PARAM_SIMUHP_WAVEn. A missing parameter, bank or slot gives the empty text.
    bool updateUserIRSpeakerNames(const Calvora& unit);
};
} // namespace calvora
