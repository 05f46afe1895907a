/*
 * Translates between the unit's parameter names and the element names of preset files. One
 * constant array of pairs is the single source; the constructor loads it into two maps, one for
 * each direction, so that both lookups follow the same rows. The writer asks for file names and
 * the reader for parameter names, both through the one shared instance. A name without a row gives
 * an empty string, which callers must test for.
 */
#include "calvoramodel/PresetFileNameTable.h"

namespace calvoramodel
{
namespace
{
// Each row holds the parameter name first and the file name second. The pairs must be spelled out
// because many differ in more than the prefix, such as PARAM_GAIN_IN and KVP_GAIN_VOL. A name may
// stand only once in its column, since a repeat would replace the earlier entry in the map.
const char* const rows[][2] = {
    {"PARAM_SIMUHP", "KVP_SIMU_BYPASS"},
    {"PARAM_SIMUAMP", "KVP_AMP_BYPASS"},
    {"PARAM_SIMUAMP_MODELE", "KVP_AMP_MODEL"},
    {"PARAM_SIMUAMP_GAIN", "KVP_AMP_GAIN"},
    {"PARAM_SIMUAMP_PRESENCE", "KVP_AMP_PRESENCE"},
    {"PARAM_SIMUAMP_DEPTH", "KVP_AMP_DEPTH"},
    {"PARAM_SIMUAMP_CHARACTER", "KVP_AMP_CHARACTER"},
    {"PARAM_SIMUHP_PREVIEW", "KVP_MODESIMU"},
    {"PARAM_SIMUHP_MIC", "KVP_MIC"},
    {"PARAM_SIMUHP_LEVEL", "KVP_SIMU_LEVEL"},
    {"PARAM_SIMUHP_DISTANCE", "KVP_DISTANCE"},
    {"PARAM_SIMUHP_CENTER", "KVP_CENTER"},
    {"PARAM_SIMUHP_POSITION", "KVP_FRONTBACK"},
    {"PARAM_SIMUHP_MUTE", "KVP_MUTE_MIC"},
    {"PARAM_SIMUHP_PHASE", "KVP_PHASE"},
    {"PARAM_SIMUHP_MIC_2", "KVP_MIC_2"},
    {"PARAM_SIMUHP_LEVEL_2", "KVP_SIMU_LEVEL_2"},
    {"PARAM_SIMUHP_DISTANCE_2", "KVP_DISTANCE_2"},
    {"PARAM_SIMUHP_CENTER_2", "KVP_CENTER_2"},
    {"PARAM_SIMUHP_POSITION_2", "KVP_FRONTBACK_2"},
    {"PARAM_SIMUHP_MUTE_2", "KVP_MUTE_MIC_2"},
    {"PARAM_SIMUHP_PHASE_2", "KVP_PHASE_2"},
    {"PARAM_SIMUHP_VARIPHI", "KVP_VARIPHI"},
    {"PARAM_SIMUHP_OVERLOAD", "KVP_OVERLOAD"},
    {"PARAM_FX", "KVP_FX_BYPASS"},
    {"PARAM_EQ", "KVP_EQ_BYPASS"},
    {"PARAM_EQ_MODE", "KVP_EQ_MODE"},
    {"PARAM_EQ_GAIN_LOW", "KVP_EQ_LOW"},
    {"PARAM_EQ_F0", "KVP_EQ_F0"},
    {"PARAM_EQ_F1", "KVP_EQ_F1"},
    {"PARAM_EQ_F2", "KVP_EQ_F2"},
    {"PARAM_EQ_F3", "KVP_EQ_F3"},
    {"PARAM_EQ_F4", "KVP_EQ_F4"},
    {"PARAM_EQ_FREQ_LOW", "KVP_LOWCUT_FREQ"},
    {"PARAM_EQ_FREQ_F0", "KVP_EQ_FREQ_F0"},
    {"PARAM_EQ_FREQ_F1", "KVP_EQ_FREQ_F1"},
    {"PARAM_EQ_FREQ_F2", "KVP_EQ_FREQ_F2"},
    {"PARAM_EQ_FREQ_F3", "KVP_EQ_FREQ_F3"},
    {"PARAM_EQ_FREQ_F4", "KVP_EQ_FREQ_F4"},
    {"PARAM_EQ_TYPE_LOW", "KVP_EQ_TYPE_LOW"},
    {"PARAM_EQ_WIDTH_F0", "KVP_EQ_WIDTH_F0"},
    {"PARAM_EQ_WIDTH_F1", "KVP_EQ_WIDTH_F1"},
    {"PARAM_EQ_WIDTH_F2", "KVP_EQ_WIDTH_F2"},
    {"PARAM_EQ_WIDTH_F3", "KVP_EQ_WIDTH_F3"},
    {"PARAM_EQ_TYPE_HIGH", "KVP_EQ_TYPE_HIGH"},
    {"PARAM_EQ_BANDS_ON", "KVP_EQ_BANDS_ON"},
    {"PARAM_EXCITER", "KVP_EXCITER_BYPASS"},
    {"PARAM_EXCITER_HIGH", "KVP_EXCITER_HIGH"},
    {"PARAM_EXCITER_LOW", "KVP_EXCITER_LOW"},
    {"PARAM_COMPRESSOR", "KVP_COMP_BYPASS"},
    {"PARAM_COMPRESSOR_THRESHOLD", "KVP_COMP_THRESHOLD"},
    {"PARAM_COMPRESSOR_RATIO", "KVP_COMP_RATIO"},
    {"PARAM_COMPRESSOR_ATTACK", "KVP_COMP_ATTACK"},
    {"PARAM_COMPRESSOR_RELEASE", "KVP_COMP_RELEASE"},
    {"PARAM_COMPRESSOR_MAKEUP", "KVP_COMP_MAKEUP"},
    {"PARAM_REVERB", "KVP_REVERB_ON_OFF"},
    {"PARAM_REVERB_ROOM", "KVP_REVERB_ROOM"},
    {"PARAM_REVERB_DRYWET", "KVP_REVERB_DRY_WET"},
    {"PARAM_REVERB_DELAY", "KVP_REVERB_DELAY"},
    {"PARAM_REVERB_FEEDBACK", "KVP_REVERB_FEEDBACK"},
    {"PARAM_REVERB_LOWPASS", "KVP_REVERB_LOWPASS"},
    {"PARAM_ARCADE_GUITARBASS", "KVP_ARCADE_GUITARBASS"},
    {"PARAM_ARCADE_POWERAMP", "KVP_ARCADE_POWERAMP"},
    {"PARAM_ARCADE_DISTANCE", "KVP_ARCADE_DISTANCE"},
    {"PARAM_ARCADE_TONE", "KVP_ARCADE_TONE"},
    {"PARAM_ARCADE_CONTOUR", "KVP_ARCADE_CONTOUR"},
    {"PARAM_ARCADE_HARMONICS", "KVP_ARCADE_HARMONICS"},
    {"PARAM_ARCADE_DESTROY", "KVP_ARCADE_DESTROY"},
    {"PARAM_ARCADE_COMPRESSION", "KVP_ARCADE_COMPRESSION"},
    {"PARAM_ARCADE_LEVEL", "KVP_ARCADE_LEVEL"},
    {"PARAM_GAIN_IN", "KVP_GAIN_VOL"},
    {"PARAM_PRESET_LEVEL", "KVP_LEVEL_OUT_L"},
    {"PARAM_PAN", "KVP_LEVEL_OUT_R_BAL"},
    {"PARAM_PRESET_MODE", "KVP_MODE_JEU"},
    {"PARAM_SIMUHP_FILE0", "KVP_SIMUHP_FILE0"},
    {"PARAM_SIMUHP_FILE1", "KVP_SIMUHP_FILE1"},
    {"PARAM_SIMUHP_FOLDER_IR_0", "KVP_IR_FOLDER_0"},
    {"PARAM_SIMUHP_FOLDER_IR_1", "KVP_IR_FOLDER_1"},
};
// Dividing the array's size by that of one row gives the number of rows, so a row added or dropped
// by accident stops the build. Repeated names are not noticed here.
static_assert(sizeof(rows) / sizeof(rows[0]) == 78, "the file format names 78 parameters");
} // namespace

// The local static is initialised once even when several threads call this together. Afterwards
// the maps are only read, so the callers need no lock.
const PresetFileNameTable& PresetFileNameTable::getInstance()
{
    // As the table is never destroyed, the reference also stays valid while other static objects
    // are torn down at exit.
    static const auto* table = new PresetFileNameTable(); // kept until the process ends
    return *table;
}

PresetFileNameTable::PresetFileNameTable()
{
    // Each row goes into both maps, so a name translated one way and back gives the same name, for
    // instance PARAM_PAN to KVP_LEVEL_OUT_R_BAL to PARAM_PAN.
    for (const auto& row : rows)
    {
        fileNames[row[0]] = row[1];
        parameterNames[row[1]] = row[0];
    }
}

juce::String PresetFileNameTable::toFileName(const juce::String& parameterName) const
{
    // The match is exact and case-sensitive. find is used because operator[] would insert an empty
    // entry for an unknown name.
    const auto it = fileNames.find(parameterName);
    return it == fileNames.end() ? juce::String() : it->second;
}

juce::String PresetFileNameTable::toParameterName(const juce::String& fileName) const
{
    // Not every element the reader understands has a row: KVP_LEVEL_OUT_L_DB gives an empty string
    // here and is handled by one of the reader's converters instead.
    const auto it = parameterNames.find(fileName);
    return it == parameterNames.end() ? juce::String() : it->second;
}
} // namespace calvoramodel
