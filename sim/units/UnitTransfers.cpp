/*
 * Plays the unit's side of transfers: it takes a record in header, data and end reports, answers
 * them, and sends user IRs back on request. install routes a unit's reports here. onReport hands
 * them to takeHeader, takeData or takeEnd, which share the state in reception, expect the mutex to
 * be held and return their answers; onReport sends these after releasing it. A complete record
 * passes verifyRecord before keepRecord stores it and updates the banks' listing. Firmware is
 * noted by takeEnd instead and leads to a restart.
 */
#include "units/UnitTransfers.h"

#include "units/ProtocolCheck.h"
#include "units/TransferFixtures.h"
#include "units/Wire.h"

#include <algorithm>
#include <numeric>

namespace sim
{
namespace
{
// Serves both as the answer and as the pattern by which onReport recognises it among the answers.
Report partAcknowledgement()
{
    return makeReport({wire::commandMode, wire::partAcknowledged});
}

std::size_t bigEndian32(const Report& report, std::size_t at)
{
    // Widened before shifting, so that a high first byte does not overflow an int. The bytes 0, 0,
    // 0x20, 0 give 8192.
    return (std::size_t(report[at]) << 24) | (std::size_t(report[at + 1]) << 16) | (std::size_t(report[at + 2]) << 8) |
           std::size_t(report[at + 3]);
}

bool isKnownUserIRLength(std::size_t length, int version)
{
    if (version == 2)
        return length == wire::userIRVersion2Bytes;
    // Apart from version 2, a record has 100 bytes besides its samples, at three bytes a sample:
    // 2788 - 100 = 2688 = 3 * 896 is accepted, 2789 is not. The lower limit is tested first
    // because the subtraction is unsigned and would wrap.
    if (length < 100 || (length - 100) % 3 != 0)
        return false;
    const auto samples = (length - 100) / 3;
    return samples == 896 || samples == 1792 || samples == 5376 || samples == 9856;
}

// Ends at a zero byte, after maxBytes or at the record's end, so a text that fills its field needs
// no terminator.
std::string recordTextAt(const std::vector<std::uint8_t>& record, std::size_t from, std::size_t maxBytes)
{
    std::string text;
    for (std::size_t i = from; i < record.size() && i < from + maxBytes && record[i] != 0; ++i)
        text.push_back(static_cast<char>(record[i]));
    return text;
}

// Kind 1 is taken in upgrade mode and carries the new version; kind 2 is taken outside it. 0 marks
// an unknown target. takeHeader and takeEnd depend on this, and firmwareUnitType must list the
// same codes.
int firmwarePartKind(int targetCode)
{
    switch (targetCode)
    {
        case 3:
        case 4:
        case 7:
        case 9:
            return 1;
        case 8:
        case 10:
        case 11:
        case 12:
        case 13:
            return 2;
        default:
            return 0;
    }
}

// Gives the unit type a target code belongs to, which must equal the description's type. Type 9,
// for example, takes code 10 in normal operation and code 9 in upgrade mode.
int firmwareUnitType(int targetCode)
{
    switch (targetCode)
    {
        case 3:
        case 12:
            return 3;
        case 4:
        case 13:
            return 4;
        case 7:
        case 8:
        case 11:
            return 7;
        case 9:
        case 10:
            return 9;
        default:
            return 0;
    }
}
} // namespace

// The object has to be owned by a shared_ptr, because install calls shared_from_this.
std::shared_ptr<UnitTransfers> UnitTransfers::create(std::shared_ptr<UnitBanks> banks)
{
    return std::make_shared<UnitTransfers>(std::move(banks));
}

UnitTransfers::UnitTransfers(std::shared_ptr<UnitBanks> unitBanks) : banks(std::move(unitBanks)) {}

void UnitTransfers::install(SimulatedUnit& unit)
{
    // The handlers hold this pointer, so the transfers live at least as long as the handlers do.
    auto self = shared_from_this();
    int installation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Numbers each installation, so that followLink can tell two units apart even if their
        // generations happen to be equal.
        installation = ++installations;
    }
    for (int mode : {wire::transferHeaderMode, wire::transferDataMode, wire::transferEndMode})
        unit.setHandler(mode, SimulatedUnit::anyCommand,
                        [self, installation](SimulatedUnit& u, const Report& report)
                        { self->onReport(u, report, installation); });
    // Reading back needs no installation number, since it does not touch the transfer in progress.
    unit.setHandler(wire::commandMode, wire::readBackCommand,
                    [self](SimulatedUnit& u, const Report& report) { self->onReadBack(u, report); });
}

