#pragma once

#include "gui/ListModelBase.h"

#include "common/UserMessageScope.h"

namespace calvora
{
class CabinetBankManager;
namespace protocol
{
struct CabinetEntry;
}
} // namespace calvora

namespace vq
{
// The unit's cabinet slots as a table: one row per cabinet the unit lists, in the list's order,
// then one last row to drop cabinets on. The slot column counts from 1, as the unit's own
// display does; the list itself is the one the unit's cabinet bank manager keeps, read at
// every call, so the table shows each new list once it updates its content. Rows are dragged
// as "MemorySlot:" and their row numbers; the drop row is never dragged.
class SlotListModel : public gui::ListModelBase
{
public:
    static constexpr const char* dragDescription = "MemorySlot";
    static constexpr const char* textScope = "Windows/CalvoraWindow/MemoryManager/SlotList";

    explicit SlotListModel(const calvora::CabinetBankManager& bank);
    ~SlotListModel() override;

    int getNumRows() override;
    juce::String getCellText(int row, int columnId) override;
    int getColumnAutoSizeWidth(int columnId) override;
    bool isRowDraggable(int row) const override;

    int getNumEntries() const;
    bool isDropRow(int row) const { return row == getNumEntries(); }
    // The cabinet entry a row shows; null for the drop row and rows outside the list.
    const calvora::protocol::CabinetEntry* getEntry(int row) const;

private:
    const calvora::CabinetBankManager& bank;
    const common::UserMessageScope texts;
};
} // namespace vq
