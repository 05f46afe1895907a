/*
 * Builds the index tables from constant rows and hands them out by variant. forVariant maps the
 * run-time variant to one instantiation of tablesOf, which on its first call creates a
 * VariantTables and from then on returns the set inside it. Only the setup table depends on the
 * variant; the other three have the same contents in each, although every variant owns its own
 * objects.
 */
#include "calvora/symbolic/IndexTableSet.h"

#include "calvora/symbolic/InformationIndex.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"
#include "calvora/symbolic/StringIndex.h"

#include <array>
#include <memory>

namespace calvora::symbolic
{
namespace
{
// Names of the parameter table, in symbolic (and wire) order.
const char* const parameterNames[] = {
    "PARAM_SIMUAMP",
    "PARAM_SIMUAMP_MODELE",
    "PARAM_SIMUAMP_GAIN",
    "PARAM_SIMUAMP_PRESENCE",
    "PARAM_SIMUAMP_DEPTH",
    "PARAM_SIMUAMP_CHARACTER",
    "PARAM_SIMUHP",
    "PARAM_SIMUHP_PREVIEW",
    "PARAM_SIMUHP_SPEAKER",
    "PARAM_SIMUHP_WAVE0",
    "PARAM_SIMUHP_WAVE1",
    "PARAM_SIMUHP_FOLDER_IR_0",
    "PARAM_SIMUHP_FOLDER_IR_1",
    "PARAM_SIMUHP_MIC",
    "PARAM_SIMUHP_DISTANCE",
    "PARAM_SIMUHP_CENTER",
    "PARAM_SIMUHP_POSITION",
    "PARAM_EQ",
    "PARAM_EQ_MODE",
    "PARAM_EQ_F0",
    "PARAM_EQ_F1",
    "PARAM_EQ_F2",
    "PARAM_EQ_F3",
    "PARAM_EQ_F4",
    "PARAM_PRESET_LEVEL",
    "PARAM_REVERB",
    "PARAM_REVERB_ROOM",
    "PARAM_REVERB_DRYWET",
    "PARAM_ARCADE_GUITARBASS",
    "PARAM_ARCADE_POWERAMP",
    "PARAM_ARCADE_DISTANCE",
    "PARAM_ARCADE_TONE",
    "PARAM_ARCADE_CONTOUR",
    "PARAM_ARCADE_LEVEL",
    "PARAM_PRESET_MODE",
    "PARAM_SIMUHP_LEVEL",
    "PARAM_SIMUHP_PHASE",
    "PARAM_SIMUHP_MUTE",
    "PARAM_SIMUHP_MIC_2",
    "PARAM_SIMUHP_DISTANCE_2",
    "PARAM_SIMUHP_CENTER_2",
    "PARAM_SIMUHP_POSITION_2",
    "PARAM_SIMUHP_LEVEL_2",
    "PARAM_SIMUHP_PHASE_2",
    "PARAM_SIMUHP_MUTE_2",
    "PARAM_EQ_FREQ_LOW",
    "PARAM_EQ_FREQ_F0",
    "PARAM_EQ_FREQ_F1",
    "PARAM_EQ_FREQ_F2",
    "PARAM_EQ_FREQ_F3",
    "PARAM_EQ_FREQ_F4",
};
// Checks the count, not the order. makeParameterTable takes a name's place in the array as its
// index, so a swapped pair would pass here and translate wrongly.
static_assert(sizeof(parameterNames) / sizeof(parameterNames[0]) == PARAM_COUNT, "one name per parameter index");

// Must differ from every real wire index. Small negative numbers would be a poor choice, as the
// information rows use -1 to -3 as wire indexes.
constexpr int none = -1000; // the variant has no such setup entry

// One setup value with its wire index in each variant. The columns must follow the order of
// TableVariant, whose value picks the column. SETUP_MIDI_CC, for example, is at 11 in A, at 6 in D
// and E, and absent from B and C.
struct SetupRow
{
    const char* name;
    int symbolic;
    std::array<int, 5> wireByVariant; // A, B, C, D, E
};

// The setup values of every variant; variant A stores them in a wire order of its own.
const SetupRow setupRows[] = {
    {"SETUP_LEVEL", SETUP_LEVEL, {0, 0, 0, 0, 0}},
    {"SETUP_MUTE", SETUP_MUTE, {1, 1, 1, 1, 1}},
    {"SETUP_ON_OFF", SETUP_ON_OFF, {2, 2, 2, 2, 2}},
    {"SETUP_PRESET", SETUP_PRESET, {3, 3, 3, 3, 3}},
    {"SETUP_PRESET_SOURCE", SETUP_PRESET_SOURCE, {4, 4, 4, 4, 4}},
    {"SETUP_FLAG_PRESET_MODIF", SETUP_FLAG_PRESET_MODIF, {5, 5, 5, 5, 5}},
    {"SETUP_FOOTSWITCH_A", SETUP_FOOTSWITCH_A, {6, none, none, none, none}},
    {"SETUP_FOOTSWITCH_HOLD_A", SETUP_FOOTSWITCH_HOLD_A, {7, none, none, none, none}},
    {"SETUP_FOOTSWITCH_B", SETUP_FOOTSWITCH_B, {8, none, none, none, none}},
    {"SETUP_FOOTSWITCH_HOLD_B", SETUP_FOOTSWITCH_HOLD_B, {9, none, none, none, none}},
    {"SETUP_SPDIF_FREQ", SETUP_SPDIF_FREQ, {10, none, none, none, none}},
    {"SETUP_MIDI_CC", SETUP_MIDI_CC, {11, none, none, 6, 6}},
    {"SETUP_MIDI_PC", SETUP_MIDI_PC, {12, none, none, 7, 7}},
    {"DUMMY_CCIR_PRESENCE", DUMMY_CCIR_PRESENCE, {15, none, none, none, none}},
    {"DUMMY_AUX_LEVEL", DUMMY_AUX_LEVEL, {16, none, none, none, none}},
    {"DUMMY_AUX_MUTE", DUMMY_AUX_MUTE, {17, none, none, none, none}},
    {"SETUP_MIDI_CHANNEL", SETUP_MIDI_CHANNEL, {13, none, none, 8, 8}},
    {"SETUP_SPDIF_MODE", SETUP_SPDIF_MODE, {14, none, none, none, none}},
    {"SETUP_AUX_LEVEL", SETUP_AUX_LEVEL, {none, 6, none, none, none}},
    {"SETUP_AUX_MUTE", SETUP_AUX_MUTE, {none, 7, none, none, none}},
    {"SETUP_OPTIM", SETUP_OPTIM, {none, 8, none, none, none}},
    {"SETUP_DISPLAY_BRIGHTNESS", SETUP_DISPLAY_BRIGHTNESS, {none, 9, none, none, none}},
    {"SETUP_SCREENSAVER_TYPE", SETUP_SCREENSAVER_TYPE, {none, 10, none, none, none}},
    {"SETUP_SCREENSAVER_TIME", SETUP_SCREENSAVER_TIME, {none, 11, none, none, none}},
    {"SETUP_CCIR_PHASE", SETUP_CCIR_PHASE, {none, none, none, 9, none}},
    {"SETUP_CCIR_PRESENCE", SETUP_CCIR_PRESENCE, {none, none, none, 10, none}},
};
// Checks the number of rows only. Their order is free, since each row carries its own symbolic
// index.
static_assert(sizeof(setupRows) / sizeof(setupRows[0]) == SETUP_COUNT, "one row per setup index");

// One wire index is enough here, because it is the same for every variant. The negative ones are
// ordinary map keys: being distinct, they keep the derived values from overwriting each other or
// the entries at 0 to 3.
struct InformationRow
{
    const char* name;
    int symbolic;
    int wire;
};

// The last three values have no position of their own: the information report derives them.
const InformationRow informationRows[] = {
    {"INFOS_DSP_VOLUME_IN", INFOS_DSP_VOLUME_IN, 0},
    {"INFOS_DSP_VOLUME_OUT", INFOS_DSP_VOLUME_OUT, 1},
    {"INFOS_DSP_BINARY_VALUES", INFOS_DSP_BINARY_VALUES, 2},
    {"INFO_DSP_ERROR", INFO_DSP_ERROR, 3},
    {"INFOS_DSP_INPUT_CLIP", INFOS_DSP_INPUT_CLIP, -1},
    {"INFOS_DSP_OUTPUT_CLIP", INFOS_DSP_OUTPUT_CLIP, -2},
    {"INFOS_DSP_SILENCE", INFOS_DSP_SILENCE, -3},
};

// The array position serves as both symbolic and wire index: "PARAM_EQ", the 18th name, gets 17
// for both.
IndexTable makeParameterTable()
{
    IndexTable table;
    for (int i = 0; i < PARAM_COUNT; ++i)
        table.add(parameterNames[i], i, i);
    return table;
}

IndexTable makeSetupTable(TableVariant variant)
{
    IndexTable table;
    for (const auto& row : setupRows)
    {
        // A to E have the values 0 to 4, matching the five columns.
        const int wire = row.wireByVariant[(size_t) variant];
        // Leaving the row out makes contains false and wireOf empty for that value. If it were
        // added, all absent values would share the key -1000 and look present.
        if (wire != none)
            table.add(row.name, row.symbolic, wire);
    }
    return table;
}

IndexTable makeInformationTable()
{
    IndexTable table;
    // Takes every row, negative wire indexes included; there is no marker for an absent value
    // here.
    for (const auto& row : informationRows)
        table.add(row.name, row.symbolic, row.wire);
    return table;
}

IndexTable makeStringTable()
{
    IndexTable table;
    // The wire positions are written as literals, so reordering StringIndex would change the
    // symbolic side only.
    table.add("FILENAME0", FILENAME0, 0);
    table.add("FILENAME1", FILENAME1, 1);
    table.add("PRESET_NAME", PRESET_NAME, 2);
    return table;
}

// The tables of one variant, held together so that the set can hand out references.
struct VariantTables
{
    // The set holds references to the four tables of this same object. A copy would still refer to
    // the tables of its source, so the object has to stay where it was built.
    explicit VariantTables(TableVariant variant)
        : parameters(makeParameterTable()), setup(makeSetupTable(variant)), information(makeInformationTable()),
          strings(makeStringTable()), set{parameters, setup, information, strings}
    {
    }

    // Members are constructed in declaration order, so the tables must stay above the set that
    // refers to them.
    IndexTable parameters, setup, information, strings;
    IndexTableSet set;
};

template <TableVariant variant> const IndexTableSet& tablesOf()
{
    // Each instantiation has its own static, so a variant costs nothing until it is asked for. The
    // language runs this initialization once even when several threads arrive together. As the
    // object is never deleted, the references also hold while other static objects are destroyed
    // at exit.
    static const auto* tables = new VariantTables(variant); // kept until the process ends
    return tables->set;
}
} // namespace

const IndexTableSet& IndexTableSet::forVariant(TableVariant variant)
{
    switch (variant)
    {
        case TableVariant::A:
            return tablesOf<TableVariant::A>();
        case TableVariant::B:
            return tablesOf<TableVariant::B>();
        case TableVariant::C:
            return tablesOf<TableVariant::C>();
        case TableVariant::D:
            return tablesOf<TableVariant::D>();
        case TableVariant::E:
            // E leaves the switch for the return below, which also gives every path a return
            // value; a number outside the enumerators would get the tables of E.
            break;
    }
    return tablesOf<TableVariant::E>();
}
} // namespace calvora::symbolic
