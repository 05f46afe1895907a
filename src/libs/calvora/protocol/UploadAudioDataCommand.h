#pragma once

#include "calvora/protocol/IncomingMessageIdentifier.h"
#include "calvora/protocol/OutgoingMessage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace calvora::protocol
{
// Reads back the record stored at a bank and slot: asks with [4, 21, bank, slot], gathers the
// unit's header reports ['n', 0, code, length, bank, slot, ...], data reports ['o', 60 bytes] and
// the end report 'p', then checks the size, the header sum, the data checksum and the header's
// Fletcher bytes and decodes the name and the 24-bit samples.
//
// The length the unit announces is device data: the bytes kept are bounded by the largest
// record a unit stores, whatever it announces, and bytes beyond the announced size are dropped.
class UploadAudioDataCommand : public OutgoingMessage
{
public:
    struct Result
    {
        int bank = 0;
        int slot = 0;
        juce::String name;
        std::vector<int> samples;
    };

    static constexpr std::uint8_t requestCommand = 21;
    static constexpr std::size_t headerSize = 96;
    // The largest record: a full cabinet set.
    static constexpr std::uint64_t maxRecordSize = 191704;

    UploadAudioDataCommand(int bank, int slot);

    int step(Calvora& unit, int readTimeoutMs) override;

    // Checks and decodes a complete record as the end of a read-back does: an empty text and
    // the result filled, or the failure text (the result is filled whenever the size is valid).
    static juce::String decode(const std::vector<std::uint8_t>& record, int bank, int slot, Result& result);

    // Null until the end report arrived with the announced size.
    const Result* getResult() const { return result.get(); }
    int getState() const { return state; }
    std::uint64_t getExpectedSize() const { return expectedSize; }
    std::size_t getReceivedSize() const { return received.size(); }

private:
    int readHeader(Calvora& unit, int readTimeoutMs);
    int readData(Calvora& unit, int readTimeoutMs);
    // Appends from the report's offset at most `count` bytes and never past the expected size.
    void append(std::size_t from, std::uint64_t count);
    bool isRefusal();
    int finish();

    std::unique_ptr<Result> result;
    const std::vector<IncomingMessageIdentifier> patterns;
    int state = 0;
    const int bank;
    const int slot;
    std::vector<std::uint8_t> received;
    std::uint64_t expectedSize = 0;
    int announcedCode = 0;
    int announcedBank = 0;
    int announcedSlot = 0;
    std::uint8_t buffer[reportSize] = {};
};
} // namespace calvora::protocol