void UnitTransfers::setFault(std::optional<TransferFault> newFault)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A fault fires once: onReport clears it when its report arrives. Passing no value disarms one
    // that is still waiting.
    fault = newFault;
}

void UnitTransfers::setFirmwareOutcome(FirmwareOutcome outcome)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Read when the end report arrives, so a change still affects a transfer that is already under
    // way.
    firmwareOutcome = outcome;
}

std::optional<StoredRecord> UnitTransfers::stored(int bank, int slot) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = records.find({bank, slot});
    if (it == records.end())
        return std::nullopt;
    return it->second;
}

// Puts a user IR in place as if it had been sent, without a transfer. The name is cut before the
// record is built, so the record, the listing and the read-back carry the same text.
void UnitTransfers::storeUserIR(int bank, int slot, const std::string& name, const std::vector<int>& samples)
{
    StoredRecord record;
    record.code = wire::userIRCode;
    record.bank = bank;
    record.slot = slot;
    record.name = name.substr(0, wire::userIRNameBytes);
    record.samples = samples;
    record.record = fixtures::userIRVersion3(record.name, samples);
    std::lock_guard<std::mutex> lock(mutex);
    // Listed before the move below, which leaves the local record without its contents.
    list(record);
    records[{bank, slot}] = std::move(record);
}

std::vector<ReceivedFirmware> UnitTransfers::firmware() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return firmwareParts;
}

// Holds the refusal details in the order they occurred. A 0 stands for a transfer that was ended
// at its header.
std::vector<int> UnitTransfers::refusals() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return refusalList;
}

// Counts the reports of the current transfer, or of the last one until a new header or a new link
// resets the count.
int UnitTransfers::transferReportCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return reception.reports;
}

std::vector<Report> UnitTransfers::readBackReports(const StoredRecord& stored)
{
    // The record is rebuilt in version 3 from the name and samples, whatever version was received.
    // The announced length leaves out the record's header, unlike the length of an incoming
    // transfer, which covers the whole record.
    const auto record = fixtures::userIRVersion3(stored.name, stored.samples);
    const auto announced = record.size() - wire::userIRVersion3HeaderBytes;
    std::vector<Report> reports;
    Report first = makeReport({wire::transferHeaderMode, 0, wire::userIRCode, int((announced >> 24) & 0xFF),
                               int((announced >> 16) & 0xFF), int((announced >> 8) & 0xFF), int(announced & 0xFF),
                               stored.bank, stored.slot});
    // The first report has room for 55 bytes of the record's header; the second carries the rest.
    std::copy(record.begin(), record.begin() + 55, first.begin() + wire::firstHeaderPayloadOffset);
    reports.push_back(first);
    Report further = makeReport({wire::transferHeaderMode, 0, wire::userIRCode});
    std::copy(record.begin() + 55, record.begin() + wire::userIRVersion3HeaderBytes,
              further.begin() + wire::furtherHeaderPayloadOffset);
    reports.push_back(further);
    for (std::size_t at = wire::userIRVersion3HeaderBytes; at < record.size(); at += wire::dataPayloadBytes)
    {
        Report data = makeReport({wire::transferDataMode});
        // The last data report takes just what is left of the record.
        const auto count = std::min(wire::dataPayloadBytes, record.size() - at);
        std::copy(record.begin() + static_cast<long>(at), record.begin() + static_cast<long>(at + count),
                  data.begin() + 1);
        reports.push_back(data);
    }
    reports.push_back(makeReport({wire::transferEndMode}));
    return reports;
}

