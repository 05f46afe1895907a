/*
 * Sends the held preset to the unit in a single message and is done once the answer arrives; no
 * end-of-batch message follows.
 */
#include "calvoramodel/ChangeStarPresetCommand.h"

#include "calvora/protocol/UpdateStarPresetCommand.h"

namespace calvoramodel
{
ChangeStarPresetCommand::ChangeStarPresetCommand(calvora::Preset starPreset, calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), preset(std::move(starPreset))
{
}

model::Command::Status ChangeStarPresetCommand::start()
{
    auto* unit = getCalvora();
    // Checked first, because the message is built from the dereferenced unit.
    if (unit == nullptr)
        return failed("No unit to send the message to");
    return sendNoResult<calvora::protocol::UpdateStarPresetCommand>(protocolTimeoutMs, preset, *unit)
        .then([this] { return done(); });
}
} // namespace calvoramodel
