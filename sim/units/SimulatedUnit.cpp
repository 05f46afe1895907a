/*
 * Plays a unit on the bus for an editor that writes and reads reports. receive records and checks
 * a write, then runs the matching handler without the lock; handlers answer through reply, which
 * applies the faults and queues the report. transferLocked moves queued reports into the editor's
 * buffer as link timing and owed acknowledgements allow, and deliver hands them to the reader. No
 * thread of its own drives this: time moves on when a call looks at the clock. One mutex guards
 * the state; methods ending in Locked, and takeExchangeFault, need it held.
 */
#include "units/SimulatedUnit.h"

#include "units/Wire.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace sim
{
namespace
{
constexpr std::uint8_t acknowledgementByte = wire::acknowledgement;
using wire::commandMode;
using wire::identificationCommand;
using wire::identificationMode;
using wire::rebootCommand;

// An empty report counts as all zero too.
bool isAllZero(const Report& report)
{
    return std::all_of(report.begin(), report.end(), [](std::uint8_t b) { return b == 0; });
}

// The emptiness test comes first because report[0] and begin() + 1 need at least one byte. The
// length is not judged here, so receive tests the written length as well.
bool isAcknowledgement(const Report& report)
{
    return !report.empty() && report[0] == acknowledgementByte &&
           std::all_of(report.begin() + 1, report.end(), [](std::uint8_t b) { return b == 0; });
}

// Deterministic nonsense of the same length: no byte keeps its value (the complement mixed
// with a pattern below 0x80 never gives the byte back).
void garble(Report& report, int replyNumber)
{
    for (std::size_t i = 0; i < report.size(); ++i)
    {
        // For reply 1 and byte 1 the pattern is 48 (0x30), so 0x00 becomes 0xFF ^ 0x30 = 0xCF. The
        // mask keeps the pattern's top bit clear, so the top bit of each byte flips.
        const auto pattern = (std::uint8_t)((37 * i + 11 * (std::size_t) replyNumber) & 0x7F);
        report[i] = (std::uint8_t)(~report[i] ^ pattern);
    }
}

// Nonsense after a valid header: mode and byte 1 stay, every later byte changes.
void corruptPayload(Report& report)
{
    // Byte 2 gets the pattern 58 (0x3A), so 0x00 turns into 0xC5. A report of two bytes or fewer
    // stays as it is.
    for (std::size_t i = 2; i < report.size(); ++i)
        report[i] = (std::uint8_t)(~report[i] ^ (std::uint8_t)((29 * i) & 0x7F));
}

// The editor acknowledges a speaker name twice, every other report once.
int acknowledgementsOf(const Report& report)
{
    // The size test guards report[1]; a shorter report counts as owing one.
    return report.size() > 1 && report[0] == wire::commandMode && report[1] == wire::speakerNameAnswer ? 2 : 1;
}
} // namespace

// The answer being given, kept on the stack of receive or replyInterleaved while it is produced.
// The answer number lets transferLocked drop the rest of an answer together. Mode, command and
// nextIndex let reply find the exchange fault meant for one report of it, for instance index 2 for
// the third.
struct SimulatedUnit::AnswerContext
{
    const SimulatedUnit* unit = nullptr;
    std::uint64_t answer = 0;
    int mode = -1;
    int command = -1;
    int nextIndex = 0;
};

// One pointer per thread: a report sent from another thread while a handler runs, such as one from
// ReportFlood, is an answer of its own and does not use up an index of the handler's answer.
thread_local SimulatedUnit::AnswerContext* SimulatedUnit::answerContext = nullptr;

// Gives null for a description that does not validate, with the reason in error if the caller
// passed a string.
std::shared_ptr<SimulatedUnit> SimulatedUnit::create(const UnitDescription& description, std::string* error)
{
    const auto problem = description.validate();
    if (!problem.empty())
    {
        if (error != nullptr)
            *error = problem;
        return nullptr;
    }
    return std::make_shared<SimulatedUnit>(description);
}

SimulatedUnit::SimulatedUnit(const UnitDescription& description)
    : desc(description), link(LinkSettings::defaults()), inUpgradeMode(description.answerCode == wire::upgradeModeCode),
      // A unit plugged while one of its loaders runs starts its own software at the next reboot
      // out of the upgrade; any other code is what it reports in user mode.
      userModeCode(description.answerCode == wire::upgradeModeCode || description.answerCode == wire::dspBootLoaderCode
                       ? wire::userModeCode
                       : description.answerCode)
{
    installDefaultHandlers();
}

// receive looks for the exact mode and command first and for anyCommand second, so a handler set
// later for one command of a mode takes precedence over that mode's general one.
void SimulatedUnit::installDefaultHandlers()
{
    handlers[{0, anyCommand}] = [](SimulatedUnit& unit, const Report& report) { unit.handleProbe(report); };
    handlers[{commandMode, identificationCommand}] = [](SimulatedUnit& unit, const Report&)
    { unit.reply(identificationAnswer(unit.description())); };
    handlers[{commandMode, rebootCommand}] = [](SimulatedUnit& unit, const Report&) { unit.reboot(); };
}

UnitDescription SimulatedUnit::description() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return desc;
}

