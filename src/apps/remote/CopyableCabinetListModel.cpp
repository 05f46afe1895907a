/*
 * Keeps a sorted snapshot of identifiers and names taken from the cabinet library, and answers the
 * list's questions about text, drags and names from that snapshot alone. Only getCabinet goes back
 * to the library, with the identifier stored in the row. Row numbers index the snapshot, so a
 * number kept across update() may mean another cabinet afterwards.
 */
#include "CopyableCabinetListModel.h"

#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"

#include <algorithm>
#include <cstring>

namespace vq
{
CopyableCabinetListModel::CopyableCabinetListModel(ecosystem::CabinetLibrary& l)
    : gui::ListModelBase(dragDescription), library(l)
{
    update();
}

CopyableCabinetListModel::~CopyableCabinetListModel() = default;

void CopyableCabinetListModel::update()
{
    rows.clear();
    for (const auto* cabinet : library.getCabinets())
        if (cabinet != nullptr && cabinet->getLocation() == ecosystem::Cabinet::Computer &&
            cabinet->getStatus() == ecosystem::Cabinet::Ready)
            rows.push_back({cabinet->getId(), cabinet->getName()});
    // strcmp compares unsigned bytes: UTF-8 in code-point order, whatever the locale.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b)
                     { return std::strcmp(a.name.toRawUTF8(), b.name.toRawUTF8()) < 0; });
}

int CopyableCabinetListModel::getNumRows()
{
    return (int) rows.size();
}

juce::String CopyableCabinetListModel::getCellText(int row, int columnId)
{
    if (columnId != 1 || !juce::isPositiveAndBelow(row, (int) rows.size()))
        return {};
    return rows[(size_t) row].name;
}

int CopyableCabinetListModel::getColumnAutoSizeWidth(int)
{
    return 250;
}

juce::var CopyableCabinetListModel::getDragSourceDescription(const juce::SparseSet<int>& selectedRows)
{
    juce::StringArray ids;
    for (int i = 0; i < selectedRows.getNumRanges(); ++i)
    {
        const auto range = selectedRows.getRange(i);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (juce::isPositiveAndBelow(row, (int) rows.size()))
                ids.add(juce::String(rows[(size_t) row].id));
    }
    if (ids.isEmpty())
        return {};
    // Identifiers follow ascending row order: rows holding 4 and 9 give "SarnetCabinet:4, 9".
    // Selected rows beyond the list were skipped above, and a selection with no row left returned
    // a void var.
    return juce::String(dragDescription) + ":" + ids.joinIntoString(", ");
}

ecosystem::Cabinet* CopyableCabinetListModel::getCabinet(int row) const
{
    if (!juce::isPositiveAndBelow(row, (int) rows.size()))
        return nullptr;
    auto* cabinet = library.getCabinetById(rows[(size_t) row].id);
    // The name must match as well as the identifier, so a cabinet renamed since the last update,
    // or another one now using the identifier, gives null.
    return cabinet != nullptr && cabinet->getName() == rows[(size_t) row].name ? cabinet : nullptr;
}

juce::StringArray CopyableCabinetListModel::getNames() const
{
    juce::StringArray names;
    for (const auto& row : rows)
        names.add(row.name);
    return names;
}
} // namespace vq
