#pragma once

namespace calvora::symbolic
{
// Symbolic indexes of the values of the unit's information reports (meters and flags).
enum InformationIndex
{
    INFOS_DSP_VOLUME_IN = 0,
    INFOS_DSP_VOLUME_OUT,
    INFOS_DSP_BINARY_VALUES,
    INFO_DSP_ERROR,
    INFOS_DSP_INPUT_CLIP,
    INFOS_DSP_OUTPUT_CLIP,
    INFOS_DSP_SILENCE,
    INFORMATION_COUNT // number of information indexes, not a value
};
} // namespace calvora::symbolic