std::string SimulatedUnit::serialNumber() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return desc.serialNumber;
}

// Replaces the whole profile, so a one-shot fault already used up is armed again if the new
// profile lists it. Reply numbers are not reset: faults keyed by number go on counting from the
// unit's first reply.
void SimulatedUnit::setFaults(const FaultProfile& faults)
{
    std::lock_guard<std::mutex> lock(mutex);
    faultProfile = faults;
    writesByRequest.clear(); // the writes of exchange faults count from here
}

FaultProfile SimulatedUnit::faults() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return faultProfile;
}

void SimulatedUnit::setLinkSettings(const LinkSettings& settings)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        link = settings;
    }
    // A reader asleep in deliver worked out its wake-up time from the old settings and has to do
    // so again.
    replyCondition.notify_all();
}

LinkSettings SimulatedUnit::linkSettings() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return link;
}

// An empty handler removes the entry, and the request then falls back to the mode's anyCommand
// handler or is recorded as unhandled. receive copies the handler before calling it, so a handler
// may replace itself while it runs.
void SimulatedUnit::setHandler(int mode, int command, Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (handler)
        handlers[{mode, command}] = std::move(handler);
    else
        handlers.erase({mode, command});
}

// Bytes 0 to 6 hold mode, answer code, both versions and type, 7 to 14 the serial number, 15 to 18
// the sub-type and 19 to 24 the build date. The casts keep only the low byte of each number.
Report SimulatedUnit::identificationAnswer(const UnitDescription& d)
{
    Report r(reportSize, 0);
    r[0] = identificationMode;
    r[1] = (std::uint8_t) d.answerCode;
    r[2] = (std::uint8_t) d.bootLoader.majorNumber;
    r[3] = (std::uint8_t) d.bootLoader.minorNumber;
    r[4] = (std::uint8_t) d.firmware.majorNumber;
    r[5] = (std::uint8_t) d.firmware.minorNumber;
    r[6] = (std::uint8_t) d.type;
    const auto serial = d.effectiveAnswerSerial();
    // A serial number of ten characters loses the last two, and a shorter one is followed by
    // zeros; no terminator is added when all eight bytes are used.
    for (std::size_t i = 0; i < 8 && i < serial.size(); ++i)
        r[7 + i] = (std::uint8_t) serial[i];
    if (d.type == UnitDescription::embeddedType)
    {
        const auto subType = (std::uint32_t) d.subType;
        // Lowest byte first: sub-type 0x0102 is written as 02 01 00 00. Other types leave these
        // four bytes zero.
        for (int i = 0; i < 4; ++i)
            r[15 + (std::size_t) i] = (std::uint8_t)(subType >> (8 * i));
    }
    r[19] = (std::uint8_t) d.buildDate.yearsSince1900;
    r[20] = (std::uint8_t) d.buildDate.month;
    r[21] = (std::uint8_t) d.buildDate.day;
    r[22] = (std::uint8_t) d.buildDate.hour;
    r[23] = (std::uint8_t) d.buildDate.minute;
    r[24] = (std::uint8_t) d.buildDate.second;
    return r;
}

// Sends the extra reports after each report but the last: A and B with X between go out as A, X,
// B. The given acknowledgement count applies to speaker names alone; the other reports keep the
// default.
void SimulatedUnit::replyInterleaved(const std::vector<Report>& reports, const std::vector<Report>& between,
                                     int speakerNameAcknowledgements)
{
    // Outside a handler the reports are still one answer.
    AnswerContext own;
    // A context that belongs to another unit does not count, as its answer number and indices come
    // from that unit.
    const bool outside = answerContext == nullptr || answerContext->unit != this;
    auto* const saved = answerContext;
    if (outside)
    {
        // Held only to number the answer. reply locks the same mutex itself, so keeping it through
        // the loop would deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        own.unit = this;
        own.answer = ++answerCounter;
        answerContext = &own;
    }
    for (std::size_t i = 0; i < reports.size(); ++i)
    {
        const bool speakerName = acknowledgementsOf(reports[i]) == 2;
        reply(reports[i], speakerName ? speakerNameAcknowledgements : defaultAcknowledgements);
        if (i + 1 < reports.size())
            for (const auto& extra : between)
                reply(extra);
    }
    // Has to be put back before returning, since own lives on this stack frame.
    answerContext = saved;
}

