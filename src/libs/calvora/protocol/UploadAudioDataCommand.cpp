/*
 * Reads one audio record back from the unit as a state machine driven by repeated calls to step.
 * State 0 writes the request, state 1 gathers header reports until the first data report, and
 * state 2 gathers data reports until the end report. Record bytes pass through append into one
 * vector, which finish hands to decode for checking and conversion.
 */
#include "calvora/protocol/UploadAudioDataCommand.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/TransferModes.h"
#include "common/Fletcher.h"
#include "common/TextConversions.h"

#include <algorithm>

namespace calvora::protocol
{
namespace
{
// Where the record bytes start in a report: the first header report has the code, length, bank and
// slot in front of them, later ones only three bytes.
constexpr std::size_t firstHeaderOffset = 9;
constexpr std::size_t furtherHeaderOffset = 3;
constexpr std::size_t dataOffset = 1;
constexpr std::size_t dataBytes = 60;
} // namespace

UploadAudioDataCommand::UploadAudioDataCommand(int bankNumber, int slotNumber)
    : patterns({IncomingMessageIdentifier(transfer::statusMode), IncomingMessageIdentifier(transfer::headerMode),
                IncomingMessageIdentifier(transfer::dataMode), IncomingMessageIdentifier(transfer::endMode)}),
      bank(bankNumber), slot(slotNumber)
{
}

int UploadAudioDataCommand::step(Calvora& unit, int readTimeoutMs)
{
    switch (state)
    {
        case 0:
        {
            const std::uint8_t request[] = {4, requestCommand, static_cast<std::uint8_t>(bank),
                                            static_cast<std::uint8_t>(slot)};
            auto& channel = unit.getChannel();
            if (!channel.writePacket(request, sizeof(request)))
            {
                setError(channel.getLastError());
                return failed;
            }
            // Moves on only after a successful write; a failed one leaves the state at 0.
            state = 1;
            return pending;
        }
        case 1:
            return readHeader(unit, readTimeoutMs);
        case 2:
            return readData(unit, readTimeoutMs);
        default:
            setError("Invalid state");
            return failed;
    }
}

void UploadAudioDataCommand::append(std::size_t from, std::uint64_t count)
{
    // Room is 0 before a header has announced a size and again once that size is reached. With
    // 5096 bytes expected and 5060 received, a data report adds 36 of its 60 bytes.
    const auto room = expectedSize > received.size() ? expectedSize - received.size() : 0;
    const auto n = static_cast<std::size_t>(std::min({count, room, static_cast<std::uint64_t>(reportSize - from)}));
    received.insert(received.end(), buffer + from, buffer + from + n);
}

bool UploadAudioDataCommand::isRefusal()
{
    // A status report at another level is no refusal; the callers then keep nothing from it and
    // stay pending.
    if (buffer[0] != transfer::statusMode || buffer[1] != transfer::refusalLevel)
        return false;
    setError("Fail to read audio data:" + juce::String(buffer[2]) + "." + juce::String(buffer[3]));
    return true;
}

int UploadAudioDataCommand::readHeader(Calvora& unit, int readTimeoutMs)
{
    // Anything but a received answer goes back to the caller of step unchanged, and the state
    // stays as it is.
    const int r = readResponse(unit, patterns, buffer, readTimeoutMs);
    if (r != answerReceived)
        return r;
    if (isRefusal())
        return failed;

    if (buffer[0] == transfer::headerMode)
    {
        // True for the first header report only: after it, expectedSize is at least headerSize.
        if (received.empty() && expectedSize == 0)
        {
            announcedCode = buffer[2];
            // The length is big-endian and widened to 64 bits, so adding headerSize cannot wrap.
            // Bytes 0, 1, 0, 4 give 65540, and an expected size of 65636.
            const auto announced = (std::uint64_t(buffer[3]) << 24) | (std::uint64_t(buffer[4]) << 16) |
                                   (std::uint64_t(buffer[5]) << 8) | std::uint64_t(buffer[6]);
            expectedSize = announced + headerSize;
            announcedBank = buffer[7];
            announcedSlot = buffer[8];
            if (expectedSize > maxRecordSize)
            {
                setError("Invalid audio data size");
                return failed;
            }
            append(firstHeaderOffset, reportSize - firstHeaderOffset);
        }
        else
        {
            // Later header reports only complete the 96 header bytes: with 60 held, at most 36 are
            // taken, and with 96 held, none.
            const auto lacking = received.size() < headerSize ? headerSize - received.size() : 0;
            append(furtherHeaderOffset, lacking);
        }
    }
    else if (buffer[0] == transfer::dataMode)
    {
        // The report that ends the header phase already carries record bytes, so they are stored
        // before the state changes.
        append(dataOffset, dataBytes);
        state = 2;
    }
    return pending;
}

int UploadAudioDataCommand::readData(Calvora& unit, int readTimeoutMs)
{
    const int r = readResponse(unit, patterns, buffer, readTimeoutMs);
    if (r != answerReceived)
        return r;
    if (isRefusal())
        return failed;

    if (buffer[0] == transfer::dataMode)
        append(dataOffset, dataBytes);
    else if (buffer[0] == transfer::endMode)
    {
        // Since append never passes the expected size, a mismatch here means that bytes are
        // lacking.
        if (received.size() == expectedSize)
            return finish();
        setError("Invalid file size:" + juce::String((juce::int64) expectedSize) + " expected " +
                 juce::String((juce::int64) received.size()) + " received");
        return failed;
    }
    return pending;
}

juce::String UploadAudioDataCommand::decode(const std::vector<std::uint8_t>& record, int bank, int slot, Result& out)
{
    const auto n = record.size();
    // 100 is the 96-byte header plus 4 checksum bytes at the end; whole 3-byte samples must fill
    // the rest. 106 bytes hold two samples, 105 are refused.
    if (n < 100 || (n - 100) % 3 != 0)
        return "Invalid audio data size";

    out.bank = bank;
    out.slot = slot;
    out.samples.clear();
    out.samples.reserve((n - 100) / 3);
    // Stops before the 4 checksum bytes; the size check above keeps n - 4 from wrapping.
    for (std::size_t i = headerSize; i + 3 <= n - 4; i += 3)
    {
        // Samples are little-endian 24-bit two's complement: FF FF FF reads as 16777215, and
        // subtracting 16777216 gives -1.
        auto value = static_cast<std::int32_t>(record[i] | (record[i + 1] << 8) | (record[i + 2] << 16));
        if ((value & 0x800000) != 0)
            value -= 0x1000000;
        out.samples.push_back(value);
    }
    const auto* nameStart = reinterpret_cast<const char*>(record.data() + 2);
    // The unit's bytes up to the first zero; bad sequences become U+FFFD, never an invalid string.
    out.name = common::fromUtf8Bytes(nameStart, 58);

    // Byte 95 holds the low 8 bits of the sum of bytes 0 to 94, so it also covers the Fletcher
    // bytes 93 and 94.
    unsigned headerSum = 0;
    for (std::size_t i = 0; i < 95; ++i)
        headerSum += record[i];
    if ((headerSum & 0xFF) != record[95])
        return "Invalid header checksum";

    // These sums cover the sample bytes alone and are stored high byte first.
    const auto [a, b] = common::fletcherSums(record.data() + headerSize, n - 4 - headerSize, 65536);
    if (record[n - 4] != (a >> 8) || record[n - 3] != (a & 0xFF) || record[n - 2] != (b >> 8) ||
        record[n - 1] != (b & 0xFF))
        return "Invalid data checksum";

    // This pass runs to the end of the record, so it takes in the 4 checksum bytes as well.
    const auto [c, d] = common::fletcherSums(record.data() + headerSize, n - headerSize, 256);
    if (record[93] != c || record[94] != d)
        return "Invalid header checksum";
    return {};
}

int UploadAudioDataCommand::finish()
{
    auto decoded = std::make_unique<Result>();
    const auto error = decode(received, announcedBank, announcedSlot, *decoded);
    // Only a size failure leaves the result unfilled. After a checksum failure the decoded record
    // is still published, next to the error. The text must match the one decode returns.
    if (error == "Invalid audio data size")
    {
        setError(error);
        return failed;
    }
    result = std::move(decoded);
    if (error.isNotEmpty())
    {
        setError(error);
        return failed;
    }
    return done;
}
} // namespace calvora::protocol
