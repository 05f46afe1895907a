#pragma once

#include "calvora/protocol/Command.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace calvora
{
// Command 49: one continuation part of a speaker's name (the long path of its file),
// [4, 49, position, speaker, part number, 58 bytes]; part 1 follows the name command's part.
// The field is UTF-8, padded with zero bytes. Done once written.
class SetPresetSpeakerPathCommand : public protocol::Command<49>
{
public:
    static constexpr std::size_t partBytes = 58;

    // A text part is cut to the whole characters that fit into the field.
    SetPresetSpeakerPathCommand(juce::String pathPart, int position, int speaker, int partNumber);
    // The part's bytes as they are (at most 58 used): the continuation of a byte stream split
    // over several parts.
    SetPresetSpeakerPathCommand(std::vector<std::uint8_t> partField, int position, int speaker, int partNumber);

    int step(Calvora& unit, int readTimeoutMs) override;

    const std::vector<std::uint8_t>& getPartBytes() const { return bytes; }
    int getPosition() const { return position; }
    int getSpeaker() const { return speaker; }
    int getPartNumber() const { return partNumber; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    std::vector<std::uint8_t> bytes;
    const int position;
    const int speaker;
    const int partNumber;
};
} // namespace calvora
