#pragma once

#include "ShellTables.h"

#include "calvora/protocol/UserIREntry.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace calvora
{
class UserIRBankManager;
}

namespace vq
{
// The memory a user-IR bank of a unit offers and what the IRs sent to it take. A bank holds
// 128 memory units; an IR takes definitionMemoryUnits of them for its definition code. A listed
// entry gives its own size in memory units.
constexpr int bankMemoryUnits = 128;

// "20ms", "40ms", "100ms" or "200ms" for the sizes 1, 2, 6 and 11; "Unknown" for any other.
juce::String lengthLabel(int memoryUnits);

// The definitions the user may choose for a unit's user-IR length capability: 0 -> {0, 1},
// 1 -> {0, 1, 2}, 2 -> {1, 2, 3}, anything else -> {0}.
std::vector<int> definitionChoices(int lengthCapability);

// The memory units the entries take together.
int usedMemoryUnits(const std::vector<calvora::protocol::UserIREntry>& entries);
// Where the next IR goes: 1 + the index and size of the entry with the greatest index (the
// first of equals); 1 for an empty bank.
int nextSlotAfter(const std::vector<calvora::protocol::UserIREntry>& entries);

// What sending files to a bank comes to: the items (path, the name the IR gets on the unit),
// the slot of the first, and whether the bank has room for them.
struct UserIRSendPlan
{
    std::vector<std::pair<juce::String, juce::String>> items;
    int used = 0;
    int total = 0;
    int firstSlot = 1;
    // Units missing for the whole send (total - 128); 0 when it fits.
    int missingUnits() const { return juce::jmax(0, total - bankMemoryUnits); }
    bool fits() const { return total <= bankMemoryUnits; }
};

// The plan for sending the files to the bank at the definition; each IR is named after its file
// (the unit's characters only) and made unique in the bank and among the files before it. Empty
// (nothing to send, logged) for a definition without a memory size.
std::optional<UserIRSendPlan> planUserIRSend(const calvora::UserIRBankManager& banks, int bank,
                                             const juce::Array<juce::File>& files, int definition);

// The slots a drag of table rows onto the bin stands for: a description "UserIRSlot[bank]:rows"
// (rows joined with ", "), each row mapped to the slot of the bank's entry in that row. Rows past
// the bank's entries (the drop row) and pieces that are not numbers are left out; an empty result
// for a description of no bank 1 to 4 or with no row left.
struct UserIRSlotSelection
{
    int bank = 0;
    std::vector<int> slots;
};
std::optional<UserIRSlotSelection> slotsOfDraggedRows(const juce::String& description,
                                                      const calvora::UserIRBankManager& banks);
} // namespace vq
