#pragma once

#include "units/Report.h"
#include "units/SimulatedUnit.h"
#include "units/UnitBanks.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim
{
// A fault at one report of a transfer from the editor, counted from 0 (the first header report)
// over the transfer's header, data and end reports; once.
struct TransferFault
{
    enum class Kind
    {
        dropAnswer,   // the unit's answer to that report is lost
        garbleReport, // the report arrives with its payload scrambled
        delayAnswer,  // the answer comes delayMs late
        disconnect,   // the unit vanishes when the report arrives
        refuse        // the unit refuses the transfer with a level-3 status
    };
    Kind kind = Kind::dropAnswer;
    int atReport = 0;
    int delayMs = 0;
};

// What a unit does once a firmware part has arrived whole.
enum class FirmwareOutcome
{
    confirm,          // [4, 5], then it restarts with the part's version
    dropOffSilently,  // restarts at once without a word, with the part's version
    dropOffNotApplied // restarts at once without a word and comes back unchanged
};

// One record the unit keeps, as it was received.
struct StoredRecord
{
    int code = 0;
    int bank = 0;
    int slot = 0;
    std::string name;
    std::vector<int> samples; // user IRs: the samples; cabinets: empty
    std::vector<std::uint8_t> record;
};

// A firmware part taken by the unit.
struct ReceivedFirmware
{
    std::vector<std::uint8_t> image;
    bool inUpgradeMode = false;
};

// The unit's side of the bulk transfers: records sent to it as header, data and end reports
// ('n', 'o', 'p'), each part acknowledged with [4, 0x70] and the whole with [4, 13]; the
// read-back of a stored user IR [4, 21, bank, slot] in the unit's own record layout (96-byte
// header); and firmware parts ('n' with code 4), accepted with [4, 5] and followed by a restart.
//
// Like the device it checks what arrives: a header it cannot take (unknown record version, bank
// or size) is answered with [4, 13] before any data; a record whose size or checksums are wrong
// is refused with a level-3 status [8, 3, 20, detail] and not stored. A report that breaks the
// sequence (data without a header, a second header), that comes before the editor acknowledged
// the [4, 0x70] of the previous report (in strict mode; the firmware's end report does not wait),
// or whose bytes after the record's end are not zero is a protocol violation and is dropped. Stored user IRs
// also appear in the bank listing when banks are given, with their size in memory units (the
// length code, samples / 896) in the entry's last byte. A transfer ends with the link it came on:
// after the unit was unplugged or restarted (or another unit took over this state) nothing is
// under way and no acknowledgement is owed. Thread-safe.
class UnitTransfers : public std::enable_shared_from_this<UnitTransfers>
{
public:
    static std::shared_ptr<UnitTransfers> create(std::shared_ptr<UnitBanks> banks = nullptr);
    explicit UnitTransfers(std::shared_ptr<UnitBanks> banks);

    void install(SimulatedUnit& unit);

    void setFault(std::optional<TransferFault> fault);
    void setFirmwareOutcome(FirmwareOutcome outcome);

    // What is stored at a bank and slot (banks 5 to 7: the last record selected there).
    std::optional<StoredRecord> stored(int bank, int slot) const;
    // Puts a user IR into a slot (and the bank's listing), as if it had been sent.
    void storeUserIR(int bank, int slot, const std::string& name, const std::vector<int>& samples);
    std::vector<ReceivedFirmware> firmware() const;
    // Transfers refused (level-3 status or an early [4, 13]), in order: the detail codes.
    std::vector<int> refusals() const;
    // Reports taken by the transfer under way or the last one.
    int transferReportCount() const;

    // The reports with which the unit answers a read-back of the record.
    static std::vector<Report> readBackReports(const StoredRecord& record);

private:
    struct Reception
    {
        bool active = false;
        int code = 0;
        int bank = 0;
        int slot = 0;
        std::size_t length = 0;
        std::size_t headerSize = 0;
        std::vector<std::uint8_t> bytes;
        bool headerAcknowledged = false;
        bool refused = false;
        int reports = 0;
    };

    // installation: the number of the install() whose handler took the report (one per unit).
    void onReport(SimulatedUnit& unit, Report report, int installation);
    // Under the lock: a report from another unit or another appearance of it (the unit was
    // unplugged or restarted since) finds the transfer of the earlier link ended with it.
    void followLink(int installation, std::uint64_t generation);
    void onReadBack(SimulatedUnit& unit, const Report& request);
    // The user IR a read-back of the slot gives, if any.
    std::optional<StoredRecord> readableRecord(int bank, int slot) const;
    // Under the lock; each gives the answers to send.
    std::vector<Report> takeHeader(SimulatedUnit& unit, const Report& report);
    std::vector<Report> takeData(SimulatedUnit& unit, const Report& report);
    std::vector<Report> takeEnd(SimulatedUnit& unit, bool& restart, std::optional<Version>& newFirmware);
    std::vector<Report> refuse(int detail);
    // Under the lock: why a data or end report comes too early (before the editor acknowledged
    // the unit's [4, 0x70] for the previous report), empty when it may come.
    std::string checkThrottle(SimulatedUnit& unit, int mode);
    // The detail code of what is wrong with the complete record, 0 when it is sound.
    int verifyRecord() const;
    void keepRecord();
    // Lists a stored record in the banks, when there are banks.
    void list(const StoredRecord& record);

    const std::shared_ptr<UnitBanks> banks;
    mutable std::mutex mutex;
    Reception reception;
    std::optional<TransferFault> fault;
    FirmwareOutcome firmwareOutcome = FirmwareOutcome::confirm;
    std::map<std::pair<int, int>, StoredRecord> records;
    std::vector<ReceivedFirmware> firmwareParts;
    std::vector<int> refusalList;
    // The number of the last [4, 0x70] sent while it may still be owed its acknowledgement.
    int owedPartAcknowledgement = -1;
    // The link the last report came on: the installation (unit) and its appearance.
    int installations = 0;
    int linkInstallation = 0;
    std::uint64_t linkGeneration = 0;
};
} // namespace sim
