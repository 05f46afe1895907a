#include "units/SimulatedUnit.h"

#include <algorithm>
#include <cstring>

namespace sim
{
namespace
{
constexpr std::uint8_t acknowledgementByte = 0x7E;
constexpr int identificationMode = 11;
constexpr int commandMode = 4;
constexpr int identificationCommand = 1;
constexpr int rebootCommand = 3;

bool isAllZero(const Report& report)
{
    return std::all_of(report.begin(), report.end(), [](std::uint8_t b) { return b == 0; });
}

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
        const auto pattern = (std::uint8_t)((37 * i + 11 * (std::size_t) replyNumber) & 0x7F);
        report[i] = (std::uint8_t)(~report[i] ^ pattern);
    }
}
} // namespace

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

SimulatedUnit::SimulatedUnit(const UnitDescription& description) : desc(description)
{
    installDefaultHandlers();
}

void SimulatedUnit::installDefaultHandlers()
{
    handlers[{0, anyCommand}] = [](SimulatedUnit& unit, const Report& report) { unit.handleProbe(report); };
    handlers[{acknowledgementByte, anyCommand}] = [](SimulatedUnit& unit, const Report&)
    { unit.handleAcknowledgement(); };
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

void SimulatedUnit::setFaults(const FaultProfile& faults)
{
    std::lock_guard<std::mutex> lock(mutex);
    faultProfile = faults;
}

FaultProfile SimulatedUnit::faults() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return faultProfile;
}

void SimulatedUnit::setHandler(int mode, int command, Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (handler)
        handlers[{mode, command}] = std::move(handler);
    else
        handlers.erase({mode, command});
}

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
    for (std::size_t i = 0; i < 8 && i < serial.size(); ++i)
        r[7 + i] = (std::uint8_t) serial[i];
    if (d.type == UnitDescription::embeddedType)
    {
        const auto subType = (std::uint32_t) d.subType;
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

void SimulatedUnit::replyInterleaved(const std::vector<Report>& reports, const std::vector<Report>& between)
{
    for (std::size_t i = 0; i < reports.size(); ++i)
    {
        reply(reports[i]);
        if (i + 1 < reports.size())
            for (const auto& extra : between)
                reply(extra);
    }
}

void SimulatedUnit::reply(Report report)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int number = replyCounter++;
        if (faultProfile.dropReplies.count(number) > 0)
        {
            ++droppedReplies;
            return;
        }
        if (report.size() > reportSize)
            report.resize(reportSize);
        if (auto it = faultProfile.truncateReplies.find(number); it != faultProfile.truncateReplies.end())
            report.resize(std::min(report.size(), it->second));
        if (faultProfile.garbleReplies.count(number) > 0)
            garble(report, number);
        auto readyAt = Clock::now();
        if (auto it = faultProfile.delayRepliesMs.find(number); it != faultProfile.delayRepliesMs.end())
            readyAt += std::chrono::milliseconds(it->second);
        replies.push_back({std::move(report), readyAt});
    }
    replyCondition.notify_all();
}

SimulatedUnit::WriteResult SimulatedUnit::receive(const std::uint8_t* bytes, std::size_t length,
                                                  std::uint64_t generation)
{
    Handler handler;
    Report report(reportSize, 0);
    bool vanish = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!presentLocked() || generation != appearance)
            return WriteResult::gone;
        if (faultProfile.busy)
            return WriteResult::busy;

        if (bytes != nullptr)
            std::memcpy(report.data(), bytes, std::min(length, reportSize));
        receivedReports.push_back(report);
        receivedByteCounts.push_back(length);

        auto it = handlers.find({report[0], report[1]});
        if (it == handlers.end())
            it = handlers.find({report[0], anyCommand});
        if (it != handlers.end())
            handler = it->second;
        else
            unhandledReports.push_back(report);

        vanish = faultProfile.disconnectAfterReceived >= 0 &&
                 (int) receivedReports.size() >= faultProfile.disconnectAfterReceived;
    }

    // Handlers run without the lock, so they can use the unit's public operations.
    if (handler)
        handler(*this, report);

    if (vanish)
        disconnect();
    return WriteResult::accepted;
}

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
    std::lock_guard<std::mutex> lock(mutex);
    ++acknowledgements;
    if (awaitingAcknowledgement > 0)
        --awaitingAcknowledgement;
    else
        ++unexpectedAcknowledgements;
}

int SimulatedUnit::deliver(std::uint8_t* buffer, std::size_t length, int timeoutMs, std::uint64_t generation)
{
    std::unique_lock<std::mutex> lock(mutex);
    const bool forever = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));

    for (;;)
    {
        if (!presentLocked() || generation != appearance)
            return -1;

        const auto now = Clock::now();
        if (!replies.empty() && replies.front().readyAt <= now)
        {
            auto next = std::move(replies.front());
            replies.pop_front();
            deliveredReports.push_back(next.bytes);
            ++awaitingAcknowledgement;
            const auto count = std::min(length, next.bytes.size());
            if (count > 0 && buffer != nullptr)
                std::memcpy(buffer, next.bytes.data(), count);
            return (int) count;
        }

        if (!forever && now >= deadline)
            return 0;

        // Wake for a new reply, the held-back reply's time, the deadline or the unit leaving.
        auto wakeAt = forever ? Clock::time_point::max() : deadline;
        if (!replies.empty())
            wakeAt = std::min(wakeAt, replies.front().readyAt);
        ++readersWaiting;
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

bool SimulatedUnit::presentLocked()
{
    if (!present && rebooting && !rebootUntilFinished && Clock::now() >= backAt)
    {
        rebooting = false;
        present = true;
        ++appearance;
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
    presentLocked();
    return appearance;
}

void SimulatedUnit::disconnectLocked()
{
    present = false;
    rebooting = false;
    replies.clear();
}

void SimulatedUnit::disconnect()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        disconnectLocked();
    }
    replyCondition.notify_all();
}

void SimulatedUnit::connect()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        present = true;
        rebooting = false;
        replies.clear();
        ++appearance;
    }
    replyCondition.notify_all();
}

void SimulatedUnit::reboot()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!presentLocked())
            return;
        disconnectLocked();
        rebooting = true;
        ++reboots;
        rebootUntilFinished = faultProfile.rebootDownMs < 0;
        backAt = Clock::now() + std::chrono::milliseconds(std::max(faultProfile.rebootDownMs, 0));
        if (faultProfile.firmwareAfterReboot)
            desc.firmware = *faultProfile.firmwareAfterReboot;
        if (faultProfile.bootLoaderAfterReboot)
            desc.bootLoader = *faultProfile.bootLoaderAfterReboot;
        faultProfile.firmwareAfterReboot.reset();
        faultProfile.bootLoaderAfterReboot.reset();
    }
    replyCondition.notify_all();
}

void SimulatedUnit::finishReboot()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!rebooting)
        return;
    rebooting = false;
    present = true;
    ++appearance;
}

bool SimulatedUnit::isRebooting()
{
    std::lock_guard<std::mutex> lock(mutex);
    presentLocked();
    return rebooting;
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

int SimulatedUnit::pendingReplyCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return (int) replies.size();
}

int SimulatedUnit::rebootCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return reboots;
}

int SimulatedUnit::waitingReaders() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return readersWaiting;
}

void SimulatedUnit::clearRecords()
{
    std::lock_guard<std::mutex> lock(mutex);
    receivedReports.clear();
    receivedByteCounts.clear();
    deliveredReports.clear();
    unhandledReports.clear();
    probes = acknowledgements = unexpectedAcknowledgements = awaitingAcknowledgement = droppedReplies = reboots = 0;
}
} // namespace sim
