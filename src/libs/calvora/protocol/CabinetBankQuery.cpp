/*
 * Turns the joined data of each cabinet into a CabinetEntry, gathers the entries in listing order
 * and publishes them as the Result once the listing has ended.
 */
#include "calvora/protocol/CabinetBankQuery.h"

#include "calvora/protocol/TextField.h"

namespace calvora::protocol
{
CabinetBankQuery::CabinetBankQuery(common::ProgressBar* progressBar) : BanksQueryBase(0, progressBar) {}

CabinetEntry CabinetBankQuery::readEntry(const std::vector<std::uint8_t>& data, int slot)
{
    CabinetEntry entry;
    entry.slot = slot;
    entry.name = TextField::readSkippingZeros(data, nameOffset, nameLength).trim();
    // Text k starts at 84 + 12 * k, so the eight texts take bytes 84 to 179 and three 60-byte
    // reports cover an entry.
    for (size_t k = 0; k < (size_t) CabinetEntry::textCount; ++k)
        entry.texts[k] = TextField::readSkippingZeros(data, textsOffset + textLength * k, textLength).trim();

    // The unit lists this cabinet under a spelling of its own; the library knows it as below.
    if (entry.name == "NorvelSt")
        entry.name = "NOrvelSt";
    return entry;
}

void CabinetBankQuery::parseEntry(const std::vector<std::uint8_t>& data, int index)
{
    // Without this check the base's call before the first entry would add an empty cabinet with
    // slot -1.
    if (index < 0)
        return;
    gathered.push_back(readEntry(data, index));
}

void CabinetBankQuery::finish()
{
    result = std::make_unique<Result>(Result{gathered});
}
} // namespace calvora::protocol
