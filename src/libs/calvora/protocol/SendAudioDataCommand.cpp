/*
 * Cuts an audio record into finished reports at construction, then sends them over many steps, at
 * most one write per step. Header reports leave without waiting in between; after the last of
 * them, each data report is released by the unit's acknowledgement of the part before it. When the
 * data queue is empty, the next acknowledgement releases the end report instead. Reports are
 * removed from their queues as they are sent, so one instance carries out a single transfer.
 */
#include "calvora/protocol/SendAudioDataCommand.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/TransferModes.h"
#include "common/ProgressBar.h"

#include <algorithm>

namespace calvora::protocol
{
std::size_t SendAudioDataCommand::headerSizeOf(int kind)
{
    // A size of 0 marks a kind that cannot be sent; the constructor relies on it to reject the
    // record.
    switch (kind)
    {
        case cabinet:
            return 216;
        case userIR:
            return 96;
        case userIRVersion2:
            return 95;
        default:
            return 0;
    }
}

std::uint8_t SendAudioDataCommand::codeOf(int kind)
{
    // Both user kinds share code 6 and differ only in header size. Every kind but cabinet gets 6
    // here, so the constructor rules out unknown kinds through headerSizeOf first.
    return kind == cabinet ? 5 : 6;
}

SendAudioDataCommand::SendAudioDataCommand(const juce::MemoryBlock& record, int bankNumber, int slotNumber,
                                           int recordKind, common::ProgressBar* bar)
    : patterns({IncomingMessageIdentifier(transfer::statusMode),
                IncomingMessageIdentifier::commandAnswer(partAcknowledged),
                IncomingMessageIdentifier::commandAnswer(transferComplete)}),
      bank(bankNumber), slot(slotNumber), kind(recordKind), progressBar(bar)
{
    const auto headerSize = headerSizeOf(kind);
    const auto* bytes = static_cast<const std::uint8_t*>(record.getData());
    const auto length = record.getSize();
    if (headerSize == 0)
    {
        invalidRecord = "Invalid audio data kind: " + juce::String(kind);
        return;
    }
    // The length travels in four bytes, hence the upper limit. The lower one also protects the
    // copy of the first 55 bytes below, since the smallest header has 95.
    if (length < headerSize || length > 0xFFFFFFFFu)
    {
        invalidRecord = "Invalid audio data size: " + juce::String((juce::int64) length);
        return;
    }
    const auto code = codeOf(kind);

    // The length is that of the whole record, header included, with the highest byte first: 1000
    // bytes give 0, 0, 3, 232. These nine bytes and the first 55 record bytes fill 64.
    std::vector<std::uint8_t> first{headerMode,
                                    secondHeaderByte,
                                    code,
                                    static_cast<std::uint8_t>(length >> 24),
                                    static_cast<std::uint8_t>(length >> 16),
                                    static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length),
                                    static_cast<std::uint8_t>(bank),
                                    static_cast<std::uint8_t>(slot)};
    first.insert(first.end(), bytes, bytes + firstHeaderBytes);
    headerReports.push_back(std::move(first));

    // Three leading bytes leave room for 61 more. A 216-byte cabinet header is split into 55, 61,
    // 61 and 39 bytes, so four reports.
    for (std::size_t offset = firstHeaderBytes; offset < headerSize;)
    {
        const auto count = std::min(furtherHeaderBytes, headerSize - offset);
        std::vector<std::uint8_t> further{headerMode, secondHeaderByte, code};
        further.insert(further.end(), bytes + offset, bytes + offset + count);
        headerReports.push_back(std::move(further));
        offset += count;
    }

    // The last data report may be shorter and is not padded: 150 bytes after the header become 60,
    // 60 and 30. A record that ends with its header yields no data report at all.
    for (std::size_t offset = headerSize; offset < length;)
    {
        const auto count = std::min(dataBytes, length - offset);
        std::vector<std::uint8_t> data{dataMode};
        data.insert(data.end(), bytes + offset, bytes + offset + count);
        dataReports.push_back(std::move(data));
        offset += count;
    }
    reportCount = static_cast<int>(headerReports.size() + dataReports.size());
}

int SendAudioDataCommand::step(Calvora& unit, int readTimeoutMs)
{
    // Errors found by the constructor surface here, before the queues are touched, because a
    // rejected record leaves them empty and state 1 takes the front element unconditionally.
    if (invalidRecord.isNotEmpty())
    {
        setError(invalidRecord);
        return failed;
    }
    switch (state)
    {
        case 0:
            if (progressBar != nullptr)
                progressBar->start(1, reportCount, {});
            state = 1;
            [[fallthrough]];
        case 1:
        {
            // Header reports go out back to back; a lost one shows as a missing acknowledgement.
            const auto report = std::move(headerReports.front());
            // The report was moved into a local first, so its bytes outlive the removal from the
            // queue.
            headerReports.pop_front();
            unit.getChannel().writePacket(report.data(), report.size());
            if (progressBar != nullptr)
                progressBar->increment();
            // Once the last header report is out, the command waits; until then the state stays 1
            // and the next step sends the next header report.
            if (headerReports.empty())
                state = 3;
            return pending;
        }
        case 2:
            return writeNextData(unit);
        case 3:
        case 4:
            return waitAck(unit, readTimeoutMs);
        default:
            return failed;
    }
}

int SendAudioDataCommand::writeNextData(Calvora& unit)
{
    auto& channel = unit.getChannel();
    if (!dataReports.empty())
    {
        const auto report = std::move(dataReports.front());
        dataReports.pop_front();
        if (!channel.writePacket(report.data(), report.size()))
        {
            setError(channel.getLastError());
            return failed;
        }
        if (progressBar != nullptr)
            progressBar->increment();
        state = 3;
        return pending;
    }
    // State 4 records that the end report is out, which lets waitAck read a following [4, 13] as
    // success.
    const std::uint8_t end = endMode;
    if (!channel.writePacket(&end, 1))
    {
        setError(channel.getLastError());
        return failed;
    }
    state = 4;
    return pending;
}

int SendAudioDataCommand::waitAck(Calvora& unit, int readTimeoutMs)
{
    const int r = readResponse(unit, patterns, buffer, readTimeoutMs);
    // Results other than an accepted answer go back unchanged and leave the state alone, so a
    // pending wait resumes at the same point.
    if (r != answerReceived)
        return r;

    if (buffer[0] == transfer::statusMode)
    {
        // Status reports of other levels may arrive during the transfer; they neither advance nor
        // fail it.
        if (buffer[1] != transfer::refusalLevel)
            return pending;
        setError("Fail to send audio data:" + juce::String(buffer[2]) + "." + juce::String(buffer[3]));
        return failed;
    }
    if (buffer[1] == partAcknowledged)
        return writeNextData(unit);

    // [4, 13]: complete after the end report, a refusal before it.
    if (state == 4)
        return done;
    setError("Fail to send audio data. (header is probably invalid)");
    return failed;
}
} // namespace calvora::protocol