std::optional<StoredRecord> UnitTransfers::readableRecord(int bank, int slot) const
{
    // stored locks the mutex itself, so this method must be called without holding it.
    auto record = stored(bank, slot);
    if (banks == nullptr)
        return record;
    // With banks, what the bank lists is what reads back: a cleared slot reads as empty, and a
    // listed user IR that was never sent gets samples of its own.
    const auto entries = banks->userIRs(bank);
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [slot](const StoredUserIR& e) { return e.slot == slot; });
    if (entry == entries.end())
        return std::nullopt;
    // A record of another kind under the same bank and slot is passed over, and the listed entry
    // gets generated samples instead.
    if (record && record->code == wire::userIRCode)
        return record;
    StoredRecord listed;
    listed.code = wire::userIRCode;
    listed.bank = bank;
    listed.slot = slot;
    listed.name = entry->name.substr(0, wire::userIRNameBytes);
    // The number differs from slot to slot while slots stay below 256: bank 2, slot 5 gives 2 *
    // 256 + 5 = 517.
    listed.samples = fixtures::testSamples(wire::userIRVersion2Samples, (std::uint32_t)(bank * 256 + slot));
    return listed;
}

void UnitTransfers::onReadBack(SimulatedUnit& unit, const Report& request)
{
    const int bank = request[2];
    const int slot = request[3];
    const auto record = readableRecord(bank, slot);
    // The code is checked as well because, without banks, readableRecord returns whatever is
    // stored there, including a cabinet. This refusal is not added to refusalList.
    if (!record || record->code != wire::userIRCode)
    {
        unit.reply(makeReport({wire::statusMode, wire::refusalLevel, wire::transferRefusal, wire::refusedEmptySlot}));
        return;
    }
    for (auto& report : readBackReports(*record))
        unit.reply(std::move(report));
}

// Refuses the transfer as a whole, unlike unit.refuse, which turns away a single report. Once
// refused is set, later data and end reports of this transfer get no further answer. The caller
// holds the mutex.
std::vector<Report> UnitTransfers::refuse(int detail)
{
    reception.refused = true;
    refusalList.push_back(detail);
    return {makeReport({wire::statusMode, wire::refusalLevel, wire::transferRefusal, detail})};
}

void UnitTransfers::followLink(int installation, std::uint64_t generation)
{
    if (installation == linkInstallation && generation == linkGeneration)
        return;
    linkInstallation = installation;
    linkGeneration = generation;
    // The device loses a transfer with its power or its link: what came before is gone.
    reception = Reception{};
    // -1 means that no acknowledgement is awaited. The old number belonged to a reply on the
    // previous link and must not hold up the new one.
    owedPartAcknowledgement = -1;
}

