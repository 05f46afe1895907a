/*
 * Maps table rows onto the cabinet bank's list without keeping a copy, with getEntry() deciding
 * for each row whether it holds a cabinet.
 */
#include "SlotListModel.h"

#include "calvora/CabinetBankManager.h"

namespace vq
{
SlotListModel::SlotListModel(const calvora::CabinetBankManager& b)
    : gui::ListModelBase(dragDescription), bank(b), texts(textScope)
{
}

SlotListModel::~SlotListModel() = default;

int SlotListModel::getNumEntries() const
{
    return (int) bank.getCabinets().size();
}

int SlotListModel::getNumRows()
{
    // The extra row is the drop row, so an empty bank still shows one row, row 0.
    return getNumEntries() + 1;
}

const calvora::protocol::CabinetEntry* SlotListModel::getEntry(int row) const
{
    const auto& entries = bank.getCabinets();
    // Points into the bank's own list, so do not keep it across a list change.
    return juce::isPositiveAndBelow(row, (int) entries.size()) ? &entries[(size_t) row] : nullptr;
}

juce::String SlotListModel::getCellText(int row, int columnId)
{
    if (const auto* entry = getEntry(row))
    {
        if (columnId == 1)
            return juce::String(entry->slot + 1);
        if (columnId == 2)
            return entry->name;
        return {};
    }
    if (isDropRow(row) && columnId == 2)
        return texts.getString("drop_here");
    return {};
}

int SlotListModel::getColumnAutoSizeWidth(int columnId)
{
    return columnId == 1 ? 50 : 350;
}

bool SlotListModel::isRowDraggable(int row) const
{
    return getEntry(row) != nullptr;
}
} // namespace vq
