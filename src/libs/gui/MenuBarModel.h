#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace gui
{
// A menu bar whose menus are plain data. A derived model fills the menus once, in
// createMenus; each item has a text (empty for a separator), the action run when it is
// chosen, and an optional state function read every time its menu opens. Item ids count
// every position of the menu from 1, separators included. Message thread only.
class MenuBarModel : public juce::MenuBarModel
{
public:
    struct ItemState
    {
        bool enabled = true;
        bool ticked = false;
    };

    struct MenuItem
    {
        juce::String text;
        std::function<void()> action;
        // Empty: enabled and not ticked.
        std::function<ItemState()> state;
    };

    struct Menu
    {
        juce::String name;
        std::vector<MenuItem> items;
    };

    MenuBarModel();
    ~MenuBarModel() override;

    void addMenu(Menu menu);

    // Creates the menus at the first call.
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int menuIndex, const juce::String& menuName) override;
    // Runs the item's action; an id or a menu index that names no item does nothing.
    void menuItemSelected(int itemId, int menuIndex) override;

protected:
    // Fills the menus, normally with one addMenu per menu. Called once.
    virtual void createMenus() = 0;

private:
    std::vector<Menu> menus;
    bool menusCreated = false;
};
} // namespace gui
