#pragma once

#include "units/FaultProfile.h"
#include "units/Report.h"
#include "units/UnitDescription.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sim
{
// The unit's side of the HID link for one simulated unit. The editor's writes arrive through
// receive (64-byte reports without the report id), its reads are served by deliver. What the
// unit does with a report is looked up in a handler table keyed by mode (byte 0) and, within
// a mode, by byte 1 (the command number of mode 4), so the protocol grows message by message:
//
//     unit->setHandler(4, 10, [](SimulatedUnit& u, const Report&) { u.reply(makeReport({1, 0, 5})); });
//
// Built in: the open probe (all zero), the acknowledgement 0x7E, the identification query
// [4, 1] (answered with mode 11) and the reboot command [4, 3].
//
// Everything received and delivered is recorded so that tests can assert exact bytes.
// Thread-safe: the editor's threads and the test thread use a unit at the same time.
class SimulatedUnit
{
public:
    using Handler = std::function<void(SimulatedUnit& unit, const Report& request)>;
    static constexpr int anyCommand = -1;

    // Builds a unit, or gives null and the reason when the description is invalid.
    static std::shared_ptr<SimulatedUnit> create(const UnitDescription& description, std::string* error = nullptr);

    explicit SimulatedUnit(const UnitDescription& description); // the description must be valid
    SimulatedUnit(const SimulatedUnit&) = delete;
    SimulatedUnit& operator=(const SimulatedUnit&) = delete;

    UnitDescription description() const;
    std::string serialNumber() const;
    void setFaults(const FaultProfile& faults);
    FaultProfile faults() const;

    // ---- protocol
    // Replaces the handler of a mode and command (anyCommand: every report of the mode that has
    // no handler of its own). An empty handler removes the entry.
    void setHandler(int mode, int command, Handler handler);
    // Queues a report for the editor to read, subject to the reply faults. Longer reports are
    // cut to 64 bytes.
    void reply(Report report);
    // Queues the reports of one answer, with the reports of `between` slipped in after each
    // of them but the last (as a unit that streams meters while it answers).
    void replyInterleaved(const std::vector<Report>& reports, const std::vector<Report>& between);
    // The identification answer (mode 11) of a description.
    static Report identificationAnswer(const UnitDescription& description);

    // ---- the editor's side (the simulated hid library)
    enum class WriteResult
    {
        accepted,
        busy,
        gone
    };
    // One report written to the connection opened at the given generation.
    WriteResult receive(const std::uint8_t* bytes, std::size_t length, std::uint64_t generation);
    // Reads one report for the connection opened at the given generation, waiting at most the
    // time-out (negative: without limit): the number of bytes, 0 when nothing came, -1 when the
    // unit is gone.
    int deliver(std::uint8_t* buffer, std::size_t length, int timeoutMs, std::uint64_t generation);
    // Whether a connection may be opened now.
    bool acceptsOpen();

    // ---- presence on the bus
    // Present and taking reports; a rebooting unit comes back here when its time is up.
    bool isPresent();
    // Counts the unit's appearances: a connection only works within the one it was opened in.
    std::uint64_t generation();
    // Pulled out: gone until plugged in again (connect).
    void disconnect();
    // Plugged in (again): a new appearance.
    void connect();
    // Vanishes and comes back after the profile's rebootDownMs (or at finishReboot), with the
    // same serial number and the profile's versions after reboot.
    void reboot();
    void finishReboot();
    bool isRebooting();

    // ---- records
    std::vector<Report> received() const;
    // The number of bytes each write carried after the report id (64 for a full report).
    std::vector<std::size_t> receivedSizes() const;
    // The received reports other than open probes and acknowledgements.
    std::vector<Report> receivedMessages() const;
    std::vector<Report> delivered() const;
    // Received reports that no handler took.
    std::vector<Report> unhandled() const;
    int probeCount() const;
    int acknowledgementCount() const;
    // Acknowledgements that came when no delivered report was waiting for one.
    int unexpectedAcknowledgementCount() const;
    // Delivered reports not acknowledged yet.
    int unacknowledgedCount() const;
    int droppedReplyCount() const;
    int pendingReplyCount() const;
    int rebootCount() const;
    // Readers blocked in deliver right now.
    int waitingReaders() const;
    void clearRecords();

private:
    using Clock = std::chrono::steady_clock;

    struct PendingReply
    {
        Report bytes;
        Clock::time_point readyAt;
    };

    bool presentLocked();
    void disconnectLocked();
    void installDefaultHandlers();
    void handleProbe(const Report& report);
    void handleAcknowledgement();

    mutable std::mutex mutex;
    std::condition_variable replyCondition;

    UnitDescription desc;
    FaultProfile faultProfile;
    std::map<std::pair<int, int>, Handler> handlers;

    bool present = true;
    bool rebooting = false;
    bool rebootUntilFinished = false;
    Clock::time_point backAt;
    std::uint64_t appearance = 1;

    std::deque<PendingReply> replies;
    int replyCounter = 0;

    std::vector<Report> receivedReports;
    std::vector<std::size_t> receivedByteCounts;
    std::vector<Report> deliveredReports;
    std::vector<Report> unhandledReports;
    int probes = 0;
    int acknowledgements = 0;
    int unexpectedAcknowledgements = 0;
    int awaitingAcknowledgement = 0;
    int droppedReplies = 0;
    int reboots = 0;
    int readersWaiting = 0;
};
} // namespace sim
