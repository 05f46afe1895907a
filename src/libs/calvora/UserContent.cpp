/*
 * Looks for user content in the lists of the unit's two managers; one renamed preset or one
 * cabinet is enough.
 */
#include "calvora/UserContent.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"

#include <algorithm>

namespace calvora
{
bool hasNonDefaultPresets(const Calvora& unit)
{
    const auto& presets = unit.getPresetManager().getPresets();
    // An empty list gives false, so presets not loaded yet look like untouched ones.
    return std::any_of(presets.begin(), presets.end(), [](const auto& entry) { return entry.name != "USER"; });
}

bool hasCabinets(const Calvora& unit)
{
    return !unit.getCabinetBankManager().getCabinets().empty();
}

bool hasUserContent(const Calvora& unit)
{
    return hasNonDefaultPresets(unit) || hasCabinets(unit);
}
} // namespace calvora
