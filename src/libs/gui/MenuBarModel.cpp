/*
 * Builds JUCE popup menus on demand from the menu data and leads a chosen id back to its item's
 * action. getMenuBarNames triggers the single createMenus call; the other two methods only read
 * the menus present by then.
 */
#include "gui/MenuBarModel.h"

namespace gui
{
MenuBarModel::MenuBarModel() = default;

MenuBarModel::~MenuBarModel() = default;

void MenuBarModel::addMenu(Menu menu)
{
    menus.push_back(std::move(menu));
}

juce::StringArray MenuBarModel::getMenuBarNames()
{
    if (!menusCreated)
    {
        // Set before the call, so a createMenus that asks for the names does not recurse.
        menusCreated = true;
        createMenus();
    }
    juce::StringArray names;
    for (const auto& menu : menus)
        names.add(menu.name);
    return names;
}

juce::PopupMenu MenuBarModel::getMenuForIndex(int menuIndex, const juce::String&)
{
    juce::PopupMenu popup;
    if (menuIndex < 0 || (size_t) menuIndex >= menus.size())
        return popup;
    const auto& items = menus[(size_t) menuIndex].items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (item.text.isEmpty())
        {
            popup.addSeparator();
            continue;
        }
        const auto state = item.state ? item.state() : ItemState{};
        // JUCE keeps id 0 for no choice. In a menu of Open, separator, Quit, the last gets id 3
        // and menuItemSelected reads items[2].
        popup.addItem((int) i + 1, item.text, state.enabled, state.ticked);
    }
    return popup;
}

void MenuBarModel::menuItemSelected(int itemId, int menuIndex)
{
    if (menuIndex < 0 || (size_t) menuIndex >= menus.size())
        return;
    const auto& items = menus[(size_t) menuIndex].items;
    if (itemId < 1 || (size_t) itemId > items.size())
        return;
    // A copy: the action may change the menus' owner.
    if (auto action = items[(size_t) itemId - 1].action)
        action();
}
} // namespace gui
