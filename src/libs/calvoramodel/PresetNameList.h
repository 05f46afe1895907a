#pragma once

#include "calvora/protocol/PresetNameEntry.h"

#include <vector>

namespace calvora
{
class Calvora;
}

namespace calvoramodel
{
// The unit's preset-name list as a names query gives it (the star preset last), taken over by
// the unit's preset manager after the commands that change many presets at once.
struct PresetNameList
{
    // The failure text of a names query that ended without a list.
    static constexpr const char* notReadText = "Fail to get updated presets";

    // The manager takes the list (sized to the unit's preset positions) and the last entry's
    // name as the star preset's, keeping its labels, and raises PresetsChangedEvent.
    static void install(calvora::Calvora& unit, const std::vector<calvora::protocol::PresetNameEntry>& entries);
};
} // namespace calvoramodel