// Decides under the mutex and acts after it: answers, delay, restart and disconnect are gathered
// in locals and carried out once the lock is released. The report is taken by value because a
// fault may alter its bytes.
void UnitTransfers::onReport(SimulatedUnit& unit, Report report, int installation)
{
    std::vector<Report> answers;
    int delayMs = 0;
    bool restart = false;
    bool vanish = false;
    std::optional<Version> newFirmware;
    const auto generation = unit.generation(); // the unit's lock: before ours
    {
        std::lock_guard<std::mutex> lock(mutex);
        followLink(installation, generation);
        const int mode = report[0];
        // Tested before the report is counted, so one that came too early neither advances the
        // transfer nor uses up a fault.
        if (const auto problem = checkThrottle(unit, mode); !problem.empty())
        {
            // Not taken: the report came before the unit could take it.
            unit.refuse(report.data(), report.size(), problem);
            return;
        }
        // A header report continues an incomplete header; otherwise it starts a new transfer. One
        // that arrives after a complete header therefore discards the unfinished record.
        const bool headerComplete = reception.active && reception.bytes.size() >= reception.headerSize;
        const bool firstHeader = mode == wire::transferHeaderMode && (!reception.active || headerComplete);
        if (firstHeader)
            reception = Reception{};
        // The index starts at 0, while reports becomes 1 for the first header, which is how
        // takeHeader recognises it.
        const int index = reception.reports++;

        std::optional<TransferFault> hit;
        if (fault && fault->atReport == index)
        {
            hit = fault;
            // Cleared on the hit, so a repeated transfer goes through undisturbed.
            fault.reset();
        }
        vanish = hit && hit->kind == TransferFault::Kind::disconnect;
        if (vanish)
            reception.active = false; // gone before it could take the report
        else
        {
            if (hit && hit->kind == TransferFault::Kind::garbleReport)
            {
                const std::size_t from = mode == wire::transferDataMode ? 1
                                         : firstHeader                  ? wire::firstHeaderPayloadOffset
                                                                        : wire::furtherHeaderPayloadOffset;
                // The record's bytes only: a data report's zeros after the record's end stay.
                const auto left = reception.length - std::min(reception.length, reception.bytes.size());
                // Changing the zeros after the record's end would make takeData turn the report
                // away for its padding, and the checksums would not be put to the test. With 30
                // bytes left, bytes 1 to 30 are changed.
                const std::size_t to =
                    mode == wire::transferDataMode ? 1 + std::min(wire::dataPayloadBytes, left) : report.size();
                // The mask differs from byte to byte and is not zero for i below 166, so a byte in
                // this range does change: 0x00 at i = 1 becomes 0x5B. An end report is not
                // affected, since takeEnd does not read its bytes.
                for (std::size_t i = from; i < to; ++i)
                    report[i] = static_cast<std::uint8_t>(report[i] ^ (0x5A + i));
            }

            // The refusal replaces the handling of the report, so its bytes are not added to the
            // record.
            if (hit && hit->kind == TransferFault::Kind::refuse)
                answers = refuse(wire::refusedByFault);
            else if (mode == wire::transferHeaderMode)
                answers = takeHeader(unit, report);
            else if (mode == wire::transferDataMode)
                answers = takeData(unit, report);
            else
                answers = takeEnd(unit, restart, newFirmware);

            // The report has been taken by now, so unit and editor disagree about what arrived. A
            // restart that takeEnd asked for still happens.
            if (hit && hit->kind == TransferFault::Kind::dropAnswer)
                answers.clear();
            if (hit && hit->kind == TransferFault::Kind::delayAnswer)
                delayMs = hit->delayMs;
        }
    }
    // The unit's own lock is taken by these: after ours is released.
    if (vanish)
    {
        unit.disconnect();
        return;
    }
    for (auto& answer : answers)
    {
        // Compared before the move below, which gives the answer away.
        const bool partAnswer = answer == partAcknowledgement();
        const int number = unit.reply(std::move(answer), SimulatedUnit::defaultAcknowledgements, delayMs);
        if (partAnswer)
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Kept so that checkThrottle can ask whether the editor has acknowledged this very
            // reply. The lock is taken again because it was released before replying.
            owedPartAcknowledgement = number;
        }
    }
    // Comes after the replies are queued, so that a firmware confirmation precedes the restart.
    if (restart)
        unit.rebootAfterReplies(newFirmware);
}

// Returns the reason when a data or end report came too early, or an empty text when it may be
// taken. Header reports are exempt, as are links without strict input. The caller holds the mutex.
std::string UnitTransfers::checkThrottle(SimulatedUnit& unit, int mode)
{
    if (mode == wire::transferHeaderMode || owedPartAcknowledgement < 0 || !unit.linkSettings().strictInput)
        return {};
    // The firmware's end report follows its last data report without waiting.
    if (mode == wire::transferEndMode && reception.code == wire::firmwareCode)
        return {};
    if (unit.isAcknowledged(owedPartAcknowledgement))
    {
        // Forgotten once acknowledged, so that later reports pass without asking again.
        owedPartAcknowledgement = -1;
        return {};
    }
    return std::string("transfer ") + (mode == wire::transferDataMode ? "data" : "end") +
           " report before the editor acknowledged the unit's [4, 0x70] for the previous report";
}

