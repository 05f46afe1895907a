#include "gui/ListModelBase.h"

#include "gui/Theme.h"

#include <limits>

namespace gui
{
namespace
{
const juce::Colour selectedRowColour(0xff555555);
}

ListModelBase::ListModelBase(const juce::String& name_)
    : name(name_), highlightColour(Theme::getInstance().getAccentColour())
{
}

ListModelBase::~ListModelBase() = default;

void ListModelBase::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (row == highlightRow && !insertMode)
    {
        g.fillAll(highlightColour);
        return;
    }
    if (selected)
        g.fillAll(selectedRowColour);
    if (!insertMode)
        return;
    // The insertion line between two rows is drawn half by each: the top quarter of the row
    // below it and the bottom quarter of the row above.
    const int quarter = height / 4;
    g.setColour(highlightColour);
    if (row == highlightRow)
        g.fillRect(0, 0, width, quarter);
    else if (row + 1 == highlightRow)
        g.fillRect(0, height - quarter, width, quarter);
}

void ListModelBase::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row < 0 || row >= getNumRows())
        return;
    auto& theme = Theme::getInstance();
    g.setColour(theme.getLookAndFeel().findColour(juce::Label::textColourId));
    g.setFont(theme.getFont().withHeight(0.7f * static_cast<float>(height)));
    // Five pixels of margin on both sides, so that the ellipsis of a long text stays whole.
    g.drawText(getCellText(row, columnId), 5, 0, juce::jmax(0, width - 10), height, juce::Justification::centredLeft,
               true);
}

int ListModelBase::getColumnAutoSizeWidth(int columnId)
{
    return columnId == 1 ? 30 : 150;
}

bool ListModelBase::isRowDraggable(int) const
{
    return true;
}

juce::var ListModelBase::getDragSourceDescription(const juce::SparseSet<int>& selectedRows)
{
    if (name.isEmpty())
        return {};
    juce::SparseSet<int> rows;
    for (int i = 0; i < selectedRows.getNumRanges(); ++i)
    {
        const auto range = selectedRows.getRange(i);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (isRowDraggable(row))
                rows.addRange({row, row + 1});
    }
    if (rows.isEmpty())
        return {};
    return describeRows(name, rows);
}

void ListModelBase::setDropHighlight(int row, bool insert)
{
    highlightRow = row;
    insertMode = insert;
}

juce::String ListModelBase::describeRows(const juce::String& name, const juce::SparseSet<int>& rows)
{
    // SparseSet keeps its ranges sorted, so the numbers come out in ascending order.
    juce::StringArray numbers;
    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getRange(i);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            numbers.add(juce::String(row));
    }
    return name + ":" + numbers.joinIntoString(", ");
}

std::vector<int> ListModelBase::parseRows(const juce::String& description, const juce::String& name)
{
    juce::StringArray pieces;
    pieces.addTokens(name.isEmpty() ? description : description.replace(name + ":", ""), ",", "");
    std::vector<int> rows;
    for (const auto& piece : pieces)
    {
        const auto text = piece.trim();
        const bool negative = text.startsWithChar('-');
        const auto digits = negative || text.startsWithChar('+') ? text.substring(1) : text;
        if (digits.isEmpty() || !digits.containsOnly("0123456789"))
            continue;
        // Digit by digit, so that a number out of the int range is left out rather than wrapped.
        juce::int64 value = 0;
        bool inRange = true;
        for (auto c : digits)
        {
            value = value * 10 + (c - '0');
            if (value > (juce::int64) std::numeric_limits<int>::max() + 1)
            {
                inRange = false;
                break;
            }
        }
        if (negative)
            value = -value;
        if (!inRange || value > std::numeric_limits<int>::max())
            continue;
        rows.push_back((int) value);
    }
    return rows;
}
} // namespace gui