// Gives the report's number, or -1 if a fault dropped it. Faults keyed by reply number are applied
// first, then at most one exchange fault. Must not be called with the mutex held.
int SimulatedUnit::reply(Report report, int acknowledgements, int delayMs)
{
    int number = -1;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = Clock::now();
        // Counted before any drop, so a lost reply uses up its number: with number 1 dropped, the
        // next reply is still number 2.
        number = replyCounter++;
        PendingReply pending;
        pending.number = number;
        // Worked out before the report is cut or garbled, so a damaged speaker name still owes its
        // two acknowledgements.
        pending.acknowledgements = acknowledgements >= 0 ? acknowledgements : acknowledgementsOf(report);
        int index = -1;
        int mode = -1;
        int command = -1;
        if (answerContext != nullptr && answerContext->unit == this)
        {
            pending.answer = answerContext->answer;
            // The index also moves on for reports dropped below, which keeps the later indices of
            // the answer fixed.
            index = answerContext->nextIndex++;
            mode = answerContext->mode;
            command = answerContext->command;
        }
        else
            pending.answer = ++answerCounter;

        if (faultProfile.dropReplies.count(number) > 0)
        {
            ++droppedReplies;
            return -1;
        }
        if (report.size() > reportSize)
            report.resize(reportSize);
        // Can only shorten: a fault asking for 80 bytes leaves a 64-byte report whole.
        if (auto it = faultProfile.truncateReplies.find(number); it != faultProfile.truncateReplies.end())
            report.resize(std::min(report.size(), it->second));
        if (faultProfile.garbleReplies.count(number) > 0)
            garble(report, number);
        // The earliest time only. transferLocked sends in queue order, so a delayed report also
        // holds back those queued behind it.
        auto readyAt =
            now + std::chrono::microseconds(link.toEditorMicros) + std::chrono::milliseconds(std::max(delayMs, 0));
        if (auto it = faultProfile.delayRepliesMs.find(number); it != faultProfile.delayRepliesMs.end())
            readyAt += std::chrono::milliseconds(it->second);

        ExchangeFault fault;
        // The index is -1 outside an answer context, so a report sent on the unit's own accord
        // never uses up an exchange fault.
        if (index >= 0 && takeExchangeFault(mode, command, index, false, fault))
        {
            switch (fault.kind)
            {
                case ExchangeFault::Kind::dropReply:
                    ++droppedReplies;
                    return -1;
                case ExchangeFault::Kind::corruptReply:
                    corruptPayload(report);
                    break;
                case ExchangeFault::Kind::delayReply:
                    readyAt += std::chrono::milliseconds(fault.delayMs);
                    break;
                case ExchangeFault::Kind::loseAcknowledgement:
                    pending.loseAcknowledgement = true;
                    break;
                case ExchangeFault::Kind::delayAcknowledgement:
                    pending.acknowledgementDelayMs = std::max(fault.delayMs, 1);
                    break;
                case ExchangeFault::Kind::loseWrite:
                    break;
            }
        }
        pending.bytes = std::move(report);
        pending.readyAt = readyAt;
        // Stays in the set until the editor has acknowledged the report or the unit gives up on
        // it; isAcknowledged reads it.
        if (pending.acknowledgements > 0)
            unsettled.insert(number);
        replies.push_back(std::move(pending));
        transferLocked(now);
    }
    replyCondition.notify_all();
    return number;
}

// Tells only that the number is not waited for. That also holds for a report needing no
// acknowledgement, for one lost to a full buffer and for the -1 of a dropped reply.
bool SimulatedUnit::isAcknowledged(int replyNumber) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return unsettled.count(replyNumber) == 0;
}

// Credits one acknowledgement to the oldest delivered report that still owes any, since an
// acknowledgement does not say which report it is for. A speaker name owing 2 goes to 1 at the
// first and is settled at the second.
void SimulatedUnit::settleLocked()
{
    if (deliveredOwing.empty())
        return;
    // Bound by reference, so the decrement stays in the queue for the next call.
    auto& [number, left] = deliveredOwing.front();
    if (--left > 0)
        return;
    unsettled.erase(number);
    deliveredOwing.pop_front();
}

