/*
 * Plays the part of a unit's memory banks: it answers a bank query with a listing of the stored
 * entries and a clear command by removing a slot. Once install has registered the two handlers, a
 * query runs from listing through entryReports to send, which hands the reports to the unit. Bank
 * 0 holds cabinets and other numbers hold user IRs, but raw entries set for a bank replace either
 * in its listing. Tests and handlers may run on different threads, so the stored lists are reached
 * under one mutex.
 */
#include "units/UnitBanks.h"

#include "units/Wire.h"

#include <algorithm>

namespace sim
{
namespace
{
using wire::bankQueryCommand;
using wire::clearSlotCommand;
using wire::commandMode;
using wire::confirmation;
using wire::endOfListing;
using wire::userIRNameBytes;
using wire::userIRSecondTextBytes;

// Writes a fixed-width field: data grows with zeros to the field's end even when the text is
// short, and longer text is cut. Putting "AB" at offset 2 with width 4 into empty data gives 0 0 A
// B 0 0. Text that fills the field leaves no terminating zero.
void put(std::vector<std::uint8_t>& data, std::size_t offset, const std::string& text, std::size_t maxBytes)
{
    if (data.size() < offset + maxBytes)
        data.resize(offset + maxBytes, 0);
    for (std::size_t i = 0; i < maxBytes && i < text.size(); ++i)
        data[offset + i] = (std::uint8_t) text[i];
}

template <typename Entry> void sortBySlot(std::vector<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.slot < b.slot; });
}
} // namespace

// Use this to make an object, since install calls shared_from_this, which needs a shared_ptr
// owner.
std::shared_ptr<UnitBanks> UnitBanks::create()
{
    return std::make_shared<UnitBanks>();
}

void UnitBanks::install(SimulatedUnit& unit)
{
    // The handlers hold this pointer, so the banks live on while the unit keeps them, even if the
    // test lets go.
    auto banks = shared_from_this();
    unit.setHandler(commandMode, bankQueryCommand,
                    [banks](SimulatedUnit& u, const Report& request) { banks->send(u, banks->listing(request[2])); });
    unit.setHandler(commandMode, clearSlotCommand,
                    [banks](SimulatedUnit& u, const Report& request)
                    {
                        // The request carries the slot in byte 2 and the bank in byte 3, the
                        // reverse of clear's parameters: bytes 7, 1 clear slot 7 of bank 1. The
                        // confirmation follows even if the slot was empty.
                        banks->clear(request[3], request[2]);
                        u.reply(makeReport({commandMode, confirmation}));
                    });
}

void UnitBanks::setCabinets(std::vector<StoredCabinet> cabinets)
{
    // Sorting the by-value copy before locking keeps other threads from waiting on it.
    sortBySlot(cabinets);
    std::lock_guard<std::mutex> lock(mutex);
    cabinetList = std::move(cabinets);
}

std::vector<StoredCabinet> UnitBanks::cabinets() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return cabinetList;
}

void UnitBanks::setUserIRs(int bank, std::vector<StoredUserIR> entries)
{
    sortBySlot(entries);
    std::lock_guard<std::mutex> lock(mutex);
    userIRBanks[bank] = std::move(entries);
}

std::vector<StoredUserIR> UnitBanks::userIRs(int bank) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = userIRBanks.find(bank);
    return it == userIRBanks.end() ? std::vector<StoredUserIR>() : it->second;
}

// Even an empty map takes over the bank: its listing is then just the end report, whatever
// cabinets or user IRs are stored under that number.
void UnitBanks::setRawEntries(int bank, std::map<int, std::vector<std::uint8_t>> entries)
{
    std::lock_guard<std::mutex> lock(mutex);
    rawBanks[bank] = std::move(entries);
}

void UnitBanks::setInterleavedReports(std::vector<Report> reports)
{
    std::lock_guard<std::mutex> lock(mutex);
    interleaved = std::move(reports);
}

std::vector<std::pair<int, int>> UnitBanks::clears() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return clearLog;
}

