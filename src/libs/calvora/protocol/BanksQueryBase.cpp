/*
 * Drives the listing of one bank as a two-state exchange: the first step sends the command, and
 * each later step takes in at most one report. handleReport joins the data of consecutive reports
 * that share an index and hands it to parseEntry when the index changes. The closing report passes
 * on the last entry before it calls finish, so a subclass has seen its entries by then.
 */
#include "calvora/protocol/BanksQueryBase.h"

#include "calvora/Calvora.h"
#include "common/ProgressBar.h"

#include <array>

namespace calvora::protocol
{
namespace
{
constexpr int entryMode = 6;
constexpr std::uint8_t endOfListing = 16;
constexpr std::size_t entryDataOffset = 4;
} // namespace

BanksQueryBase::BanksQueryBase(int bankNumber, common::ProgressBar* progressBar)
    : answerPatterns{IncomingMessageIdentifier(entryMode), IncomingMessageIdentifier::commandAnswer(endOfListing)},
      bank(bankNumber), progress(progressBar)
{
}

void BanksQueryBase::writePayload(std::vector<std::uint8_t>& report)
{
    report.push_back((std::uint8_t) bank);
}

int BanksQueryBase::step(Calvora& unit, int readTimeoutMs)
{
    if (state == 1)
    {
        state = 2;
        return send(unit) == done ? pending : failed;
    }
    if (state != 2)
        return failed;

    std::array<std::uint8_t, reportSize> report{};
    const int result = readResponse(unit, answerPatterns, report.data(), readTimeoutMs);
    if (result != answerReceived)
        return result;
    return handleReport(unit, report.data());
}

int BanksQueryBase::handleReport(Calvora& unit, const std::uint8_t* report)
{
    // If the bank is empty, entryData is empty and the index still -1 here, so parseEntry must
    // cope with that call too.
    if (report[0] != entryMode)
    {
        // [4, 16]: the last entry is complete, and so is the listing.
        parseEntry(entryData, currentEntryIndex);
        finish();
        return done;
    }

    if (progress != nullptr && currentEntryIndex == 0)
    {
        const int capacity = capacityOf(unit);
        if (capacity >= 0)
            progress->start(0, capacity, {});
    }

    const int index = report[2];
    // The index byte is 0 to 255 and never equals the initial -1, so the first report always
    // enters this branch and parseEntry is called once with no data.
    if (index != currentEntryIndex)
    {
        if (progress != nullptr)
            progress->increment();
        parseEntry(entryData, currentEntryIndex);
        entryData.clear();
        currentEntryIndex = index;
    }

    // Each report adds 60 bytes, so 20 reports fill the 1200 exactly; later ones for the same
    // entry are dropped while the listing goes on.
    if (entryData.size() < maxEntryBytes)
        entryData.insert(entryData.end(), report + entryDataOffset, report + reportSize);
    return pending;
}

int BanksQueryBase::capacityOf(Calvora& unit) const
{
    if (bank == 0)
        return unit.getHardwareDescription().cabinetSlotCount;
    if (bank >= 1 && bank <= 4)
        return userIRBankCapacity;
    return -1; // no bank of a known size: no progress
}
} // namespace calvora::protocol
