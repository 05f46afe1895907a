#pragma once

#include "units/SimulatedUnit.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <memory>

namespace sim
{
// Something real to show and edit on a unit that a program started as a process finds on the
// bus: values, named presets with speaker names, the star preset, the speaker paths, cabinets
// and (where the type has them) user IRs, with the preset store taking the editor's writes and
// the transfer engine taking records and firmware and reading back every user IR listed.
struct SampleContent
{
    // Gives the transfer engine, for the faults and outcomes the unit's description asks for.
    static std::shared_ptr<UnitTransfers> install(SimulatedUnit& unit);

    // What install puts on a unit of the description, not yet installed. Every value lies in its
    // parameter's range; the speaker slot, microphones and user IRs the values name are ones the
    // banks hold, and the speaker simulation plays the unit's cabinets.
    static std::shared_ptr<UnitContent> makeContent(const UnitDescription& description);
    static std::shared_ptr<UnitBanks> makeBanks(const UnitDescription& description);
};
} // namespace sim
