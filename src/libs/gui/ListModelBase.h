#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace gui
{
// The base of every table model of the editor: rows and cells drawn in one style, the
// highlight of a drag over the table, and dragged rows described as "name:" followed by
// their row numbers. A derived model gives the row count and the text of each cell.
// Message thread only.
class ListModelBase : public juce::TableListBoxModel
{
public:
    // Rows of a model without a name cannot be dragged.
    explicit ListModelBase(const juce::String& name);
    ~ListModelBase() override;

    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    int getColumnAutoSizeWidth(int columnId) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;

    virtual juce::String getCellText(int row, int columnId) = 0;

    // Whether a row can be dragged. A drag describes only the draggable rows among those
    // selected; with none of them, nothing is dragged. A model whose last row only takes drops
    // answers false for it.
    virtual bool isRowDraggable(int row) const;

    // Where a drag over the table points: onto the row, or (insert) between it and the row
    // above. Row -1 means no drag.
    void setDropHighlight(int row, bool insert);
    int getHighlightRow() const { return highlightRow; }
    bool isInsertMode() const { return insertMode; }
    const juce::String& getName() const { return name; }
    juce::Colour getHighlightColour() const { return highlightColour; }

    // The text that describes the rows of a model of that name: "name:0, 3, 4".
    static juce::String describeRows(const juce::String& name, const juce::SparseSet<int>& rows);
    // The row numbers of a description of rows of that name, in its order: every "name:" is
    // removed and the rest is read at the commas. A piece that is not a whole number within
    // the int range (empty, "x", "3a", "1.5") is left out, never read as row 0.
    static std::vector<int> parseRows(const juce::String& description, const juce::String& name);

private:
    int highlightRow = -1;
    bool insertMode = false;
    juce::String name;
    juce::Colour highlightColour;
};
} // namespace gui