std::vector<Report> UnitTransfers::takeHeader(SimulatedUnit& unit, const Report& report)
{
    auto& r = reception;
    if (r.reports == 1)
    {
        // The first header report: what comes, how long it is, where it goes.
        r.active = true;
        r.code = report[2];
        r.length = bigEndian32(report, 3);
        r.bank = report[7];
        r.slot = report[8];
        if (r.code == wire::firmwareCode)
            r.headerSize = wire::firmwarePartHeaderBytes;
        else if (r.code == wire::cabinetCode)
            r.headerSize = wire::cabinetHeaderBytes;
        else
        {
            // The record's second byte gives the size of its own header. Values other than version
            // 2's are treated as version 3 for now; the check below refuses a size that does not
            // fit the version.
            const int offset = report[wire::firstHeaderPayloadOffset + 1];
            r.headerSize = offset == wire::userIRVersion2HeaderBytes ? wire::userIRVersion2HeaderBytes
                                                                     : wire::userIRVersion3HeaderBytes;
        }
        // Limited by the announced length too, so bytes beyond a very short record are not read as
        // its header.
        const auto count = std::min(
            {r.headerSize, r.length, r.code == wire::firmwareCode ? wire::firmwarePartHeaderBytes : std::size_t(55)});
        r.bytes.assign(report.begin() + wire::firstHeaderPayloadOffset,
                       report.begin() + static_cast<long>(wire::firstHeaderPayloadOffset + count));
    }
    else
    {
        // A further report holds up to 61 header bytes. With 55 bytes of a 100-byte header
        // received, 45 are taken. The inner min keeps the unsigned difference from wrapping.
        const auto count = std::min(std::size_t(61), r.headerSize - std::min(r.headerSize, r.bytes.size()));
        r.bytes.insert(r.bytes.end(), report.begin() + wire::furtherHeaderPayloadOffset,
                       report.begin() + static_cast<long>(wire::furtherHeaderPayloadOffset + count));
    }
    // Header reports get no answer until the last of them completes the header.
    if (r.refused || r.bytes.size() < r.headerSize)
        return {};

    // The header is complete: can the unit take this record?
    const auto description = unit.description();
    bool takes = r.length >= r.headerSize;
    if (r.code == wire::firmwareCode)
    {
        const auto header = fixtures::decodePartHeader(r.bytes);
        const int kind = firmwarePartKind(header[1]);
        const bool upgradeMode = unit.isInUpgradeMode();
        // The part must suit this unit's type and its present mode: kind 1 needs upgrade mode,
        // kind 2 needs normal operation. A mismatch is answered with a refusal status, not with
        // the confirmation used further down.
        if (firmwareUnitType(header[1]) != description.type || kind == 0 || (kind == 1) != upgradeMode)
            return refuse(wire::refusedFirmwareMode);
    }
    else if (r.code == wire::cabinetCode)
    {
        // A cabinet is either stored in a slot the type has or sent to one of two special banks,
        // where the slot must be 0.
        const bool storing =
            r.bank == wire::cabinetBank && r.slot < ProtocolCheck::cabinetSlotCountOf(description.type);
        const bool selecting = (r.bank == wire::selectedCabinetBank || r.bank == wire::storeCabinetBank) && r.slot == 0;
        takes = takes && (storing || selecting) &&
                (r.length == wire::cabinetFullSetBytes || r.length == wire::cabinetMicPairBytes);
    }
    else
    {
        // The first two bytes give the version and header size. They must agree with each other,
        // and the announced length must be one that version can have.
        const int version = r.bytes[0];
        const int offset = r.bytes[1];
        const bool banked = r.bank >= 1 && r.bank <= wire::userIRBankCount &&
                            ProtocolCheck::hasUserIRBanks(description.type, description.subType);
        const bool selecting = r.bank == wire::selectedUserIRBank && r.slot == 0;
        takes = takes && (banked || selecting) &&
                ((version == 2 && offset == wire::userIRVersion2HeaderBytes) ||
                 (version == 3 && offset == wire::userIRVersion3HeaderBytes)) &&
                isKnownUserIRLength(r.length, version);
    }
    if (!takes)
    {
        // The unit ends a transfer it cannot take before any data.
        r.refused = true;
        // The 0 records that no detail was sent. The confirmation below is the same report that
        // ends a successful transfer; here it takes the place of the part acknowledgement.
        refusalList.push_back(0);
        return {makeReport({wire::commandMode, wire::confirmation})};
    }
    r.headerAcknowledged = true;
    return {partAcknowledgement()};
}

