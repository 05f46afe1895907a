#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace calvora
{
class PresetManager;
}
namespace common
{
class RuntimeEnvironmentEditor;
}

namespace remote
{
// The preset menu of the preset panel, rebuilt at each opening: the unit's presets (ids 1, 2,
// ... in list order), then the computer's preset files under the presets folder (the item that
// chooses that folder first, when the application offers it). Folders come before files, each
// sorted by name; linked folders are listed but not entered, so a link back up the tree cannot
// make the menu endless. Message thread only.
class PresetPopupMenu
{
public:
    // presets: the unit's list (not owned; null: no unit presets).
    explicit PresetPopupMenu(calvora::PresetManager* presets);
    virtual ~PresetPopupMenu();

    // Rebuilds the menu from the unit's list and the folder.
    juce::PopupMenu build(const juce::File& presetsFolder);
    // Rebuilds it from the current presets folder and shows it for the area (top-level
    // coordinates); a chosen preset goes to onSelection.
    void show(juce::Rectangle<int> area);
    // What the choice of an id does: the folder choice, or the selection callback.
    void choose(int id);

    // The number of unit presets in the menu built last.
    int getUnitItemCount() const { return unitItems; }
    // The id of the folder-choice item; -1 without the editor service.
    int getSelectDirectoryId() const { return selectDirectoryId; }
    // The preset file of an id of the built menu; a file that does not exist for any other id.
    juce::File getFile(int id) const;
    const std::map<int, juce::File>& getFiles() const { return files; }

    std::function<void(int id)> onSelection;
    // The editor service (taken from the registry at construction; tests may replace it).
    common::RuntimeEnvironmentEditor* editor = nullptr;

private:
    void addFolder(juce::PopupMenu& menu, const juce::File& folder, int& nextId);

    calvora::PresetManager* presets;
    std::map<int, juce::File> files;
    int unitItems = 0;
    int selectDirectoryId = -1;
};
} // namespace remote
