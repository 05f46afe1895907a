#pragma once

#include "calvora/protocol/IdentificationQuery.h"
#include "calvora/protocol/IncomingMessageIdentifier.h"
#include "calvora/protocol/OutgoingMessage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace common
{
class ProgressBar;
}

namespace calvora::protocol
{
// Writes one firmware part (the whole part file, header included) to a unit that is in the
// mode the part needs: a 28-byte header ['n', 0, 4, size, 0, 0, the 19 stored header bytes],
// after the unit's [4, 0x70] one 61-byte data report ['o', 60 bytes] per acknowledgement, the
// end report 'p' right after the last data report, then waits for [4, 5] (accepted, the unit
// restarts) and for the unit to come back. A unit that drops off the bus instead of sending
// [4, 5] is waited for as well; since nothing then confirmed the part, the firmware version the
// unit reports after its return must be the part's, or the command fails. Run it with the unit
// marked reconnecting, as the reboot command, so that the vanished channel does not end it.
class UpdateFirmwareCommand : public OutgoingMessage
{
public:
    // The time-out the firmware upgrade gives one part.
    static constexpr int timeoutMs = 360000;
    static constexpr std::size_t headerReportSize = 28;
    static constexpr std::size_t dataReportSize = 61;
    static constexpr std::size_t dataBytes = 60;
    static constexpr std::uint8_t partAcknowledged = 0x70;
    static constexpr std::uint8_t firmwareAccepted = 5;

    enum State
    {
        sendingHeader = 0,
        waitingFirstAcknowledgement = 1,
        sendingData = 2,
        waitingAcceptance = 3,
        waitingRestart = 4,
        checkingVersion = 5
    };

    explicit UpdateFirmwareCommand(const juce::MemoryBlock& image, common::ProgressBar* progressBar = nullptr);

    int step(Calvora& unit, int readTimeoutMs) override;

    int getState() const { return state; }
    juce::int64 getOffset() const { return offset; }
    // Whether the unit left without confirming the part.
    bool droppedOffSilently() const { return silentDropOff; }

private:
    int sendData(Calvora& unit, int readTimeoutMs, bool fromFirstAcknowledgement);
    int waitForUpdateOk(Calvora& unit, int readTimeoutMs);
    int waitForRestart(Calvora& unit);
    int checkVersion(Calvora& unit, int readTimeoutMs);

    const juce::MemoryBlock image;
    common::ProgressBar* const progressBar;
    juce::int64 offset = 0;
    int state = sendingHeader;
    const std::vector<IncomingMessageIdentifier> transferPatterns;
    const std::vector<IncomingMessageIdentifier> acceptancePatterns;
    bool silentDropOff = false;
    std::unique_ptr<IdentificationQuery> versionQuery;
    std::uint8_t buffer[reportSize] = {};
};
} // namespace calvora::protocol