void SimulatedUnit::forgetOwedLocked()
{
    unsettled.clear();
    deliveredOwing.clear();
}

// Finds the first fault for this request and index, copies it out and removes it, so each entry
// strikes once. The write flag separates lost writes, whose index counts equal requests, from the
// other kinds, whose index counts reports within an answer.
bool SimulatedUnit::takeExchangeFault(int mode, int command, int index, bool write, ExchangeFault& fault)
{
    auto& faults = faultProfile.exchangeFaults;
    for (auto it = faults.begin(); it != faults.end(); ++it)
    {
        const bool isWrite = it->kind == ExchangeFault::Kind::loseWrite;
        if (isWrite == write && it->mode == mode &&
            (it->command == ExchangeFault::anyCommand || it->command == command) && it->index == index)
        {
            fault = *it;
            faults.erase(it);
            return true;
        }
    }
    return false;
}

// Brings the link up to the given time: first the late acknowledgements, which may free the next
// report, then as many queued reports as are due. Called whenever a report is queued, read or
// acknowledged.
void SimulatedUnit::transferLocked(Clock::time_point now)
{
    // Acknowledgements that were held back on their way count once their time has come.
    while (!lateAcknowledgements.empty() && lateAcknowledgements.front() <= now)
    {
        lateAcknowledgements.pop_front();
        ++acknowledgements;
        settleLocked();
        if (acknowledgementsOwed > 0)
            --acknowledgementsOwed;
        else
            ++unexpectedAcknowledgements;
        if (awaitingAcknowledgement > 0)
            --awaitingAcknowledgement;
    }

    while (!replies.empty())
    {
        if (link.acknowledgementPacing && acknowledgementsOwed > 0)
        {
            // The time-out runs only once the editor has read the report, so a slow reader alone
            // never makes the unit give up.
            if (!owedReportRead || now < acknowledgementDeadline)
                return;
            // No acknowledgement in time: the unit gives up the rest of that answer.
            ++missedAcknowledgements;
            acknowledgementsOwed = 0;
            const auto answer = owedAnswer;
            // Only reports of the unacknowledged answer go; other answers in the queue are still
            // sent.
            replies.erase(std::remove_if(replies.begin(), replies.end(),
                                         [answer](const PendingReply& r) { return r.answer == answer; }),
                          replies.end());
            // It waits for nothing it sent any more.
            forgetOwedLocked();
            // The call above forgot everything, so the reports still queued have to be entered
            // again or they would count as acknowledged before being sent.
            for (const auto& r : replies)
                if (r.acknowledgements > 0)
                    unsettled.insert(r.number);
            continue;
        }
        auto& next = replies.front();
        const auto sendAt = std::max(next.readyAt, nextSendAt);
        if (sendAt > now)
            return;
        // Counted from the planned time and not from now, so a late call does not stretch the
        // spacing. With 1000 microseconds per report, three reports ready at 0 are due at 0, 1000
        // and 2000, and one call at 5000 moves all three.
        nextSendAt = sendAt + std::chrono::microseconds(link.toEditorMicros);
        auto sent = std::move(next);
        replies.pop_front();
        // The buffer holds at least one report whatever the setting. A report that finds it full
        // has used its time on the wire but owes no acknowledgement, so pacing does not stop on
        // it.
        if ((int) editorBuffer.size() >= std::max(link.editorBufferReports, 1))
        {
            ++overflows; // the editor's full buffer cannot take it
            unsettled.erase(sent.number);
            continue;
        }
        if (link.acknowledgementPacing && sent.acknowledgements > 0)
        {
            // From here nothing more is sent until these are acknowledged or time out. The loss
            // and delay faults travel with the report and strike its first acknowledgement.
            acknowledgementsOwed = sent.acknowledgements;
            owedAnswer = sent.answer;
            owedReportRead = false;
            loseOwedAcknowledgement = sent.loseAcknowledgement;
            owedAcknowledgementDelayMs = sent.acknowledgementDelayMs;
        }
        editorBuffer.push_back(std::move(sent));
    }
}

