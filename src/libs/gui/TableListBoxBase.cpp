/*
 * A table that accepts drags from named sources, either onto a row or between two rows. A drag
 * description starts with the source's name, and one list of names applies to each kind of drop.
 * While the drag moves, getDropPosition turns the pointer into a row and a kind, which the model
 * keeps as a highlight; on the drop the same calculation decides what the callback receives.
 */
#include "gui/TableListBoxBase.h"

#include "gui/Theme.h"

namespace gui
{
namespace
{
// The first name of the list that starts the text, or an empty text.
juce::String firstPrefixOf(const juce::String& text, const juce::StringArray& names)
{
    // The order of the list matters: where one name begins another, the earlier entry wins.
    for (const auto& name : names)
        if (text.startsWith(name))
            return name;
    return {};
}

// Integer division rounded towards minus infinity.
int floorDiv(int a, int b)
{
    // C++ division truncates towards zero: -2 / 20 gives 0 with a remainder, which is corrected to
    // -1, while -20 / 20 is exact and stays -1.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

TableListBoxBase::TableListBoxBase(const juce::String& componentName, ListModelBase& model,
                                   const juce::StringArray& ontoPrefixes_, const juce::StringArray& insertPrefixes_,
                                   const juce::StringArray& columnNames, ItemsDropped onItemsDropped_)
    : juce::TableListBox(componentName, &model), onItemsDropped(std::move(onItemsDropped_)), listModel(model),
      ontoPrefixes(ontoPrefixes_), insertPrefixes(insertPrefixes_)
{
    constexpr int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                          juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    // Column ids start at 1 because JUCE does not allow 0 as an id.
    for (int i = 0; i < columnNames.size(); ++i)
        getHeader().addColumn(columnNames[i], i + 1, 30, 30, -1, flags);
    autoSizeAllColumns();

    // Every table in the theme's colours: rows on the background of the file browsers' trees,
    // the header a shade lighter than the window.
    auto& lf = Theme::getInstance().getLookAndFeel();
    setColour(juce::ListBox::backgroundColourId, lf.findColour(juce::TreeView::backgroundColourId));
    setColour(juce::ListBox::outlineColourId, lf.findColour(juce::ComboBox::outlineColourId).withAlpha(0.4f));
    const auto window = lf.findColour(juce::ResizableWindow::backgroundColourId);
    auto& header = getHeader();
    header.setColour(juce::TableHeaderComponent::backgroundColourId, window.brighter(0.35f));
    header.setColour(juce::TableHeaderComponent::outlineColourId, window.darker(0.4f));
    header.setColour(juce::TableHeaderComponent::textColourId, lf.findColour(juce::Label::textColourId));
    header.setColour(juce::TableHeaderComponent::highlightColourId, Theme::getInstance().getAccentColour());
}

TableListBoxBase::~TableListBoxBase() = default;

void TableListBoxBase::selectedRowsChanged(int lastRowSelected)
{
    juce::TableListBox::selectedRowsChanged(lastRowSelected);
    if (onSelectionChanged)
        onSelectionChanged(lastRowSelected);
}

bool TableListBoxBase::isInterestedInDragSource(const SourceDetails& details)
{
    const auto description = details.description.toString();
    // A match in either list is enough at this stage; whether the source suits the exact position
    // is settled in itemDropped.
    return firstPrefixOf(description, ontoPrefixes).isNotEmpty() ||
           firstPrefixOf(description, insertPrefixes).isNotEmpty();
}

void TableListBoxBase::itemDragEnter(const SourceDetails& details)
{
    const auto p = getDropPosition(details.localPosition.x, details.localPosition.y);
    listModel.setDropHighlight(p.row, p.insert);
}

void TableListBoxBase::itemDragMove(const SourceDetails& details)
{
    showDropPosition(details.localPosition);
}

void TableListBoxBase::itemDragExit(const SourceDetails&)
{
    listModel.setDropHighlight(-1, false);
    repaint();
}

void TableListBoxBase::itemDropped(const SourceDetails& details)
{
    const auto p = getDropPosition(details.localPosition.x, details.localPosition.y);
    const auto description = details.description.toString();
    // A source that may only be inserted yields an empty name when dropped onto a row, and the
    // drop is then ignored.
    const auto sourceName = firstPrefixOf(description, p.insert ? insertPrefixes : ontoPrefixes);
    // The highlight is cleared before the early return so that a refused drop leaves no mark
    // behind.
    listModel.setDropHighlight(-1, false);
    repaint();
    if (!onItemsDropped || p.row == -1 || sourceName.isEmpty())
        return;
    juce::StringArray items;
    // With the source name "rows", the description "rows:3,5" becomes the items "3" and "5".
    items.addTokens(description.replace(sourceName + ":", ""), ",", "");
    onItemsDropped(p.row, p.insert, sourceName, items);
}

juce::ScaledImage TableListBoxBase::createSnapshotOfRows(const juce::SparseSet<int>& rows, int& x, int& y)
{
    auto snapshot = juce::TableListBox::createSnapshotOfRows(rows, x, y);
    // Replaces the base class's y so that the dragged picture starts a third of a row below the
    // pointer and leaves the target row visible.
    y = getMouseXYRelative().y + getRowHeight() / 3;
    return snapshot;
}

TableListBoxBase::DropPosition TableListBoxBase::getDropPosition(int x, int y) const
{
    if (!juce::isPositiveAndBelow(x, getWidth()))
        return {-1, false};
    const int h = getRowHeight();
    const int rows = listModel.getNumRows();
    const auto* viewport = getViewport();
    // Converts from table to row coordinates: the viewport starts below the header and may be
    // scrolled. At y 38, with the viewport at 28 and scrolled by 40, the content position is 50.
    const int contentY = y + viewport->getViewPositionY() - viewport->getY();

    // Anywhere above the first row (over the header) is before it.
    if (contentY < 0)
        return rows > 0 ? DropPosition{0, true} : DropPosition{-1, false};
    const int row = getRowContainingPosition(x, y);
    if (row == -1)
        return {rows - 1, false}; // below the last row: onto it (none without rows)
    // With rows 20 high the quarter is 5. In row 2, which covers 40 to 59, position 56 gives 61 /
    // 20 = 3 and means after the row; 42 gives 37 / 20 = 1 below and means before it; 50 gives 2
    // both times and means onto it.
    const int quarter = h / 4;
    const int insertion = juce::jlimit(0, rows, (contentY + quarter) / h);
    if (insertion != row)
        return {row + 1, true}; // the bottom quarter of the row: after it
    // The top quarter of the row: before it; the middle half: onto it.
    const int above = juce::jlimit(-1, rows, floorDiv(contentY - quarter, h));
    if (above != row)
        return {row, true};
    return {row, false};
}

void TableListBoxBase::showDropPosition(juce::Point<int> position)
{
    const auto p = getDropPosition(position.x, position.y);
    listModel.setDropHighlight(p.row, p.insert);
    // The highlight is kept in the model, so the table has to be redrawn for the new mark to
    // appear.
    repaint();
}
} // namespace gui
