/*
 * Sends the first 58 bytes of a speaker name, with or without a preset position and speaker in
 * front. Text is encoded at construction, while a ready byte field is taken over as given.
 */
#include "calvora/protocol/SetPresetSpeakerNameCommand.h"

#include "calvora/protocol/PresetPosition.h"
#include "calvora/protocol/TextField.h"

namespace calvora::protocol
{
SetPresetSpeakerNameCommand::SetPresetSpeakerNameCommand(juce::String name) : bytes(TextField::encode(name, nameBytes))
{
}

SetPresetSpeakerNameCommand::SetPresetSpeakerNameCommand(juce::String name, int presetPosition, int speakerIndex)
    : bytes(TextField::encode(name, nameBytes)), position(presetPosition), speaker(speakerIndex)
{
}

SetPresetSpeakerNameCommand::SetPresetSpeakerNameCommand(std::vector<std::uint8_t> nameField, int presetPosition,
                                                         int speakerIndex)
    : bytes(std::move(nameField)), position(presetPosition), speaker(speakerIndex)
{
    // This cut is by bytes and may split a character.
    if (bytes.size() > nameBytes)
        bytes.resize(nameBytes);
}

int SetPresetSpeakerNameCommand::step(Calvora& unit, int)
{
    // A position of -1 means the report carries no position, so there is nothing to check.
    if (position != -1 && !PresetPosition::check(*this, position))
        return failed;
    return send(unit);
}

void SetPresetSpeakerNameCommand::writePayload(std::vector<std::uint8_t>& report)
{
    if (position != -1)
    {
        report.push_back((std::uint8_t) position);
        report.push_back((std::uint8_t) speaker);
    }
    report.insert(report.end(), bytes.begin(), bytes.end());
    // No constructor keeps more than 58 bytes, so the difference cannot go below zero; a 10-byte
    // name gets 48 zeros.
    report.resize(report.size() + (nameBytes - bytes.size()), 0);
}
} // namespace calvora::protocol