std::vector<Report> UnitTransfers::takeData(SimulatedUnit& unit, const Report& report)
{
    auto& r = reception;
    if (!r.active || !r.headerAcknowledged)
    {
        // After a refused header the editor may still have data on its way, which is dropped
        // silently. Without a refusal, such data is reported as a violation.
        if (!r.refused)
            unit.refuse(report.data(), report.size(), "transfer data report without an accepted header");
        return {};
    }
    if (r.refused)
        return {};
    if (r.bytes.size() >= r.length)
    {
        unit.refuse(report.data(), report.size(), "transfer data report after the announced length");
        return {};
    }
    // The last report may be partly filled. With 130 bytes announced and 100 held, 30 are taken
    // from bytes 1 to 30, and the bytes from 31 on must be zero.
    const auto count = std::min(wire::dataPayloadBytes, r.length - r.bytes.size());
    const auto end = report.begin() + 1 + static_cast<long>(count);
    if (std::any_of(end, report.end(), [](std::uint8_t b) { return b != 0; }))
    {
        // The report is turned away whole, before anything is added. Unless the missing bytes
        // arrive later, the end report then finds the record too short.
        unit.refuse(report.data(), report.size(), "transfer data report with bytes after the record's end");
        return {};
    }
    r.bytes.insert(r.bytes.end(), report.begin() + 1, end);
    return {partAcknowledgement()};
}

std::vector<Report> UnitTransfers::takeEnd(SimulatedUnit& unit, bool& restart, std::optional<Version>& newFirmware)
{
    auto& r = reception;
    if (!r.active)
    {
        unit.refuse(Report{wire::transferEndMode}.data(), 1, "transfer end report without a transfer");
        return {};
    }
    // Cleared before the outcome is known, so that the next header starts afresh after success and
    // refusal alike.
    r.active = false;
    if (r.refused)
        return {};
    if (r.bytes.size() != r.length)
        return refuse(wire::refusedSize);

    if (r.code == wire::firmwareCode)
    {
        // Noted with the mode in which it arrived, whatever outcome is set. Firmware returns below
        // without going through verifyRecord.
        firmwareParts.push_back({r.bytes, unit.isInUpgradeMode()});
        const auto header = fixtures::decodePartHeader(r.bytes);
        restart = true;
        // The version comes from a kind 1 part alone. Otherwise newFirmware stays empty and the
        // unit restarts without one being named.
        if (firmwarePartKind(header[1]) == 1 && firmwareOutcome != FirmwareOutcome::dropOffNotApplied)
            newFirmware = Version{header[4], header[5]};
        if (firmwareOutcome == FirmwareOutcome::confirm)
            return {makeReport({wire::commandMode, wire::firmwareAccepted})};
        // No answer, yet restart is already set: the unit drops off silently.
        return {};
    }

    // Nothing is stored or listed until the checksums match, so a damaged transfer leaves the
    // earlier record in place.
    if (const int detail = verifyRecord(); detail != 0)
        return refuse(detail);
    keepRecord();
    return {makeReport({wire::commandMode, wire::confirmation})};
}

