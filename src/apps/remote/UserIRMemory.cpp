/*
 * Does the memory arithmetic for user-IR banks and decodes dragged table rows, without changing a
 * bank. planUserIRSend() combines a definition's size, unique names, the used units and the next
 * slot into one plan; slotsOfDraggedRows() turns row numbers back into slots. Both return nothing
 * when their input cannot be used.
 */
#include "UserIRMemory.h"

#include "calvora/UserIRBankManager.h"
#include "common/Logger.h"
#include "ecosystem/ImpulseResponse.h"

namespace vq
{
namespace
{
constexpr const char* slotDragPrefix = "UserIRSlot[";

// A whole decimal number of at most nine digits, blanks around it ignored.
std::optional<int> wholeNumber(const juce::String& piece)
{
    const auto text = piece.trim();
    // Nine digits keep the value within an int: 999999999 fits, while ten digits might not. Signs
    // are refused too, so the result is never negative.
    if (text.isEmpty() || text.length() > 9 || !text.containsOnly("0123456789"))
        return std::nullopt;
    return text.getIntValue();
}
} // namespace

juce::String lengthLabel(int memoryUnits)
{
    switch (memoryUnits)
    {
        case 1:
            return "20ms";
        case 2:
            return "40ms";
        case 6:
            return "100ms";
        case 11:
            return "200ms";
        default:
            return "Unknown";
    }
}

std::vector<int> definitionChoices(int lengthCapability)
{
    switch (lengthCapability)
    {
        case 0:
            return {0, 1};
        case 1:
            return {0, 1, 2};
        case 2:
            return {1, 2, 3};
        default:
            return {0};
    }
}

int usedMemoryUnits(const std::vector<calvora::protocol::UserIREntry>& entries)
{
    int used = 0;
    for (const auto& entry : entries)
        used += entry.trailingByte;
    return used;
}

int nextSlotAfter(const std::vector<calvora::protocol::UserIREntry>& entries)
{
    const calvora::protocol::UserIREntry* highest = nullptr;
    for (const auto& entry : entries)
        if (highest == nullptr || entry.slot > highest->slot)
            highest = &entry;
    // Counts on from the highest slot, whatever the entries' order, and ignores gaps below it.
    // Slots 1 and 4 with trailing bytes 2 and 6 give 1 + 4 + 6 = 11; an empty bank gives 1.
    return highest == nullptr ? 1 : 1 + highest->slot + highest->trailingByte;
}

std::optional<UserIRSendPlan> planUserIRSend(const calvora::UserIRBankManager& banks, int bank,
                                             const juce::Array<juce::File>& files, int definition)
{
    const auto units = definitionMemoryUnits.find(definition);
    if (units == definitionMemoryUnits.end())
    {
        VQ_LOG_ERROR("User IRs not sent to bank " + juce::String(bank) + ": the definition " +
                     juce::String(definition) + " has no memory size");
        return std::nullopt;
    }
    UserIRSendPlan plan;
    juce::StringArray given;
    for (const auto& file : files)
    {
        // Names already given in this send are passed along, because the bank does not hold them
        // yet and two files of the same name would otherwise clash.
        const auto name = banks.makeUniqueName(ecosystem::getDeviceSafeName(file), bank, given);
        given.add(name);
        plan.items.emplace_back(file.getFullPathName(), name);
    }
    const auto& entries = banks.getBank(bank);
    plan.used = usedMemoryUnits(entries);
    plan.firstSlot = nextSlotAfter(entries);
    // Each file costs the same at one definition: 8 units used and three files of 2 units make 14.
    plan.total = plan.used + units->second * (int) plan.items.size();
    return plan;
}

std::optional<UserIRSlotSelection> slotsOfDraggedRows(const juce::String& description,
                                                      const calvora::UserIRBankManager& banks)
{
    // The expected form is "UserIRSlot[2]:0,3", meaning bank 2, rows 0 and 3.
    if (!description.startsWith(slotDragPrefix) || !description.contains("]:"))
        return std::nullopt;
    const auto body = description.substring(juce::String(slotDragPrefix).length());
    const auto bank = wholeNumber(body.upToFirstOccurrenceOf("]:", false, false));
    if (!bank || *bank < calvora::UserIRBankManager::firstBank || *bank > calvora::UserIRBankManager::lastBank)
    {
        VQ_LOG_WARNING("Dragged user-IR rows of no bank ignored: " + description);
        return std::nullopt;
    }
    const auto& entries = banks.getBank(*bank);
    UserIRSlotSelection selection;
    selection.bank = *bank;
    for (const auto& piece : juce::StringArray::fromTokens(body.fromFirstOccurrenceOf("]:", false, false), ",", {}))
    {
        const auto row = wholeNumber(piece);
        // A row is an index into the bank's entries, not a slot. With entries at slots 1, 4 and 7,
        // the rows "0,2,9" give slots 1 and 7; row 9 is skipped, as is a piece that is no number.
        if (row && *row < (int) entries.size())
            selection.slots.push_back(entries[(size_t) *row].slot);
    }
    // A returned selection therefore holds at least one slot.
    if (selection.slots.empty())
        return std::nullopt;
    return selection;
}
} // namespace vq
