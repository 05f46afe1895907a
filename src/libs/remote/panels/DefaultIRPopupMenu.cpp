#include "remote/panels/DefaultIRPopupMenu.h"

#include "common/RuntimeEnvironmentEditor.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserIRLibrary.h"

namespace remote
{
namespace
{
constexpr int selectDirectoryId = 1;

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

DefaultIRPopupMenu::DefaultIRPopupMenu(CalvoraUserIRHandler*, bool onlyUnit)
    : editor(findRuntimeEnvironmentEditor()), unitOnly(onlyUnit)
{
}

DefaultIRPopupMenu::~DefaultIRPopupMenu() = default;

DefaultIRPopupMenu::Shower DefaultIRPopupMenu::setShower(Shower replacement)
{
    auto previous = std::move(shower());
    shower() = std::move(replacement);
    return previous;
}

UserIRChoice DefaultIRPopupMenu::show(juce::Rectangle<int> screenArea)
{
    juce::PopupMenu unit;
    unit.addItem(-1, "No impulse response listed yet", false);
    juce::PopupMenu menu;
    menu.addSubMenu("Calvora", unit);
    if (!unitOnly)
    {
        juce::PopupMenu computer;
        if (editor != nullptr)
            computer.addItem(selectDirectoryId, "Choose the impulses folder...");
        else
            computer.addItem(-2, "No impulses folder", false);
        menu.addSubMenu("Computer", computer);
    }
    int chosen = 0;
    if (shower())
        chosen = shower()(menu, screenArea);
    else
        chosen = menu.showMenu(juce::PopupMenu::Options().withTargetScreenArea(screenArea));
    if (chosen == selectDirectoryId && editor != nullptr)
        editor->editImpulsesDirectory();
    return {};
}
} // namespace remote