// Returns 0 when the sums match, otherwise the detail of the first mismatch. The header's own sum
// is tested first, because it covers the two bytes that the next test compares.
int UnitTransfers::verifyRecord() const
{
    const auto& bytes = reception.bytes;
    const auto header = reception.headerSize;
    const auto sumOf = [&](std::size_t count)
    { return std::accumulate(bytes.begin(), bytes.begin() + static_cast<long>(count), 0u) & 0xFF; };
    // Compares two 16-bit sums, high byte first: 0x1234 and 0xABCD are expected as 12 34 AB CD.
    const auto pairMatches = [&](std::size_t at, std::pair<std::uint32_t, std::uint32_t> sums)
    {
        return bytes[at] == (sums.first >> 8) && bytes[at + 1] == (sums.first & 0xFF) &&
               bytes[at + 2] == (sums.second >> 8) && bytes[at + 3] == (sums.second & 0xFF);
    };

    // The header's last byte holds the sum of the bytes before it, reduced to eight bits: a total
    // of 0x1234 is expected as 0x34.
    if (sumOf(header - 1) != bytes[header - 1])
        return wire::refusedHeaderSum;
    // Covers everything after the header, including the checksums at the end of the data.
    const auto outer = fixtures::fletcher(bytes, header, bytes.size(), 256);
    if (bytes[header - 3] != outer.first || bytes[header - 2] != outer.second)
        return wire::refusedHeaderFletcher;

    if (reception.code == wire::cabinetCode)
    {
        // A cabinet holds several responses of equal size, each ending in its own four checksum
        // bytes, which are left out of the sum.
        for (std::size_t at = header; at + wire::cabinetResponseBytes <= bytes.size(); at += wire::cabinetResponseBytes)
            if (!pairMatches(at + wire::cabinetResponseBytes - 4,
                             fixtures::fletcher(bytes, at, at + wire::cabinetResponseBytes - 4, 65536)))
                return wire::refusedDataChecksum;
        return 0;
    }
    if (!pairMatches(bytes.size() - 4, fixtures::fletcher(bytes, header, bytes.size() - 4, 65536)))
        return wire::refusedDataChecksum;
    return 0;
}

// Called once verifyRecord has passed. An earlier record with the same bank and slot is replaced,
// whatever its kind.
void UnitTransfers::keepRecord()
{
    const auto& r = reception;
    StoredRecord record;
    record.code = r.code;
    record.bank = r.bank;
    record.slot = r.slot;
    record.record = r.bytes;
    if (r.code == wire::userIRCode)
    {
        // The samples lie between the record's header and its last four bytes, which are the
        // checksum and must not be unpacked as samples.
        record.name = recordTextAt(r.bytes, wire::userIRNameOffset, wire::userIRNameBytes);
        record.samples = fixtures::unpackSamples(
            std::vector<std::uint8_t>(r.bytes.begin() + static_cast<long>(r.headerSize), r.bytes.end() - 4));
    }
    else
        record.name = recordTextAt(r.bytes, 2, 55);
    list(record);
    records[{r.bank, r.slot}] = std::move(record);
}

// Makes a stored record appear in the banks, which decide what readableRecord finds. Records sent
// to the selecting banks match neither branch and stay unlisted.
void UnitTransfers::list(const StoredRecord& record)
{
    if (banks == nullptr)
        return;
    if (record.code == wire::userIRCode && record.bank >= 1 && record.bank <= wire::userIRBankCount)
    {
        auto entries = banks->userIRs(record.bank);
        // An entry for the same slot is removed first, so that a slot is not listed twice; sorting
        // then restores the slot order after the new entry is appended.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const StoredUserIR& e) { return e.slot == record.slot; }),
                      entries.end());
        // The listing's last byte is the IR's size in memory units, its length code.
        const int units = static_cast<int>(record.samples.size()) / wire::userIRVersion2Samples;
        entries.push_back({record.slot, record.name, {}, units, false});
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
        banks->setUserIRs(record.bank, entries);
    }
    else if (record.code == wire::cabinetCode && record.bank == wire::cabinetBank)
    {
        // The listing is fetched, changed and set back as a whole, as for user IRs above.
        auto cabinets = banks->cabinets();
        cabinets.erase(std::remove_if(cabinets.begin(), cabinets.end(),
                                      [&](const StoredCabinet& c) { return c.slot == record.slot; }),
                       cabinets.end());
        StoredCabinet cabinet;
        cabinet.slot = record.slot;
        cabinet.name = record.name;
        cabinets.push_back(cabinet);
        std::sort(cabinets.begin(), cabinets.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
        banks->setCabinets(cabinets);
    }
}
} // namespace sim
