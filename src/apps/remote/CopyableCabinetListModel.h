#pragma once

#include "gui/ListModelBase.h"

#include <vector>

namespace ecosystem
{
class Cabinet;
class CabinetLibrary;
} // namespace ecosystem

namespace vq
{
// The cabinets of the computer's library that can be copied to a unit: those stored on the
// computer whose files are all there, sorted by name compared as bytes (the order does not
// depend on the language of the system). Rows are dragged as "SarnetCabinet:" and the
// identifiers of their cabinets. update() reads the library again; until then the rows keep
// what they showed. A row keeps its cabinet's identifier and name, not the cabinet itself, so
// a library that replaced its cabinets before telling its observers leaves nothing dangling:
// getCabinet looks the cabinet up again.
class CopyableCabinetListModel : public gui::ListModelBase
{
public:
    static constexpr const char* dragDescription = "SarnetCabinet";

    explicit CopyableCabinetListModel(ecosystem::CabinetLibrary& library);
    ~CopyableCabinetListModel() override;

    void update();

    int getNumRows() override;
    juce::String getCellText(int row, int columnId) override;
    int getColumnAutoSizeWidth(int columnId) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;

    // The library's cabinet of a row; null for a row outside the list or a cabinet that has
    // left the library since the last update.
    ecosystem::Cabinet* getCabinet(int row) const;
    // The names shown, in order.
    juce::StringArray getNames() const;

private:
    struct Row
    {
        int id = 0;
        juce::String name;
    };

    ecosystem::CabinetLibrary& library;
    std::vector<Row> rows;
};
} // namespace vq
