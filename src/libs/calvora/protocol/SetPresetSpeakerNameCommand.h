#pragma once

#include "calvora/protocol/Command.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace calvora::protocol
{
// Command 15: the first part of one speaker's name of a preset, [4, 15, position, speaker,
// name] or, built from the name alone, [4, 15, name]. The name field is 58 bytes of UTF-8,
// padded with zero bytes. Done once written.
class SetPresetSpeakerNameCommand : public Command<15>
{
public:
    static constexpr std::size_t nameBytes = 58;

    // A name is cut to the whole characters that fit into the field.
    explicit SetPresetSpeakerNameCommand(juce::String name);
    SetPresetSpeakerNameCommand(juce::String name, int position, int speaker);
    // The field's bytes as they are (at most 58 used): the first part of a longer name whose
    // next bytes follow in continuation parts (see appendSpeakerNameMessages).
    SetPresetSpeakerNameCommand(std::vector<std::uint8_t> nameBytes, int position, int speaker);

    int step(Calvora& unit, int readTimeoutMs) override;

    // The bytes the name field carries, before padding.
    const std::vector<std::uint8_t>& getNameBytes() const { return bytes; }
    // Both -1 when the command was built from the name alone.
    int getPosition() const { return position; }
    int getSpeaker() const { return speaker; }

protected:
    void writePayload(std::vector<std::uint8_t>& report) override;

private:
    std::vector<std::uint8_t> bytes;
    const int position = -1;
    const int speaker = -1;
};
} // namespace calvora::protocol
