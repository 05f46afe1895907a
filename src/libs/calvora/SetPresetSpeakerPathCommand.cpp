/*
 * Sends one fixed-size part of a speaker's path to the unit. Both constructors bring their input
 * to at most 58 bytes, step checks the preset position before it sends, and writePayload lays out
 * the fields and the padding.
 */
#include "calvora/SetPresetSpeakerPathCommand.h"

#include "calvora/protocol/PresetPosition.h"
#include "calvora/protocol/TextField.h"

namespace calvora
{
SetPresetSpeakerPathCommand::SetPresetSpeakerPathCommand(juce::String pathPart, int presetPosition, int speakerIndex,
                                                         int part)
    : bytes(protocol::TextField::encode(pathPart, partBytes)), position(presetPosition), speaker(speakerIndex),
      partNumber(part)
{
}

SetPresetSpeakerPathCommand::SetPresetSpeakerPathCommand(std::vector<std::uint8_t> partField, int presetPosition,
                                                         int speakerIndex, int part)
    : bytes(std::move(partField)), position(presetPosition), speaker(speakerIndex), partNumber(part)
{
    // Bytes past the 58th are dropped, not carried into a next part, so the caller has to split
    // the stream beforehand.
    if (bytes.size() > partBytes)
        bytes.resize(partBytes);
}

int SetPresetSpeakerPathCommand::step(Calvora& unit, int)
{
    if (!protocol::PresetPosition::check(*this, position))
        return failed;
    return send(unit);
}

void SetPresetSpeakerPathCommand::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) position);
    report.push_back((std::uint8_t) speaker);
    report.push_back((std::uint8_t) partNumber);
    report.insert(report.end(), bytes.begin(), bytes.end());
    // The subtraction is unsigned and relies on the field never being longer than 58 bytes; a part
    // of 10 bytes gets 48 zeros.
    report.resize(report.size() + (partBytes - bytes.size()), 0);
}
} // namespace calvora
