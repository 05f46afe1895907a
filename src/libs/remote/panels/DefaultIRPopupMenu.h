#pragma once

#include "ecosystemgui/UserIRHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace common
{
class RuntimeEnvironmentEditor;
}
namespace ecosystem
{
class UserIRFolder;
class UserIRLibrary;
} // namespace ecosystem

namespace remote
{
// The services the impulse-response menus and the user-IR handler find by name: the first
// service of that name, from the front scope, that is of the expected class; null when none.
common::RuntimeEnvironmentEditor* findRuntimeEnvironmentEditor();
ecosystem::UserIRLibrary* findUserIRLibrary();

// The menu from which the user picks what one user-IR slot plays, rebuilt at each opening:
// under "Calvora" the unit's IRs by bank ("Bank0" to "Bank3" titles, in the order of those
// titles), under "Computer" (unless the menu is unit-only) the item that chooses the impulses
// folder when the application offers it, then the user-IR library's folder tree, sub-folders
// before files, each file under its device-safe name. Ids 2 and up stand for one IR each.
// Bank-slot identifiers naming no bank of the unit are left out (one log line per build).
// Message thread only.
class DefaultIRPopupMenu
{
public:
    using Shower = std::function<int(const juce::PopupMenu& menu, juce::Rectangle<int> screenArea)>;
    using Selection = ecosystemgui::UserIRSelection;

    static constexpr int selectDirectoryId = 1;
    static constexpr int firstItemId = 2;
    static constexpr const char* scope = "Windows/CalvoraWindow/UserIRManager";

    // handler: the unit's IRs and the library (not owned; null: neither).
    DefaultIRPopupMenu(ecosystemgui::UserIRHandler* handler, bool unitOnly);
    virtual ~DefaultIRPopupMenu();

    // Clears and rebuilds every menu and the map of ids; the top menu.
    const juce::PopupMenu& rebuild();
    // Rebuilds, shows the menu for the area (screen coordinates) and answers the choice; an
    // empty selection (kind 0) when none, or when the folder item was chosen.
    Selection show(juce::Rectangle<int> screenArea);
    // What an id of the menu built last stands for; the folder item asks the editor service
    // for the impulses folder.
    Selection choose(int id);

    const std::map<int, Selection>& getSelections() const { return selections; }
    // The identifiers left out of the menu built last.
    const juce::StringArray& getLeftOut() const { return leftOut; }
    common::RuntimeEnvironmentEditor* getEditor() const { return editor; }
    bool isUnitOnly() const { return unitOnly; }

    // Replaces how menus are shown (tests answer them); returns the previous one.
    static Shower setShower(Shower shower);

private:
    void addFolder(juce::PopupMenu& menu, const ecosystem::UserIRFolder& folder);
    int add(juce::PopupMenu& menu, const juce::String& text, const Selection& selection);

    ecosystemgui::UserIRHandler* handler = nullptr;
    common::RuntimeEnvironmentEditor* editor = nullptr;
    bool unitOnly = false;
    juce::PopupMenu top;
    std::map<int, Selection> selections;
    juce::StringArray leftOut;
    int nextId = firstItemId;
};
} // namespace remote
