#pragma once

#include "gui/ListModelBase.h"

namespace calvora
{
class PresetManager;
}

namespace remote
{
// The table model of a unit's preset list: one row per stored preset, with its position label,
// its name and its kind. With the drag flag, rows are dragged as "CalvoraPreset:" and their
// row numbers. Message thread only.
class PresetListModel : public gui::ListModelBase
{
public:
    static constexpr const char* dragName = "CalvoraPreset";

    PresetListModel(calvora::PresetManager& presets, bool draggable);

    int getNumRows() override;
    int getColumnAutoSizeWidth(int columnId) override;
    juce::String getCellText(int row, int columnId) override;

    // "Arcade", "Simulation", "IR Loader"; empty for any other kind.
    static juce::String kindName(int kind);

private:
    calvora::PresetManager& presets;
};
} // namespace remote
