/*
 * Builds the batch that rewrites the star preset: name, first and second speaker name, then the
 * values. The list comes from UpdatePresetCommand::valuesOf, so it is laid out as for a stored
 * preset of the current format; older formats have no branch here.
 */
#include "calvora/protocol/UpdateStarPresetCommand.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/SetFullPresetCommand.h"
#include "calvora/protocol/SpeakerNameMessages.h"
#include "calvora/protocol/UpdatePresetCommand.h"

namespace calvora::protocol
{
UpdateStarPresetCommand::UpdateStarPresetCommand(Preset presetToWrite, const Calvora& unit)
    : preset(std::move(presetToWrite)), position(unit.getHardwareDescription().starPresetPosition)
{
    addPresetName(preset.name, position);
    appendSpeakerNameMessages(*this, preset.speakerNames[0], position, 0, unit);
    appendSpeakerNameMessages(*this, preset.speakerNames[1], position, 1, unit);
    add(std::make_unique<SetFullPresetCommand>(UpdatePresetCommand::valuesOf(preset), position));
}
} // namespace calvora::protocol
