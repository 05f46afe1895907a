/*
 * Alternates between writing the clear command for one slot and waiting for its confirmation; the
 * waiting flag tells which half the next step runs.
 */
#include "calvora/protocol/ClearBankCommand.h"

#include <algorithm>
#include <array>

namespace calvora::protocol
{
ClearBankCommand::ClearBankCommand(int bankNumber, std::vector<int> slots) : bank(bankNumber)
{
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](int s) { return s < 0 || s > 255; }), slots.end());
    // Ascending order lets step take the highest slot with pop_back: {3, 300, 7} becomes {3, 7},
    // and 7 is cleared before 3. Duplicates stay and are sent again.
    std::sort(slots.begin(), slots.end());
    pendingSlots = std::move(slots);
}

int ClearBankCommand::step(Calvora& unit, int readTimeoutMs)
{
    if (!waiting)
    {
        if (pendingSlots.empty())
            return done;
        const int slot = pendingSlots.back();
        pendingSlots.pop_back();
        if (sendReport(unit, {4, commandNumber, (std::uint8_t) slot, (std::uint8_t) bank}) != done)
            return failed;
        waiting = true;
        return pending;
    }

    std::array<std::uint8_t, reportSize> report{};
    const int result = waitForResponse(unit, answerPattern, report.data(), readTimeoutMs);
    // Waiting stays set here, so a further step keeps waiting instead of writing the next slot.
    if (result != answerReceived)
        return result;
    waiting = false;
    return pendingSlots.empty() ? done : pending;
}
} // namespace calvora::protocol
