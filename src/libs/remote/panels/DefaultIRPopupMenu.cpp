/*
 * Builds a popup menu of the impulse responses on the unit and on the computer, shows it and turns
 * the chosen item into a selection. Each rebuild numbers the items afresh and records the
 * selection behind each number; choose looks the returned number up in that table. A number is
 * therefore only meaningful until the next rebuild.
 */
#include "remote/panels/DefaultIRPopupMenu.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironmentEditor.h"
#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "ecosystem/ImpulseResponse.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"
#include "gui/DialogWindow.h"

namespace remote
{
namespace
{
// Empty unless setShower has filled it, in which case show calls it instead of opening the modal
// dialog. It is shared by all menus.
DefaultIRPopupMenu::Shower& shower()
{
    static DefaultIRPopupMenu::Shower current;
    return current;
}
} // namespace

common::RuntimeEnvironmentEditor* findRuntimeEnvironmentEditor()
{
    return common::ServiceRegistry::getInstance().getService<common::RuntimeEnvironmentEditor>(
        "common::RuntimeEnvironmentEditor");
}

ecosystem::UserIRLibrary* findUserIRLibrary()
{
    return common::ServiceRegistry::getInstance().getService<ecosystem::UserIRLibrary>(
        ecosystem::UserIRLibrary::serviceName);
}

// The editor is looked up once, here; if there is none, the menu has no entry for choosing the
// directory.
DefaultIRPopupMenu::DefaultIRPopupMenu(ecosystemgui::UserIRHandler* irHandler, bool onlyUnit)
    : handler(irHandler), editor(findRuntimeEnvironmentEditor()), unitOnly(onlyUnit)
{
}

DefaultIRPopupMenu::~DefaultIRPopupMenu() = default;

// Returns the former function so that the caller can put it back later.
DefaultIRPopupMenu::Shower DefaultIRPopupMenu::setShower(Shower replacement)
{
    auto previous = std::move(shower());
    shower() = std::move(replacement);
    return previous;
}

// Number and table entry are made together, so each item added here can be resolved by choose.
int DefaultIRPopupMenu::add(juce::PopupMenu& menu, const juce::String& text, const Selection& selection)
{
    const int id = nextId++;
    selections[id] = selection;
    menu.addItem(id, text);
    return id;
}

const juce::PopupMenu& DefaultIRPopupMenu::rebuild()
{
    top = juce::PopupMenu();
    selections.clear();
    leftOut.clear();
    nextId = firstItemId;
    const common::UserMessageScope messages(scope);

    // The unit's IRs, one sub-menu per bank, the banks in the order of their titles.
    std::map<juce::String, juce::PopupMenu> banks;
    // Without a handler the "Calvora" sub-menu is still added, but empty.
    if (handler != nullptr)
        for (const auto& selection : handler->getUnitSelections())
        {
            if (selection.kind != Selection::unitBankSlot)
                continue;
            const auto slot = ecosystemgui::BankSlot::parse(selection.path);
            // A path that names no bank slot is skipped and the rest of the menu is still built;
            // the paths are logged together after the loop.
            if (!slot)
            {
                leftOut.add(selection.path);
                continue;
            }
            // The map is keyed by title, so banks with equal titles would share one sub-menu.
            add(banks[messages.getString("Bank" + juce::String(slot->bankPosition))], selection.name, selection);
        }
    if (!leftOut.isEmpty())
        VQ_LOG_ERROR("IRs of no bank of the unit left out of the menu: " + leftOut.joinIntoString(", "));
    juce::PopupMenu unit;
    for (const auto& [title, bank] : banks)
        unit.addSubMenu(title, bank);
    top.addSubMenu("Calvora", unit);

    if (!unitOnly)
    {
        juce::PopupMenu computer;
        if (editor != nullptr)
        {
            computer.addItem(selectDirectoryId, messages.getString("SelectDirectory"));
            computer.addSeparator();
        }
        // The handler's library comes first; the registered one serves only when there is no
        // handler.
        auto* library = handler != nullptr ? &handler->getLibrary() : findUserIRLibrary();
        if (library != nullptr)
            addFolder(computer, library->getRootFolder());
        top.addSubMenu("Computer", computer);
    }
    return top;
}

// Works depth first, sub-folders before files, all levels drawing on the same numbering. A
// sub-menu is filled before it is added because addSubMenu takes it by value: items added
// afterwards would not appear.
void DefaultIRPopupMenu::addFolder(juce::PopupMenu& menu, const ecosystem::UserIRFolder& folder)
{
    for (const auto& [name, child] : folder.getChildren())
    {
        juce::PopupMenu sub;
        addFolder(sub, *child);
        menu.addSubMenu(name, sub);
    }
    for (const auto& file : folder.getFiles())
        add(menu, ecosystem::getDeviceSafeNameOfPath(file.getFullPathName()), Selection::fromFile(file));
}

DefaultIRPopupMenu::Selection DefaultIRPopupMenu::show(juce::Rectangle<int> screenArea)
{
    const auto& menu = rebuild();
    int id = 0;
    if (shower())
        id = shower()(menu, screenArea);
    else
        id = gui::DialogWindow::showModal(menu, screenArea,
                                          common::UserMessageScope("Dialogs/IRSelection").getString("Title"), {});
    return choose(id);
}

// Opening the directory editor returns an empty selection, just as a number without an entry does,
// so callers see both as nothing chosen.
DefaultIRPopupMenu::Selection DefaultIRPopupMenu::choose(int id)
{
    if (id == selectDirectoryId)
    {
        if (editor != nullptr && !unitOnly)
            editor->editImpulsesDirectory();
        return {};
    }
    const auto found = selections.find(id);
    return found != selections.end() ? found->second : Selection();
}
} // namespace remote
