/*
 * Builds the preset menu, with the unit's presets in one submenu and the preset files of a folder
 * tree in the other, and maps the chosen id back to its meaning. Each show rebuilds the menu and
 * the id-to-file map, so ids hold only until the next build.
 */
#include "remote/panels/PresetPopupMenu.h"

#include "remote/panels/DefaultIRPopupMenu.h"

#include "calvora/PresetManager.h"
#include "common/RuntimeEnvironment.h"
#include "common/RuntimeEnvironmentEditor.h"
#include "common/UserMessageScope.h"
#include "gui/DialogWindow.h"

namespace remote
{
namespace
{
juce::Array<juce::File> sortedChildren(const juce::File& folder, int whatToFind, const juce::String& pattern)
{
    auto children = folder.findChildFiles(whatToFind, false, pattern, juce::File::FollowSymlinks::no);
    // Sorting fixes the order of the entries, and with it the ids, whatever order the file system
    // returns.
    children.sort();
    return children;
}
} // namespace

PresetPopupMenu::PresetPopupMenu(calvora::PresetManager* manager)
    : editor(findRuntimeEnvironmentEditor()), presets(manager)
{
}

PresetPopupMenu::~PresetPopupMenu() = default;

juce::PopupMenu PresetPopupMenu::build(const juce::File& presetsFolder)
{
    files.clear();
    juce::PopupMenu unit;
    unitItems = 0;
    if (presets != nullptr)
    {
        const auto& list = presets->getPresets();
        // Ids start at 1 because 0 means that no item was chosen.
        for (size_t i = 0; i < list.size(); ++i)
            unit.addItem((int) i + 1, presets->getPresetDisplayName((int) i) + " - " + list[i].name);
        unitItems = (int) list.size();
    }

    int nextId = unitItems + 1;
    juce::PopupMenu computer;
    // Without an editor the id stays -1, which choose turns away.
    selectDirectoryId = -1;
    if (editor != nullptr)
    {
        selectDirectoryId = nextId;
        computer.addItem(selectDirectoryId,
                         common::UserMessageScope("Windows/CalvoraWindow/PresetManager").getString("SelectDirectory"));
        computer.addSeparator();
    }
    // The id after the unit presets is used up even without the directory entry. With 3 unit
    // presets, that entry has id 4 and files start at 5.
    ++nextId;
    if (presetsFolder.isDirectory())
        addFolder(computer, presetsFolder, nextId);

    const common::UserMessageScope scope("Dialogs/PresetManager");
    juce::PopupMenu top;
    top.addSubMenu(scope.getString("Calvora"), unit);
    top.addSubMenu(scope.getString("Computer"), computer);
    return top;
}

// nextId is shared through the recursion, so file ids stay unique across folders; files in
// subfolders are numbered before those beside them.
void PresetPopupMenu::addFolder(juce::PopupMenu& menu, const juce::File& folder, int& nextId)
{
    for (const auto& child : sortedChildren(folder, juce::File::findDirectories, "*"))
    {
        juce::PopupMenu sub;
        // A linked folder may lead back up the tree: it is shown, not entered.
        if (!child.isSymbolicLink())
            addFolder(sub, child, nextId);
        menu.addSubMenu(child.getFileName(), sub);
    }
    for (const auto& file : sortedChildren(folder, juce::File::findFiles, "*.kvp"))
    {
        files[nextId] = file;
        menu.addItem(nextId++, file.getFileNameWithoutExtension());
    }
}

juce::File PresetPopupMenu::getFile(int id) const
{
    const auto found = files.find(id);
    return found != files.end() ? found->second : juce::File();
}

void PresetPopupMenu::show(juce::Rectangle<int> area)
{
    const auto menu = build(common::RuntimeEnvironment::getInstance().getPresetsDirectory());
    const int id = gui::DialogWindow::showModal(
        menu, area, common::UserMessageScope("Dialogs/PresetManager").getString("PresetSelection"), {});
    choose(id);
}

void PresetPopupMenu::choose(int id)
{
    if (id <= 0)
        return;
    // The directory entry is handled here and never reaches onSelection, whose receiver would take
    // its id for a file.
    if (id == selectDirectoryId && editor != nullptr)
    {
        editor->editPresetsDirectory();
        return;
    }
    if (onSelection)
        onSelection(id);
}
} // namespace remote