void UnitBanks::clear(int bank, int slot)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Logged before looking anything up, so clears of empty slots and unknown banks are recorded
    // too.
    clearLog.emplace_back(bank, slot);
    auto bySlot = [slot](const auto& entry) { return entry.slot == slot; };
    if (bank == 0)
        cabinetList.erase(std::remove_if(cabinetList.begin(), cabinetList.end(), bySlot), cabinetList.end());
    else if (auto it = userIRBanks.find(bank); it != userIRBanks.end())
        it->second.erase(std::remove_if(it->second.begin(), it->second.end(), bySlot), it->second.end());
    // Raw entries go as well, otherwise the cleared slot would turn up again in the next listing.
    if (auto it = rawBanks.find(bank); it != rawBanks.end())
        it->second.erase(slot);
}

std::vector<Report> UnitBanks::listing(int bank) const
{
    // The map puts the entries in ascending slot order; of two stored entries with the same slot,
    // the later one wins.
    std::map<int, std::vector<std::uint8_t>> entries;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto raw = rawBanks.find(bank); raw != rawBanks.end())
            entries = raw->second;
        else if (bank == 0)
            for (const auto& cabinet : cabinetList)
                entries[cabinet.slot] = cabinetData(cabinet);
        else if (auto it = userIRBanks.find(bank); it != userIRBanks.end())
            for (const auto& entry : it->second)
                entries[entry.slot] = userIRData(entry);
    }

    std::vector<Report> reports;
    for (const auto& [index, data] : entries)
        for (auto& report : entryReports(index, data))
            reports.push_back(std::move(report));
    // Closes the listing of an empty or unknown bank too, where it is the sole report.
    reports.push_back(makeReport({commandMode, endOfListing}));
    return reports;
}

std::vector<std::uint8_t> UnitBanks::cabinetData(const StoredCabinet& cabinet)
{
    std::vector<std::uint8_t> data;
    put(data, cabinetNameOffset, cabinet.name, cabinetNameBytes);
    for (std::size_t k = 0; k < cabinet.texts.size(); ++k)
        put(data, cabinetTextsOffset + cabinetTextBytes * k, cabinet.texts[k], cabinetTextBytes);
    return data;
}

std::vector<std::uint8_t> UnitBanks::userIRData(const StoredUserIR& entry)
{
    // The short layout starts the name one byte earlier, and byte 1 differs with it: 2 for short,
    // 1 otherwise.
    const std::size_t start = entry.shortLayout ? 2 : 3;
    std::vector<std::uint8_t> data(start, 0);
    data[1] = entry.shortLayout ? 2 : 1;
    put(data, start, entry.name, userIRNameBytes);
    put(data, start + userIRNameBytes, entry.secondText, userIRSecondTextBytes);
    // Both texts were padded to full width, so this byte lands at the same offset however short
    // they are.
    data.push_back((std::uint8_t) entry.trailingByte);
    return data;
}

std::vector<Report> UnitBanks::entryReports(int index, const std::vector<std::uint8_t>& data)
{
    std::vector<Report> reports;
    std::size_t offset = 0;
    // Testing at the end gives empty data one report as well. With N bytes per report, 2N bytes
    // make two reports and 2N + 1 make three, all with the same index, so their order alone tells
    // the parts apart.
    do
    {
        auto report = makeReport({entryMode, 0, index, 0});
        for (std::size_t i = 0; i < entryBytesPerReport && offset + i < data.size(); ++i)
            report[4 + i] = data[offset + i];
        reports.push_back(std::move(report));
        offset += entryBytesPerReport;
    } while (offset < data.size());
    return reports;
}

void UnitBanks::send(SimulatedUnit& unit, const std::vector<Report>& reports) const
{
    std::vector<Report> between;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Copied so that the mutex is free before calling the unit, which has a lock of its own.
        between = interleaved;
    }
    unit.replyInterleaved(reports, between);
}
} // namespace sim