// The earliest moment at which time alone changes something, or the maximum if only a call from
// outside can. An owed report that has not been read adds no time, as its time-out is not running
// yet.
SimulatedUnit::Clock::time_point SimulatedUnit::nextEventLocked() const
{
    auto at = Clock::time_point::max();
    if (leaving)
        at = std::min(at, leaveAt);
    if (rebooting && !rebootUntilFinished)
        at = std::min(at, backAt);
    if (!lateAcknowledgements.empty())
        at = std::min(at, lateAcknowledgements.front());
    if (!replies.empty())
    {
        if (link.acknowledgementPacing && acknowledgementsOwed > 0)
        {
            if (owedReportRead)
                at = std::min(at, acknowledgementDeadline);
        }
        else
            at = std::min(at, std::max(replies.front().readyAt, nextSendAt));
    }
    return at;
}

// Keeps the violation in the unit's own list, which clearRecords empties, and passes it to
// ProtocolViolations. The report may be empty.
void SimulatedUnit::violationLocked(const Report& report, const std::string& problem)
{
    ProtocolViolation violation{desc.serialNumber, problem, report};
    if (link.violationsToStandardError)
        std::fprintf(stderr, "unitsim: protocol violation: %s\n", violation.describe().c_str());
    violationList.push_back(violation);
    ProtocolViolations::record(std::move(violation));
}

void SimulatedUnit::refuse(const std::uint8_t* bytes, std::size_t length, const std::string& problem)
{
    Report report;
    // One byte more than a report is kept at most: a write of 70 bytes is stored as 65, enough to
    // show that it was too long.
    if (bytes != nullptr)
        report.assign(bytes, bytes + std::min(length, reportSize + 1));
    std::lock_guard<std::mutex> lock(mutex);
    violationLocked(report, problem);
}

// Takes one write of the editor. The generation is the appearance its handle was opened on; after
// the unit has left and come back the numbers differ and the write is gone. accepted means only
// that the write was taken off the editor: violations, lost writes and unhandled requests give it
// too.
SimulatedUnit::WriteResult SimulatedUnit::receive(const std::uint8_t* bytes, std::size_t length,
                                                  std::uint64_t generation)
{
    Handler handler;
    Report report(reportSize, 0);
    bool vanish = false;
    AnswerContext context;
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!presentLocked() || generation != appearance)
            return WriteResult::gone;
        if (faultProfile.busy)
            return WriteResult::busy;

        // One report per frame: a write waits for its turn on the wire.
        if (link.toUnitMicros > 0)
        {
            // Each writer reserves its slot before sleeping: with 1000 microseconds per report,
            // two writes arriving together go at 0 and 1000. The lock is released for the sleep so
            // that readers go on, which is why presence is tested again afterwards.
            const auto takeAt = std::max(Clock::now(), nextTakeAt);
            nextTakeAt = takeAt + std::chrono::microseconds(link.toUnitMicros);
            lock.unlock();
            std::this_thread::sleep_until(takeAt);
            lock.lock();
            if (!presentLocked() || generation != appearance)
                return WriteResult::gone;
        }

        // A short write is padded with zeros and a long one cut, while the true length is recorded
        // beside it and given to the check.
        if (bytes != nullptr)
            std::memcpy(report.data(), bytes, std::min(length, reportSize));
        receivedReports.push_back(report);
        receivedByteCounts.push_back(length);
        // Compares with the recorded reports, probes and acknowledgements included, so
        // clearRecords starts this count again.
        vanish = faultProfile.disconnectAfterReceived >= 0 &&
                 (int) receivedReports.size() >= faultProfile.disconnectAfterReceived;

        const bool acknowledgement = isAcknowledgement(report) && length == reportSize;
        const bool probe = isAllZero(report);
        std::string problem;
        if (link.strictInput)
            problem = ProtocolCheck(desc).check(report, length);
        if (!problem.empty())
        {
            // The unit ignores what it cannot take.
            violationLocked(report, problem);
            unhandledReports.push_back(report);
        }
        else if (acknowledgement)
            handler = [](SimulatedUnit& unit, const Report&) { unit.handleAcknowledgement(); };
        else
        {
            const int mode = report[0];
            const int command = report[1];
            ExchangeFault fault;
            // Counts from 0, so a fault with index 0 loses the first such write since setFaults.
            // Probes are left out of the count.
            const int occurrence = probe ? 0 : writesByRequest[{mode, command}]++;
            if (!probe && takeExchangeFault(mode, command, occurrence, true, fault))
                ++lostWrites; // lost on the way: the unit never sees it
            else if (leaving && !probe)
                unhandledReports.push_back(report); // about to reboot: it answers nothing more
            else
            {
                // The exact command wins over the mode's general handler.
                auto it = handlers.find({mode, command});
                if (it == handlers.end())
                    it = handlers.find({mode, anyCommand});
                if (it != handlers.end() && mode != acknowledgementByte)
                    handler = it->second;
                else
                    unhandledReports.push_back(report);
                context.unit = this;
                context.answer = ++answerCounter;
                context.mode = mode;
                context.command = command;
            }
        }
    }

    // Handlers run without the lock, so they can use the unit's public operations. What they
    // reply is one answer to this request.
    if (handler)
    {
        // An acknowledgement has no context of its own and keeps the one in place. Saving the old
        // pointer lets a handler write to a unit again without losing its own context.
        auto* const saved = answerContext;
        answerContext = context.unit != nullptr ? &context : saved;
        handler(*this, report);
        answerContext = saved;
    }

    // Comes after the handler, so the last report is still acted on, but any answer to it that has
    // not been read is discarded by disconnect.
    if (vanish)
        disconnect();
    return WriteResult::accepted;
}

