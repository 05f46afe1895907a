/*
 * Sends one report that tells the unit which slot to store into; the position is checked first, so
 * a rejected one leaves the channel untouched.
 */
#include "calvora/protocol/SavePresetCommand.h"

#include "calvora/protocol/PresetPosition.h"

namespace calvora::protocol
{
SavePresetCommand::SavePresetCommand(int presetPosition) : position(presetPosition) {}

int SavePresetCommand::step(Calvora& unit, int)
{
    if (!PresetPosition::check(*this, position))
        return failed;
    return send(unit);
}

void SavePresetCommand::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) position);
}
} // namespace calvora::protocol
