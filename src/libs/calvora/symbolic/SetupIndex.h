#pragma once

namespace calvora::symbolic
{
// Symbolic indexes of the unit's setup values, shared by every unit type; each type's setup table
// holds the subset it has, at its own wire positions.
enum SetupIndex
{
    SETUP_LEVEL = 0,
    SETUP_MUTE,
    SETUP_ON_OFF,
    SETUP_PRESET,
    SETUP_PRESET_SOURCE,
    SETUP_FLAG_PRESET_MODIF,
    SETUP_FOOTSWITCH_A,
    SETUP_FOOTSWITCH_HOLD_A,
    SETUP_FOOTSWITCH_B,
    SETUP_FOOTSWITCH_HOLD_B,
    SETUP_SPDIF_FREQ,
    SETUP_MIDI_CC,
    SETUP_MIDI_PC,
    DUMMY_CCIR_PRESENCE,
    DUMMY_AUX_LEVEL,
    DUMMY_AUX_MUTE,
    SETUP_MIDI_CHANNEL,
    SETUP_SPDIF_MODE,
    SETUP_AUX_LEVEL,
    SETUP_AUX_MUTE,
    SETUP_OPTIM,
    SETUP_DISPLAY_BRIGHTNESS,
    SETUP_SCREENSAVER_TYPE,
    SETUP_SCREENSAVER_TIME,
    SETUP_CCIR_PHASE,
    SETUP_CCIR_PRESENCE,
    SETUP_COUNT // number of setup indexes, not a setup value
};
} // namespace calvora::symbolic