// Receives everything of mode 0 that has no handler of its own, so only an all-zero report counts
// as a probe.
void SimulatedUnit::handleProbe(const Report& report)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (isAllZero(report))
        ++probes;
    else
        unhandledReports.push_back(report);
}

void SimulatedUnit::handleAcknowledgement()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = Clock::now();
        // With pacing off nothing is owed here and the loss and delay faults have no effect.
        if (link.acknowledgementPacing && acknowledgementsOwed > 0)
        {
            // The flag is cleared, so of two owed acknowledgements just the first is lost. The
            // owed count stays, and transferLocked gives up the answer when the time-out passes.
            if (loseOwedAcknowledgement)
            {
                loseOwedAcknowledgement = false; // lost on its way: the unit never sees it
                return;
            }
            if (owedAcknowledgementDelayMs > 0)
            {
                lateAcknowledgements.push_back(now + std::chrono::milliseconds(owedAcknowledgementDelayMs));
                owedAcknowledgementDelayMs = 0;
                return;
            }
        }
        ++acknowledgements;
        settleLocked();
        if (link.acknowledgementPacing && acknowledgementsOwed > 0)
            --acknowledgementsOwed;
        // This count rises when the editor reads a report, the owed count when the report enters
        // its buffer. An acknowledgement sent before the report was read is therefore unexpected.
        if (awaitingAcknowledgement > 0)
            --awaitingAcknowledgement;
        else
        {
            ++unexpectedAcknowledgements;
            if (link.strictInput)
                violationLocked(makeReport({acknowledgementByte}), "acknowledgement while no report owed one");
        }
        // The acknowledgement may free the next report. It has to move before the idle test, which
        // looks at both queues.
        transferLocked(now);
        rebootIfIdleLocked();
    }
    replyCondition.notify_all();
}

// Reads one report: gives the bytes copied, 0 once the time-out has passed, or -1 if the unit has
// left or come back as a new appearance. A negative time-out waits without limit and 0 looks just
// once. A report longer than the buffer is cut and its rest is not kept for the next read.
int SimulatedUnit::deliver(std::uint8_t* buffer, std::size_t length, int timeoutMs, std::uint64_t generation)
{
    std::unique_lock<std::mutex> lock(mutex);
    const bool forever = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));

    for (;;)
    {
        // Tested on every pass, so a reader woken by disconnect or connect ends instead of waiting
        // on.
        if (!presentLocked() || generation != appearance)
            return -1;

        const auto now = Clock::now();
        transferLocked(now);
        if (!editorBuffer.empty())
        {
            auto next = std::move(editorBuffer.front());
            editorBuffer.pop_front();
            deliveredReports.push_back(next.bytes);
            awaitingAcknowledgement += next.acknowledgements;
            // Queued in reading order, the order in which settleLocked credits acknowledgements.
            if (next.acknowledgements > 0)
                deliveredOwing.emplace_back(next.number, next.acknowledgements);
            // Starts the time-out only for the report that owes. Pacing lets nothing follow it
            // into the buffer, so it is the last one there; earlier reports read before it leave
            // the clock stopped.
            if (link.acknowledgementPacing && next.acknowledgements > 0 && acknowledgementsOwed > 0 &&
                editorBuffer.empty() && next.answer == owedAnswer)
            {
                owedReportRead = true;
                acknowledgementDeadline = now + std::chrono::milliseconds(link.acknowledgementTimeoutMs);
            }
            const auto count = std::min(length, next.bytes.size());
            if (count > 0 && buffer != nullptr)
                std::memcpy(buffer, next.bytes.data(), count);
            return (int) count;
        }

        if (!forever && now >= deadline)
            return 0;

        // Wake for a new reply, a held-back reply's time, an acknowledgement's time-out, the
        // deadline or the unit leaving.
        const auto wakeAt = std::min(forever ? Clock::time_point::max() : deadline, nextEventLocked());
        ++readersWaiting;
        // The maximum means that no event is due, so only a notification can wake the reader.
        if (wakeAt == Clock::time_point::max())
            replyCondition.wait(lock);
        else
            replyCondition.wait_until(lock, wakeAt);
        --readersWaiting;
    }
}

