#pragma once

#include "gui/ListModelBase.h"

#include "common/UserMessageScope.h"

namespace calvora
{
class UserIRBankManager;
}

namespace vq
{
// The rows of the user-IR manager's bank table: one per IR of the current bank (its slot counted
// from 1, its name and its length) and a last row inviting drops. Dragged IR rows are described
// as "UserIRSlot[bank]:rows"; the drop row is never part of a drag. Message thread only.
class UserIRSlotListModel : public gui::ListModelBase
{
public:
    static constexpr const char* dragName = "UserIRSlot";
    static constexpr const char* textScope = "Windows/CalvoraWindow/UserIRManager/SlotList";
    enum Column
    {
        slotColumn = 1,
        nameColumn = 2,
        lengthColumn = 3
    };

    explicit UserIRSlotListModel(calvora::UserIRBankManager& banks, int bank = 1);
    ~UserIRSlotListModel() override;

    void setBank(int bank) { currentBank = bank; }
    int getBank() const { return currentBank; }
    // The IRs the current bank lists (the rows before the drop row).
    int getEntryCount() const;

    int getNumRows() override;
    juce::String getCellText(int row, int columnId) override;
    int getColumnAutoSizeWidth(int columnId) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;

private:
    calvora::UserIRBankManager& banks;
    int currentBank;
    common::UserMessageScope texts{textScope};
};
} // namespace vq
