/*
 * Presents the unit's preset list as table rows, reading it from the preset manager on each call,
 * so the model holds no copy and a row number is also the preset's index in that list.
 */
#include "remote/panels/PresetListModel.h"

#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"

namespace remote
{
PresetListModel::PresetListModel(calvora::PresetManager& manager, bool draggable)
    : gui::ListModelBase(draggable ? dragName : ""), presets(manager)
{
}

int PresetListModel::getNumRows()
{
    return (int) presets.getPresets().size();
}

int PresetListModel::getColumnAutoSizeWidth(int columnId)
{
    switch (columnId)
    {
        case 1:
            return 50;
        case 2:
            return 200;
        case 3:
            return 100;
        default:
            return 150;
    }
}

juce::String PresetListModel::getCellText(int row, int columnId)
{
    const auto& list = presets.getPresets();
    // The row is checked before the list is indexed: with 5 presets, rows -1 and 5 give an empty
    // text.
    if (row < 0 || row >= (int) list.size())
        return {};
    switch (columnId)
    {
        case 1:
            // The label comes from the manager by row; the name and kind are read from the list
            // entry itself.
            return presets.getPresetDisplayName(row);
        case 2:
            return list[(size_t) row].name;
        case 3:
            return kindName(list[(size_t) row].kind);
        default:
            return {};
    }
}

juce::String PresetListModel::kindName(int kind)
{
    using calvora::protocol::PresetKind;
    switch (kind)
    {
        case PresetKind::arcade:
            return "Arcade";
        case PresetKind::speakerSimulation:
            return "Simulation";
        case PresetKind::userIR:
            return "IR Loader";
        default:
            return {};
    }
}
} // namespace remote