bool SimulatedUnit::acceptsOpen()
{
    std::lock_guard<std::mutex> lock(mutex);
    return presentLocked() && !faultProfile.refuseOpen;
}

// Advances a reboot to the present time before answering, so every question about presence has to
// go through here and not read the field alone.
bool SimulatedUnit::presentLocked()
{
    const auto now = Clock::now();
    if (leaving && now >= leaveAt)
    {
        // The announced reboot begins: the unit leaves the bus.
        leaving = false;
        present = false;
        rebooting = true;
        replies.clear();
        editorBuffer.clear();
        forgetOwedLocked();
        // Counted from the planned leaving time, however late this runs. With a stay of 100 ms and
        // 500 ms down, a first call at 800 ms passes both steps at once: gone at 100, back at 600
        // with a new appearance.
        backAt = leaveAt + std::chrono::milliseconds(std::max(rebootDownMs, 0));
    }
    if (!present && rebooting && !rebootUntilFinished && now >= backAt)
    {
        rebooting = false;
        present = true;
        // Handles opened before the reboot carry the old number and from now on get gone or -1.
        ++appearance;
        acknowledgementsOwed = 0;
        lateAcknowledgements.clear();
    }
    return present;
}

bool SimulatedUnit::isPresent()
{
    std::lock_guard<std::mutex> lock(mutex);
    return presentLocked();
}

std::uint64_t SimulatedUnit::generation()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Called for its effect: a reboot that has run out raises the number first.
    presentLocked();
    return appearance;
}

// Drops everything in flight and cancels a running or planned reboot. The records, such as
// received and delivered reports, are kept.
void SimulatedUnit::disconnectLocked()
{
    present = false;
    rebooting = false;
    leaving = false;
    rebootWhenIdle = false;
    replies.clear();
    editorBuffer.clear();
    acknowledgementsOwed = 0;
    lateAcknowledgements.clear();
    forgetOwedLocked();
}

void SimulatedUnit::disconnect()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        disconnectLocked();
    }
    replyCondition.notify_all();
}

// On a unit already present this is an unplug and replug in one step: its queues are emptied and
// older handles become stale.
void SimulatedUnit::connect()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        disconnectLocked();
        present = true;
        ++appearance;
    }
    replyCondition.notify_all();
}

void SimulatedUnit::reboot()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        rebootLocked();
    }
    replyCondition.notify_all();
}

// Reboots at once if nothing is queued, unread or owed; otherwise the request is kept for
// rebootIfIdleLocked. A firmware version given here replaces the one in the fault profile.
void SimulatedUnit::rebootAfterReplies(std::optional<Version> firmware)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (firmware)
            faultProfile.firmwareAfterReboot = firmware;
        rebootWhenIdle = true;
        rebootIfIdleLocked();
    }
    replyCondition.notify_all();
}

// handleAcknowledgement also calls this, so the editor gets to read and acknowledge the last
// answer before the unit goes. The request is cleared first and so causes one reboot.
void SimulatedUnit::rebootIfIdleLocked()
{
    if (rebootWhenIdle && replies.empty() && editorBuffer.empty() && acknowledgementsOwed == 0)
    {
        rebootWhenIdle = false;
        rebootLocked();
    }
}

