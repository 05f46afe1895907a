#pragma once

#include "units/SimulatedUnit.h"

namespace sim
{
// Something real to show and edit on a unit that a program started as a process finds on the
// bus: values, named presets with speaker names, the star preset, the speaker paths, cabinets
// and (where the type has them) user IRs, with the preset store taking the editor's writes.
struct SampleContent
{
    static void install(SimulatedUnit& unit);
};
} // namespace sim
