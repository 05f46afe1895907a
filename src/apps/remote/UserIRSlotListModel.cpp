/*
 * Turns one bank's entries into table rows, reading the bank manager on each call and keeping no
 * copy, so a changed bank needs only a table refresh. The entry count divides the rows: those
 * below it are IRs and the row equal to it is the drop row. Cell text, dragging and painting all
 * follow this split.
 */
#include "UserIRSlotListModel.h"

#include "UserIRMemory.h"

#include "calvora/UserIRBankManager.h"
#include "gui/Theme.h"

namespace vq
{
UserIRSlotListModel::UserIRSlotListModel(calvora::UserIRBankManager& b, int bank)
    : gui::ListModelBase(dragName), banks(b), currentBank(bank)
{
}

UserIRSlotListModel::~UserIRSlotListModel() = default;

int UserIRSlotListModel::getEntryCount() const
{
    return (int) banks.getBank(currentBank).size();
}

int UserIRSlotListModel::getNumRows()
{
    return getEntryCount() + 1;
}

juce::String UserIRSlotListModel::getCellText(int row, int columnId)
{
    const auto& entries = banks.getBank(currentBank);
    // With three entries, rows 0 to 2 are IRs, row 3 is the drop row, and -1 or 4 gives an empty
    // text.
    if (row < 0 || row > (int) entries.size())
        return {};
    if (row == (int) entries.size())
        return columnId == nameColumn ? texts.getString("drop_here") : juce::String();
    const auto& entry = entries[(size_t) row];
    switch (columnId)
    {
        case slotColumn:
            // The slot comes from the entry and not from the row: an entry with slot 4 shows "5"
            // even in row 0.
            return juce::String(entry.slot + 1);
        case nameColumn:
            return entry.name;
        case lengthColumn:
            return lengthLabel(entry.trailingByte);
        default:
            return {};
    }
}

int UserIRSlotListModel::getColumnAutoSizeWidth(int columnId)
{
    switch (columnId)
    {
        case slotColumn:
            return 50;
        case lengthColumn:
            return 70; // "200ms" whole in the table's font
        default:
            return 350;
    }
}

// Rows 0, 2 and 3 selected in bank 3 with three entries give "UserIRSlot[3]:0, 2". These are row
// numbers, which slotsOfDraggedRows maps to slots, so the format must match what it expects. With
// no IR row left the result is void, and JUCE starts no drag.
juce::var UserIRSlotListModel::getDragSourceDescription(const juce::SparseSet<int>& selectedRows)
{
    const int entries = getEntryCount();
    juce::StringArray rows;
    for (int i = 0; i < selectedRows.size(); ++i)
        if (selectedRows[i] >= 0 && selectedRows[i] < entries)
            rows.add(juce::String(selectedRows[i]));
    if (rows.isEmpty())
        return {};
    return juce::String(dragName) + "[" + juce::String(currentBank) + "]:" + rows.joinIntoString(", ");
}

void UserIRSlotListModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    if (row != getEntryCount())
    {
        gui::ListModelBase::paintCell(g, row, columnId, width, height, selected);
        return;
    }
    // The drop row invites in a quieter voice than the IRs above it.
    if (columnId != nameColumn)
        return;
    auto& theme = gui::Theme::getInstance();
    g.setColour(theme.getLookAndFeel().findColour(juce::Label::textColourId).withAlpha(0.45f));
    g.setFont(theme.getFont().withHeight(0.7f * (float) height).italicised());
    // The text keeps 5 pixels free on both sides; jmax stops a column narrower than 10 from giving
    // a negative width.
    g.drawText(getCellText(row, columnId), 5, 0, juce::jmax(0, width - 10), height, juce::Justification::centredLeft,
               true);
}
} // namespace vq
