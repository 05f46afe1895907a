/*
 * Sends a firmware image to a unit as a state machine, where a call of step makes a bounded
 * advance and returns pending until the command is done or failed. The state and the offset into
 * the image carry the progress from one step to the next. Acknowledgements pace the data reports,
 * and the end report leads to the waits for acceptance and restart. A confirmed update is done
 * once the unit is back, while an unconfirmed one goes on to compare versions.
 */
#include "calvora/protocol/UpdateFirmwareCommand.h"

#include "calvora/Calvora.h"
#include "calvora/FirmwareFile.h"
#include "calvora/protocol/TransferModes.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"

#include <algorithm>

namespace calvora::protocol
{
namespace
{
constexpr std::uint8_t firmwareCode = 4;
constexpr int reconnectionWaitMs = 100;

// Keeps the loop from reading the channel while the unit is away.
struct PauseScope
{
    // The destructor lifts the pause on every way out of the scope, so the loop cannot stay paused
    // after the wait.
    Calvora& unit;
    explicit PauseScope(Calvora& u) : unit(u) { unit.setPaused(true); }
    ~PauseScope() { unit.setPaused(false); }
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;
};
} // namespace

// The image is copied, so the caller's block may go away; the progress bar is only pointed to and
// must outlive the command's use of it. Acknowledgements are accepted in both pattern lists,
// because the one for the last data report is still due when the end report has been sent.
UpdateFirmwareCommand::UpdateFirmwareCommand(const juce::MemoryBlock& partImage, common::ProgressBar* bar)
    : image(partImage), progressBar(bar),
      transferPatterns({IncomingMessageIdentifier(transfer::statusMode, 1, 1),
                        IncomingMessageIdentifier::commandAnswer(partAcknowledged)}),
      acceptancePatterns({IncomingMessageIdentifier::commandAnswer(partAcknowledged),
                          IncomingMessageIdentifier::commandAnswer(firmwareAccepted)})
{
}

int UpdateFirmwareCommand::step(Calvora& unit, int readTimeoutMs)
{
    switch (state)
    {
        case sendingHeader:
        {
            const auto size = static_cast<juce::int64>(image.getSize());
            // The image must hold at least the header copied below, and its size must fit the four
            // size bytes.
            if (size < FirmwareFile::headerSize || size > 0xFFFFFFFFll)
            {
                setError("Invalid firmware image size: " + juce::String(size));
                return failed;
            }
            if (progressBar != nullptr)
                progressBar->start(0, static_cast<int>(size / static_cast<juce::int64>(dataBytes)), {});
            // The size goes out with its highest byte first: 70000 is 0x00011170 and becomes 0, 1,
            // 0x11, 0x70.
            std::uint8_t header[headerReportSize] = {transfer::headerMode,
                                                     0,
                                                     firmwareCode,
                                                     static_cast<std::uint8_t>(size >> 24),
                                                     static_cast<std::uint8_t>(size >> 16),
                                                     static_cast<std::uint8_t>(size >> 8),
                                                     static_cast<std::uint8_t>(size),
                                                     0,
                                                     0};
            // Nine bytes of fields and 19 stored header bytes fill the 28-byte report.
            std::memcpy(header + 9, image.getData(), FirmwareFile::headerSize);
            if (!unit.getChannel().writePacket(header, sizeof(header)))
            {
                setError("Fail to send firmware header");
                return failed;
            }
            // The stored header has already travelled in this report, so the data starts after it.
            offset = FirmwareFile::headerSize;
            state = waitingFirstAcknowledgement;
            return pending;
        }
        case waitingFirstAcknowledgement:
        {
            const int r = readResponse(unit, transferPatterns, buffer, readTimeoutMs);
            if (r != answerReceived)
                return r;
            // A status report is no acknowledgement: the state stays as it is and the next step
            // reads again.
            if (buffer[0] == transfer::statusMode)
                return pending;
            // The acknowledgement was just consumed, so sendData must not wait for another before
            // the first data report.
            return sendData(unit, readTimeoutMs, true);
        }
        case sendingData:
            return sendData(unit, readTimeoutMs, false);
        case waitingAcceptance:
            return waitForUpdateOk(unit, readTimeoutMs);
        case waitingRestart:
            return waitForRestart(unit);
        case checkingVersion:
            return checkVersion(unit, readTimeoutMs);
        default:
            return failed;
    }
}

int UpdateFirmwareCommand::sendData(Calvora& unit, int readTimeoutMs, bool fromFirstAcknowledgement)
{
    auto& channel = unit.getChannel();
    const auto size = static_cast<juce::int64>(image.getSize());
    // Tested before any read, so the end report does not wait for the acknowledgement of the last
    // data report. An image that is only a header gets here without a data report.
    if (offset >= size)
    {
        std::uint8_t end[dataReportSize] = {transfer::endMode};
        if (!channel.writePacket(end, sizeof(end)))
        {
            setError(channel.getLastError());
            return failed;
        }
        state = waitingAcceptance;
        return pending;
    }

    if (fromFirstAcknowledgement)
        state = sendingData;
    else
    {
        const int r = readResponse(unit, transferPatterns, buffer, readTimeoutMs);
        if (r != answerReceived)
            return r;
        if (buffer[0] == transfer::statusMode)
            return pending;
    }

    // The last report may carry less than 60 bytes, and the rest of it stays zero. An image of 100
    // bytes goes from offset 19 to 79 with 60 bytes, then to 100 with 21.
    const auto count = static_cast<size_t>(std::min<juce::int64>(static_cast<juce::int64>(dataBytes), size - offset));
    std::uint8_t data[dataReportSize] = {transfer::dataMode};
    std::memcpy(data + 1, static_cast<const std::uint8_t*>(image.getData()) + offset, count);
    if (!channel.writePacket(data, sizeof(data)))
    {
        setError(channel.getLastError());
        return failed;
    }
    if (progressBar != nullptr)
        progressBar->increment();
    // Moved only after a successful write, so the offset counts just the bytes handed to the
    // channel.
    offset += static_cast<juce::int64>(count);
    return pending;
}

int UpdateFirmwareCommand::waitForUpdateOk(Calvora& unit, int readTimeoutMs)
{
    // A unit that restarts without a word is simply gone: that is checked before reading, so
    // that a vanished channel is not taken for a failed read.
    if (!unit.getChannel().isDisconnected())
    {
        const int r = readResponse(unit, acceptancePatterns, buffer, readTimeoutMs);
        if (r == answerReceived && buffer[1] == firmwareAccepted)
            return waitForRestart(unit);
        // This is the acknowledgement still owed for the data; the acceptance is yet to come.
        if (r == answerReceived)
            return pending;
        // The channel may vanish during the read. Only a read that ended as pending on a channel
        // now gone counts as a drop-off; other outcomes are returned as they are.
        if (r != pending || !unit.getChannel().isDisconnected())
            return r;
    }
    VQ_LOG_WARNING("Fail to receive update ok");
    // Makes waitForRestart go on to the version check instead of reporting success.
    silentDropOff = true;
    return waitForRestart(unit);
}

int UpdateFirmwareCommand::waitForRestart(Calvora& unit)
{
    // Set before the wait, so that a later step resumes here and does not look for the acceptance
    // again.
    state = waitingRestart;
    int r = 0;
    {
        // The pause ends with this block, so between two waits of 100 ms the loop is free to run.
        PauseScope pause(unit);
        r = unit.getChannel().waitForReconnection(reconnectionWaitMs);
    }
    // 2 keeps the command waiting, 1 means the unit is back, and any other value fails the
    // command.
    if (r == 2)
        return pending;
    if (r != 1)
    {
        setError("Calvora reboot failed");
        return failed;
    }
    if (!silentDropOff)
        return done;
    state = checkingVersion;
    return pending;
}

int UpdateFirmwareCommand::checkVersion(Calvora& unit, int readTimeoutMs)
{
    // Created once and kept, because the query needs several steps and holds its own progress
    // between them.
    if (versionQuery == nullptr)
        versionQuery = std::make_unique<IdentificationQuery>();
    const int r = versionQuery->step(unit, readTimeoutMs);
    if (r == pending)
        return pending;
    const auto* answer = versionQuery->getResult();
    if (versionQuery->isFailed() || answer == nullptr)
    {
        setError("Fail to read the firmware version after the update: " + versionQuery->getErrorMessage());
        return failed;
    }
    const FirmwareFile part(image.getData(), image.getSize());
    const common::VersionNumber expected = part.getFirmwareVersion();
    // The answer supplies only a major and a minor number, so the third is set to 0 for the
    // comparison.
    const common::VersionNumber reported(answer->firmwareMajor, answer->firmwareMinor, 0);
    if (reported != expected)
    {
        setError("Firmware update not applied: the unit reports " + reported.toString() +
                 ", expect: " + expected.toString());
        return failed;
    }
    return done;
}
} // namespace calvora::protocol
