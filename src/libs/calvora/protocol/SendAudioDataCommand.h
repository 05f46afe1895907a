#pragma once

#include "calvora/protocol/IncomingMessageIdentifier.h"
#include "calvora/protocol/OutgoingMessage.h"
#include "calvora/protocol/TransferModes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace calvora::protocol
{
// Writes one cabinet or user impulse-response record to a bank and slot of the unit: header
// reports ['n', 0, code, ...] back to back, then after the unit's [4, 0x70] one data report
// ['o', 60 bytes] per acknowledgement, then the end report 'p', answered by [4, 13]. Every
// report is built by the constructor, so the loop only writes prepared reports. A status report
// of level 3 is the unit's refusal.
class SendAudioDataCommand : public OutgoingMessage
{
public:
    // Record kinds: the code byte of the header reports and how many record bytes travel in them.
    enum Kind
    {
        cabinet = 5,       // code 5, 216-byte header
        userIR = 6,        // code 6, 96-byte header
        userIRVersion2 = 7 // code 6, 95-byte header
    };

    struct Result
    {
    };

    static constexpr std::size_t firstHeaderBytes = 55;
    static constexpr std::size_t furtherHeaderBytes = 61;
    static constexpr std::size_t dataBytes = 60;
    static constexpr std::uint8_t headerMode = transfer::headerMode;
    static constexpr std::uint8_t dataMode = transfer::dataMode;
    static constexpr std::uint8_t endMode = transfer::endMode;
    static constexpr std::uint8_t partAcknowledged = 0x70;
    static constexpr std::uint8_t transferComplete = 13;

    // A kind other than the three, or a record shorter than its kind's header, fails the
    // command at its first step without writing anything.
    SendAudioDataCommand(const juce::MemoryBlock& record, int bank, int slot, int kind,
                         common::ProgressBar* progressBar = nullptr);

    int step(Calvora& unit, int readTimeoutMs) override;

    // The header size and code byte of a kind; 0 for a kind that is not sent.
    static std::size_t headerSizeOf(int kind);
    static std::uint8_t codeOf(int kind);

    const Result* getResult() const { return result.get(); }
    int getBank() const { return bank; }
    int getSlot() const { return slot; }
    int getKind() const { return kind; }
    int getState() const { return state; }
    // The number of reports the progress bar counts: header and data reports.
    int getReportCount() const { return reportCount; }

private:
    int waitAck(Calvora& unit, int readTimeoutMs);
    int writeNextData(Calvora& unit);

    std::unique_ptr<Result> result;
    const std::vector<IncomingMessageIdentifier> patterns;
    int state = 0;
    const int bank;
    const int slot;
    const int kind;
    std::uint8_t secondHeaderByte = 0;
    common::ProgressBar* const progressBar;
    std::deque<std::vector<std::uint8_t>> headerReports;
    std::deque<std::vector<std::uint8_t>> dataReports;
    int reportCount = 0;
    juce::String invalidRecord;
    std::uint8_t buffer[reportSize] = {};
};
} // namespace calvora::protocol
