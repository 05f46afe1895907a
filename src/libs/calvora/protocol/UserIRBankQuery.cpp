/*
 * Turns the joined data of each listed entry into a UserIREntry and collects them in the order
 * parseEntry receives them. The list stays private until finish copies it into the result.
 */
#include "calvora/protocol/UserIRBankQuery.h"

#include "calvora/protocol/TextField.h"

namespace calvora::protocol
{
namespace
{
constexpr std::uint8_t shortLayout = 2;
} // namespace

UserIRBankQuery::UserIRBankQuery(int bank, common::ProgressBar* progressBar) : BanksQueryBase(bank, progressBar) {}

UserIREntry UserIRBankQuery::readEntry(const std::vector<std::uint8_t>& data, int slot)
{
    // Layout 2 puts the name at 2, the second text at 60 and the trailing byte at 92; otherwise
    // each sits one byte later. Data too short to hold a layout byte takes offset 3.
    const std::size_t start = (data.size() > 1 && data[1] == shortLayout) ? 2 : 3;
    const std::size_t secondTextOffset = start + UserIREntry::nameLength;
    const std::size_t trailingOffset = secondTextOffset + UserIREntry::secondTextLength;

    UserIREntry entry;
    entry.slot = slot;
    entry.name = TextField::readUpToZero(data, start, UserIREntry::nameLength).trim();
    entry.secondText = TextField::readUpToZero(data, secondTextOffset, UserIREntry::secondTextLength).trim();
    // Data that ends earlier gives 0, just like a stored zero.
    entry.trailingByte = trailingOffset < data.size() ? data[trailingOffset] : 0;
    return entry;
}

void UserIRBankQuery::parseEntry(const std::vector<std::uint8_t>& data, int index)
{
    if (index < 0)
        return;
    gathered.push_back(readEntry(data, index));
}

void UserIRBankQuery::finish()
{
    result = std::make_unique<Result>(Result{gathered});
}
} // namespace calvora::protocol
