#pragma once

#include "gui/ListModelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{
// A table on a ListModelBase that rows of other tables (or of itself) can be dropped on. A
// drag is taken when its description starts with one of the accepted source names: names in
// `ontoPrefixes` for a drop onto a row, names in `insertPrefixes` for a drop between two rows.
// The top and bottom quarters of a row mean "between", its middle half means "onto"; below
// the last row means onto the last row. While a drag moves over the table its model shows
// where it would land. Message thread only.
class TableListBoxBase : public juce::TableListBox, public juce::DragAndDropTarget
{
public:
    struct DropPosition
    {
        int row = -1;
        bool insert = false;
        bool operator==(const DropPosition& other) const { return row == other.row && insert == other.insert; }
    };

    // Called with the row of the drop (for an insertion, the row the items go before), whether
    // it is an insertion, the accepted source name and the items of the description, split
    // at the commas as they are ("0", " 3").
    using ItemsDropped =
        std::function<void(int row, bool insert, const juce::String& sourceName, const juce::StringArray& items)>;

    // One column per name, with ids 1, 2, ... in order, sized by the model.
    TableListBoxBase(const juce::String& componentName, ListModelBase& model, const juce::StringArray& ontoPrefixes,
                     const juce::StringArray& insertPrefixes, const juce::StringArray& columnNames,
                     ItemsDropped onItemsDropped);
    ~TableListBoxBase() override;

    void selectedRowsChanged(int lastRowSelected) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // The picture of dragged rows hangs just below the pointer, so that the insertion line
    // drawn where the pointer is stays in sight.
    juce::ScaledImage createSnapshotOfRows(const juce::SparseSet<int>& rows, int& x, int& y) override;

    // Where a drop at that point of the table (its own coordinates) would land.
    DropPosition getDropPosition(int x, int y) const;

    ListModelBase& getListModel() const { return listModel; }

    ItemsDropped onItemsDropped;
    std::function<void(int lastRowSelected)> onSelectionChanged;

private:
    void showDropPosition(juce::Point<int> position);

    ListModelBase& listModel;
    juce::StringArray ontoPrefixes;
    juce::StringArray insertPrefixes;
};
} // namespace gui
