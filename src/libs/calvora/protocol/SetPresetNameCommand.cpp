/*
 * Sends a preset's new name, upper-cased once at construction, after the position has been
 * checked.
 */
#include "calvora/protocol/SetPresetNameCommand.h"

#include "calvora/protocol/PresetPosition.h"
#include "calvora/protocol/TextField.h"

namespace calvora::protocol
{
SetPresetNameCommand::SetPresetNameCommand(const juce::String& presetName, int presetPosition)
    : name(presetName.toUpperCase()), position(presetPosition)
{
}

int SetPresetNameCommand::step(Calvora& unit, int)
{
    if (!PresetPosition::check(*this, position))
        return failed;
    return send(unit);
}

void SetPresetNameCommand::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) position);
    // The limit counts bytes, not characters: of 20 two-byte letters, 16 are kept. The closing
    // zero comes on top of these 32 bytes.
    const auto bytes = TextField::encode(name, maxNameBytes);
    report.insert(report.end(), bytes.begin(), bytes.end());
    report.push_back(0);
}
} // namespace calvora::protocol
