/*
 * Forwards the entries unchanged to the unit's preset manager; nothing is checked or kept here.
 */
#include "calvoramodel/PresetNameList.h"

#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"

namespace calvoramodel
{
void PresetNameList::install(calvora::Calvora& unit, const std::vector<calvora::protocol::PresetNameEntry>& entries)
{
    unit.getPresetManager().setPresetsKeepingLabels(entries);
}
} // namespace calvoramodel
