#pragma once

#include "calvora/protocol/Command.h"

#include <vector>

namespace calvora::protocol
{
// Command 108: clears slots of one memory bank, from the highest slot down, one [4, 108, slot,
// bank] at a time, each confirmed by the unit with [4, 13] before the next. It sends no
// end-of-batch command: callers queue an EndOfBatchCommand after it.
class ClearBankCommand : public Command<108>
{
public:
    // Never filled: the command yields no data.
    struct Result
    {
    };

    // Slots outside 0..255 cannot be addressed and are left out. With no slot the command ends
    // at once without writing anything.
    ClearBankCommand(int bank, std::vector<int> slots);

    int step(Calvora& unit, int readTimeoutMs) override;

    const Result* getResult() const { return nullptr; }
    int getBank() const { return bank; }
    // The slots not written yet, ascending.
    const std::vector<int>& getPendingSlots() const { return pendingSlots; }

private:
    const IncomingMessageIdentifier answerPattern = IncomingMessageIdentifier::endOfBatch();
    const int bank;
    std::vector<int> pendingSlots;
    bool waiting = false;
};
} // namespace calvora::protocol