// Ignored while the unit is away or already about to leave, so a second request neither counts nor
// restarts the times. The new versions and answer code enter the description at once, before the
// unit is back.
void SimulatedUnit::rebootLocked()
{
    if (!presentLocked() || leaving)
        return;
    ++reboots;
    // A negative time keeps the unit away until finishReboot or connect. Both settings are copied,
    // so a later setFaults does not alter a reboot already under way.
    rebootUntilFinished = faultProfile.rebootDownMs < 0;
    rebootDownMs = faultProfile.rebootDownMs;
    if (faultProfile.firmwareAfterReboot)
        desc.firmware = *faultProfile.firmwareAfterReboot;
    if (faultProfile.bootLoaderAfterReboot)
        desc.bootLoader = *faultProfile.bootLoaderAfterReboot;
    // Each applies to one reboot only.
    faultProfile.firmwareAfterReboot.reset();
    faultProfile.bootLoaderAfterReboot.reset();
    // Into the boot loader when asked, and out of it at the reboot after.
    if (faultProfile.upgradeModeAfterReboot)
    {
        inUpgradeMode = true;
        desc.answerCode = wire::upgradeModeCode;
        faultProfile.upgradeModeAfterReboot = false;
    }
    else if (inUpgradeMode)
    {
        inUpgradeMode = false;
        desc.answerCode = userModeCode;
    }

    if (faultProfile.rebootStayMs > 0)
    {
        // Still on the bus for a while: it takes reports and answers none.
        leaving = true;
        leaveAt = Clock::now() + std::chrono::milliseconds(faultProfile.rebootStayMs);
        for (const auto& r : replies)
            unsettled.erase(r.number); // never sent: owed nothing
        // Only the unsent reports go; those already in the editor's buffer can be read until the
        // unit leaves.
        replies.clear();
    }
    else
    {
        disconnectLocked();
        // Has to follow disconnectLocked, which clears this flag.
        rebooting = true;
        backAt = Clock::now() + std::chrono::milliseconds(std::max(rebootDownMs, 0));
    }
}

bool SimulatedUnit::isInUpgradeMode() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return inUpgradeMode;
}

// Brings back a unit that is off the bus, whether its reboot has a set time or not. One still
// staying on the bus before it leaves, or one unplugged, is left as it is.
void SimulatedUnit::finishReboot()
{
    std::lock_guard<std::mutex> lock(mutex);
    presentLocked();
    if (!rebooting)
        return;
    rebooting = false;
    present = true;
    ++appearance;
}

// Already true while the unit is still on the bus waiting to leave, so this and isPresent can both
// hold.
bool SimulatedUnit::isRebooting()
{
    std::lock_guard<std::mutex> lock(mutex);
    presentLocked();
    return rebooting || leaving;
}

std::vector<Report> SimulatedUnit::received() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return receivedReports;
}

std::vector<std::size_t> SimulatedUnit::receivedSizes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return receivedByteCounts;
}

// The received reports without probes and acknowledgements, in order of arrival. Lost, refused and
// unhandled writes are among them, as receive records before it decides.
std::vector<Report> SimulatedUnit::receivedMessages() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Report> messages;
    for (const auto& r : receivedReports)
        if (!isAllZero(r) && !isAcknowledgement(r))
            messages.push_back(r);
    return messages;
}

std::vector<Report> SimulatedUnit::delivered() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return deliveredReports;
}

std::vector<Report> SimulatedUnit::unhandled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return unhandledReports;
}

int SimulatedUnit::probeCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return probes;
}

int SimulatedUnit::acknowledgementCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return acknowledgements;
}

int SimulatedUnit::unexpectedAcknowledgementCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return unexpectedAcknowledgements;
}

int SimulatedUnit::unacknowledgedCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return awaitingAcknowledgement;
}

int SimulatedUnit::droppedReplyCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return droppedReplies;
}

// Takes in both the reports still queued in the unit and those in the editor's buffer; ReportFlood
// uses the sum as its limit.
int SimulatedUnit::pendingReplyCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return (int) (replies.size() + editorBuffer.size());
}

int SimulatedUnit::rebootCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return reboots;
}

std::vector<ProtocolViolation> SimulatedUnit::violations() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return violationList;
}

int SimulatedUnit::overflowCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return overflows;
}

int SimulatedUnit::missedAcknowledgementCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return missedAcknowledgements;
}

int SimulatedUnit::lostWriteCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lostWrites;
}

// A reader counts only while it is inside the wait in deliver.
int SimulatedUnit::waitingReaders() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return readersWaiting;
}

// Empties the records and counters but not the state: queues, faults, reply numbers and the
// request counts of exchange faults carry on. As the count of awaited acknowledgements is zeroed
// too, one that arrives for a report read earlier counts as unexpected.
void SimulatedUnit::clearRecords()
{
    std::lock_guard<std::mutex> lock(mutex);
    receivedReports.clear();
    receivedByteCounts.clear();
    deliveredReports.clear();
    unhandledReports.clear();
    probes = acknowledgements = unexpectedAcknowledgements = awaitingAcknowledgement = droppedReplies = reboots = 0;
    overflows = missedAcknowledgements = lostWrites = 0;
    violationList.clear();
}
} // namespace sim
