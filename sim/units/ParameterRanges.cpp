/*
 * Answers which range of values a parameter may take, from tables fixed at build time. Parameters
 * are looked up singly by wire index in one table shared by all types, while setup values come as
 * a whole list put together for a unit type. In both, position is the key: an entry's place in its
 * table or list identifies it, so the order of the rows matters as much as their limits.
 */
#include "units/ParameterRanges.h"

#include "units/UnitDescription.h"

namespace sim
{
namespace
{
// The row number is the index that at() takes: PARAM_SIMUAMP is 0, PARAM_SIMUAMP_GAIN is 2. A row
// inserted in the middle shifts all later ones.
const ParameterRange rangeTable[ParameterRanges::count] = {
    {"PARAM_SIMUAMP", 0, 1},
    {"PARAM_SIMUAMP_MODELE", 0, 7},
    {"PARAM_SIMUAMP_GAIN", 0, 127},
    {"PARAM_SIMUAMP_PRESENCE", 0, 127},
    {"PARAM_SIMUAMP_DEPTH", 0, 127},
    {"PARAM_SIMUAMP_CHARACTER", 0, 1},
    {"PARAM_SIMUHP", 0, 1},
    {"PARAM_SIMUHP_PREVIEW", 0, 2},
    {"PARAM_SIMUHP_SPEAKER", 0, 7}, // 31 on most types, 7 on the smallest
    {"PARAM_SIMUHP_WAVE0", 0, 127},
    {"PARAM_SIMUHP_WAVE1", 0, 127},
    {"PARAM_SIMUHP_FOLDER_IR_0", 0, 4},
    {"PARAM_SIMUHP_FOLDER_IR_1", 0, 4},
    {"PARAM_SIMUHP_MIC", 0, 15},
    {"PARAM_SIMUHP_DISTANCE", 0, 127},
    {"PARAM_SIMUHP_CENTER", 0, 127},
    {"PARAM_SIMUHP_POSITION", 0, 1},
    {"PARAM_EQ", 0, 1},
    {"PARAM_EQ_MODE", 0, 2},
    {"PARAM_EQ_F0", 0, 24},
    {"PARAM_EQ_F1", 0, 24},
    {"PARAM_EQ_F2", 0, 24},
    {"PARAM_EQ_F3", 0, 24},
    {"PARAM_EQ_F4", 0, 24},
    {"PARAM_PRESET_LEVEL", 0, 127},
    {"PARAM_REVERB", 0, 1},
    {"PARAM_REVERB_ROOM", 0, 7},
    {"PARAM_REVERB_DRYWET", 0, 127},
    {"PARAM_ARCADE_GUITARBASS", 0, 1},
    {"PARAM_ARCADE_POWERAMP", 0, 127},
    {"PARAM_ARCADE_DISTANCE", 0, 127},
    {"PARAM_ARCADE_TONE", 0, 127},
    {"PARAM_ARCADE_CONTOUR", 0, 127},
    {"PARAM_ARCADE_LEVEL", 0, 127},
    {"PARAM_PRESET_MODE", 0, 2},
    {"PARAM_SIMUHP_LEVEL", 0, 127},
    {"PARAM_SIMUHP_PHASE", 0, 1},
    {"PARAM_SIMUHP_MUTE", 0, 1},
    {"PARAM_SIMUHP_MIC_2", 0, 15},
    {"PARAM_SIMUHP_DISTANCE_2", 0, 127},
    {"PARAM_SIMUHP_CENTER_2", 0, 127},
    {"PARAM_SIMUHP_POSITION_2", 0, 1},
    {"PARAM_SIMUHP_LEVEL_2", 0, 127},
    {"PARAM_SIMUHP_PHASE_2", 0, 1},
    {"PARAM_SIMUHP_MUTE_2", 0, 1},
    {"PARAM_EQ_FREQ_LOW", 0, 127},
    {"PARAM_EQ_FREQ_F0", 0, 127},
    {"PARAM_EQ_FREQ_F1", 0, 127},
    {"PARAM_EQ_FREQ_F2", 0, 127},
    {"PARAM_EQ_FREQ_F3", 0, 127},
    {"PARAM_EQ_FREQ_F4", 0, 127},
};

// The setup values every type begins with, then those of each type's own.
const std::vector<ParameterRange> commonSetup = {
    {"SETUP_LEVEL", 0, 127},         {"SETUP_MUTE", 0, 1},
    {"SETUP_ON_OFF", 0, 1},          {"SETUP_PRESET", 0, 128},
    {"SETUP_PRESET_SOURCE", 0, 127}, {"SETUP_FLAG_PRESET_MODIF", 0, 1},
};
// Appended after the six common entries, so SETUP_FOOTSWITCH_A lands at index 6 of the joined
// list.
const std::vector<ParameterRange> floorUnitSetup = {
    {"SETUP_FOOTSWITCH_A", 0, 3},      {"SETUP_FOOTSWITCH_HOLD_A", 0, 3}, {"SETUP_FOOTSWITCH_B", 0, 3},
    {"SETUP_FOOTSWITCH_HOLD_B", 0, 3}, {"SETUP_SPDIF_FREQ", 0, 2},        {"SETUP_MIDI_CC", 0, 1},
    {"SETUP_MIDI_PC", 0, 1},           {"SETUP_MIDI_CHANNEL", 0, 15},     {"SETUP_SPDIF_MODE", 0, 1},
    {"DUMMY_CCIR_PRESENCE", 0, 255},   {"DUMMY_AUX_LEVEL", 0, 255},       {"DUMMY_AUX_MUTE", 0, 255},
};
const std::vector<ParameterRange> rackUnitSetup = {
    {"SETUP_AUX_LEVEL", 0, 127},         {"SETUP_AUX_MUTE", 0, 1},         {"SETUP_OPTIM", 0, 1},
    {"SETUP_DISPLAY_BRIGHTNESS", 0, 10}, {"SETUP_SCREENSAVER_TYPE", 0, 3}, {"SETUP_SCREENSAVER_TIME", 0, 60},
};
const std::vector<ParameterRange> midiSetup = {
    {"SETUP_MIDI_CC", 0, 1}, {"SETUP_MIDI_PC", 0, 1}, {"SETUP_MIDI_CHANNEL", 0, 15}};
const std::vector<ParameterRange> ccirSetup = {{"SETUP_CCIR_PHASE", 0, 1}, {"SETUP_CCIR_PRESENCE", 0, 1}};

// Keeps the order of the arguments, which fixes the index of each entry in the result. The parts
// are passed by pointer, so only the entries are copied, not whole vectors first.
std::vector<ParameterRange> joined(std::initializer_list<const std::vector<ParameterRange>*> parts)
{
    std::vector<ParameterRange> all;
    for (const auto* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}
} // namespace

// Builds a new list at each call, so a caller may change its own. A type without a case gets an
// empty list.
std::vector<ParameterRange> ParameterRanges::setupOf(int type, int subType)
{
    switch (type)
    {
        case 3:
        case 4:
            return joined({&commonSetup, &floorUnitSetup});
        case 7:
            return joined({&commonSetup, &rackUnitSetup});
        case UnitDescription::partnerType:
        {
            // Three presets, the star one included, and three sources.
            auto setup = commonSetup;
            // Indexes 3 and 4 are SETUP_PRESET and SETUP_PRESET_SOURCE, whose maxima drop from 128
            // to 3 and from 127 to 2 in this copy alone. Reordering commonSetup would narrow the
            // wrong entries.
            setup[3].max = 3;
            setup[4].max = 2;
            return setup;
        }
        case UnitDescription::embeddedType:
            // Subtype 3 gets 6 + 3 + 2 = 11 entries, the others 9; the extra two come last, so the
            // shared indexes agree.
            return subType == 3 ? joined({&commonSetup, &midiSetup, &ccirSetup}) : joined({&commonSetup, &midiSetup});
        default:
            return {};
    }
}

const ParameterRange* ParameterRanges::at(int wireIndex)
{
    // The index count itself is already out of range. Callers must expect null; otherwise the
    // pointer refers to the static table and stays valid.
    if (wireIndex < 0 || (std::size_t) wireIndex >= count)
        return nullptr;
    return &rangeTable[wireIndex];
}
} // namespace sim
