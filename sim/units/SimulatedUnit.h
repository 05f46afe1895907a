#pragma once

#include "units/FaultProfile.h"
#include "units/LinkSettings.h"
#include "units/ProtocolCheck.h"
#include "units/ProtocolViolations.h"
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
#include <optional>
#include <set>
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
// Like the device, the unit is a strict partner (LinkSettings): it sends its next report only
// once the editor has acknowledged the last one, refuses and records reports that break the
// protocol, and can take its time on the wire in both directions.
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
    void setLinkSettings(const LinkSettings& settings);
    LinkSettings linkSettings() const;

    // ---- protocol
    // Replaces the handler of a mode and command (anyCommand: every report of the mode that has
    // no handler of its own). An empty handler removes the entry.
    void setHandler(int mode, int command, Handler handler);
    // Queues a report for the editor to read, subject to the reply faults. Longer reports are
    // cut to 64 bytes. The editor owes the report its acknowledgements (by default one, two for
    // a speaker name [4, 15]); a test that sends a report the editor does not know gives 0.
    static constexpr int defaultAcknowledgements = -1;
    // A delay holds the report back that long before it can reach the editor.
    // Gives the reply's number (counted from 0 over the unit's life), -1 when a fault lost it.
    int reply(Report report, int acknowledgements = defaultAcknowledgements, int delayMs = 0);
    // Whether a reply is owed nothing more: read and acknowledged as often as it asked (or lost,
    // given up, or owed nothing from the start).
    bool isAcknowledged(int replyNumber) const;
    // Queues the reports of one answer, with the reports of `between` slipped in after each
    // of them but the last (as a unit that streams meters while it answers).
    // The speaker-name header [4, 15] of an answer owes speakerNameAcknowledgements (two as a
    // speaker name, one as the first part of a speaker path).
    void replyInterleaved(const std::vector<Report>& reports, const std::vector<Report>& between,
                          int speakerNameAcknowledgements = 2);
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
    // Records a report the unit refused before it reached it (a write with a wrong report id).
    void refuse(const std::uint8_t* bytes, std::size_t length, const std::string& problem);

    // ---- presence on the bus
    // Present and taking reports; a rebooting unit comes back here when its time is up.
    bool isPresent();
    // Counts the unit's appearances: a connection only works within the one it was opened in.
    std::uint64_t generation();
    // Pulled out: gone until plugged in again (connect).
    void disconnect();
    // Plugged in (again): a new appearance.
    void connect();
    // Stays for the profile's rebootStayMs (taking reports, answering none), vanishes and comes
    // back after its rebootDownMs (or at finishReboot), with the same serial number and the
    // profile's versions after reboot.
    void reboot();
    // Reboots once the editor has read and acknowledged every report made so far (as a unit
    // that confirms an update and then restarts), coming back with the given firmware version.
    void rebootAfterReplies(std::optional<Version> firmware = std::nullopt);
    void finishReboot();
    // Running its boot loader (after a reboot into upgrade mode).
    bool isInUpgradeMode() const;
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
    // Reports the unit refused (strict input checking), in order.
    std::vector<ProtocolViolation> violations() const;
    // Reports lost because the editor's input buffer was full.
    int overflowCount() const;
    // Times the unit gave up waiting for an acknowledgement.
    int missedAcknowledgementCount() const;
    // Editor writes lost on their way (exchange faults).
    int lostWriteCount() const;
    // Readers blocked in deliver right now.
    int waitingReaders() const;
    void clearRecords();

private:
    using Clock = std::chrono::steady_clock;

    struct PendingReply
    {
        Report bytes;
        int number = 0;
        Clock::time_point readyAt; // the earliest time it reaches the editor
        int acknowledgements = 1;  // owed by the editor
        std::uint64_t answer = 0;  // the answer it belongs to
        bool loseAcknowledgement = false;
        int acknowledgementDelayMs = 0;
    };

    // The answer that the replies made on the current thread belong to.
    struct AnswerContext;
    static thread_local AnswerContext* answerContext;

    bool presentLocked();
    void disconnectLocked();
    void rebootLocked();
    void rebootIfIdleLocked();
    void installDefaultHandlers();
    void handleProbe(const Report& report);
    void handleAcknowledgement();
    // Moves what the unit may send by now into the editor's buffer.
    void transferLocked(Clock::time_point now);
    // When something may next change for a waiting reader.
    Clock::time_point nextEventLocked() const;
    void violationLocked(const Report& report, const std::string& problem);
    // One acknowledgement counted against the oldest delivered report that owes one.
    void settleLocked();
    void forgetOwedLocked();
    bool takeExchangeFault(int mode, int command, int index, bool write, ExchangeFault& fault);

    mutable std::mutex mutex;
    std::condition_variable replyCondition;

    UnitDescription desc;
    FaultProfile faultProfile;
    LinkSettings link;
    std::map<std::pair<int, int>, Handler> handlers;

    bool present = true;
    bool rebooting = false;
    bool rebootUntilFinished = false;
    bool leaving = false; // a reboot is announced and the unit still on the bus
    Clock::time_point leaveAt;
    Clock::time_point backAt;
    int rebootDownMs = 0;
    bool inUpgradeMode = false;
    bool rebootWhenIdle = false;
    int userModeCode = 0;
    std::uint64_t appearance = 1;

    std::deque<PendingReply> replies;      // made, not sent yet
    std::deque<PendingReply> editorBuffer; // arrived at the editor, not read yet
    int replyCounter = 0;
    std::uint64_t answerCounter = 0;
    Clock::time_point nextSendAt;
    Clock::time_point nextTakeAt;

    // Acknowledgement pacing: what the last sent report is still owed.
    int acknowledgementsOwed = 0;
    std::uint64_t owedAnswer = 0;
    bool owedReportRead = false;
    Clock::time_point acknowledgementDeadline;
    bool loseOwedAcknowledgement = false;
    int owedAcknowledgementDelayMs = 0;
    std::deque<Clock::time_point> lateAcknowledgements;

    std::map<std::pair<int, int>, int> writesByRequest;

    // Replies that still owe acknowledgements, and of them the delivered ones in order with the
    // number each still owes.
    std::set<int> unsettled;
    std::deque<std::pair<int, int>> deliveredOwing;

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
    int overflows = 0;
    int missedAcknowledgements = 0;
    int lostWrites = 0;
    std::vector<ProtocolViolation> violationList;
};
} // namespace sim
