#pragma once

#include "units/Report.h"
#include "units/SimulatedUnit.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim
{
// One cabinet in bank 0 of a unit.
struct StoredCabinet
{
    int slot = 0;
    std::string name;                 // UTF-8, at most 55 bytes are listed
    std::array<std::string, 8> texts; // at most 12 bytes each
};

// One user impulse response in a bank 1 to 4. Units list them in one of two layouts: the
// texts from byte 2 of the entry (byte 1 = 2, the short layout) or from byte 3.
struct StoredUserIR
{
    int slot = 0;
    std::string name;       // at most 58 bytes
    std::string secondText; // at most 32 bytes
    int trailingByte = 0;
    bool shortLayout = false;
};

// The impulse-response memory of a simulated unit: the cabinets of bank 0 and the user IRs of
// banks 1 to 4. install() puts the handlers of the bank commands into a unit's table:
//
//     auto banks = sim::UnitBanks::create();
//     banks->setCabinets({{0, "Room"}, {1, "Hall"}});
//     banks->install(*unit);
//
// [4, 8, bank] lists a bank: per entry (in slot order, the slot as entry index) mode-6 reports
// [6, 0, index, 0, 60 bytes of the entry], then [4, 16]. [4, 108, slot, bank] clears a slot and
// is confirmed with [4, 13]. Thread-safe.
class UnitBanks : public std::enable_shared_from_this<UnitBanks>
{
public:
    static constexpr int entryMode = 6;
    static constexpr std::size_t entryBytesPerReport = 60;
    static constexpr int cabinetNameOffset = 3;
    static constexpr int cabinetNameBytes = 55;
    static constexpr int cabinetTextsOffset = 84;
    static constexpr int cabinetTextBytes = 12;

    static std::shared_ptr<UnitBanks> create();

    // Puts the bank handlers into the unit's table (replacing earlier ones); they keep the banks
    // alive. The banks must be held by a shared pointer (create).
    void install(SimulatedUnit& unit);

    void setCabinets(std::vector<StoredCabinet> cabinets);
    std::vector<StoredCabinet> cabinets() const;
    void setUserIRs(int bank, std::vector<StoredUserIR> entries);
    std::vector<StoredUserIR> userIRs(int bank) const;
    // Entries of a bank given as raw data (any length, even shorter than the fields), listed
    // instead of the stored ones; for tests of odd units.
    void setRawEntries(int bank, std::map<int, std::vector<std::uint8_t>> entries);

    // Reports the unit slips in between the reports of a listing, as a unit that streams its
    // meters does; none by default.
    void setInterleavedReports(std::vector<Report> reports);

    // The clears [4, 108] taken, as {bank, slot}, in order.
    std::vector<std::pair<int, int>> clears() const;

    // The reports that answer [4, 8, bank] (without interleaved ones).
    std::vector<Report> listing(int bank) const;

    // An entry's data as the unit lists it.
    static std::vector<std::uint8_t> cabinetData(const StoredCabinet& cabinet);
    static std::vector<std::uint8_t> userIRData(const StoredUserIR& entry);
    // The mode-6 reports of one entry's data (at least one, also for empty data).
    static std::vector<Report> entryReports(int index, const std::vector<std::uint8_t>& data);

private:
    void clear(int bank, int slot);
    void send(SimulatedUnit& unit, const std::vector<Report>& reports) const;

    mutable std::mutex mutex;
    std::vector<StoredCabinet> cabinetList;
    std::map<int, std::vector<StoredUserIR>> userIRBanks;
    std::map<int, std::map<int, std::vector<std::uint8_t>>> rawBanks;
    std::vector<Report> interleaved;
    std::vector<std::pair<int, int>> clearLog;
};
} // namespace sim
