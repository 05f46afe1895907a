// Menus built from plain data: ids, separators, states read at each opening, actions.
#include "gui/MenuBarModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A plain copy of the menu item fields under test. The equality operator lets whole menus be
// compared in one expectation, order included.
struct Entry
{
    int id;
    juce::String text;
    bool separator, enabled, ticked;
    bool operator==(const Entry& o) const
    {
        return id == o.id && text == o.text && separator == o.separator && enabled == o.enabled && ticked == o.ticked;
    }
};

// GoogleTest uses this to print readable entries when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{" << e.id << " \"" << e.text << "\" sep " << e.separator << " on " << e.enabled << " tick "
               << e.ticked << "}";
}

// Flattens one menu level into entries. The iterator stands before the first item, so next() has
// to succeed before getItem() may be called.
std::vector<Entry> entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> result;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        result.push_back({item.itemID, item.text, item.isSeparator, item.isEnabled, item.isTicked});
    }
    return result;
}

// The model under test. The empty braces between "Open" and "Quit" make a separator, and "Restore"
// has neither an action nor a state function, so it shows as enabled and unticked.
struct FileMenu : gui::MenuBarModel
{
    void createMenus() override
    {
        ++created;
        addMenu({"File", {{"Open", [this] { ran.add("Open"); }, {}}, {}, {"Quit", [this] { ran.add("Quit"); }, {}}}});
        addMenu({"Backup",
                 {{"Back up now", [this] { ran.add("Back up now"); }, [this] { return state; }}, {"Restore", {}, {}}}});
    }
    int created = 0;
    juce::StringArray ran;
    // Enabled first, then ticked: the item starts greyed out with a tick.
    ItemState state{false, true};
};
} // namespace

// An item's id is its position counted from 1, separators included. The separator uses up 2,
// though JUCE reports it as 0, so "Quit" is 3 and not 2.
TEST(MenuBarModel, IdsCountSeparatorsAndChoosingRunsThatItem)
{
    FileMenu model;
    EXPECT_EQ(model.getMenuBarNames(), juce::StringArray({"File", "Backup"}));
    const std::vector<Entry> expected{
        {1, "Open", false, true, false}, {0, "", true, true, false}, {3, "Quit", false, true, false}};
    EXPECT_EQ(entries(model.getMenuForIndex(0, "File")), expected);

    model.menuItemSelected(3, 0);
    model.menuItemSelected(1, 0);
    EXPECT_EQ(model.ran, juce::StringArray({"Quit", "Open"}));

    // Ids and menus that name no item with an action do nothing.
    for (const auto& [id, menu] : std::vector<std::pair<int, int>>{{2, 0}, {0, 0}, {4, 0}, {2, 1}, {1, 2}, {1, -1}})
        model.menuItemSelected(id, menu);
    EXPECT_EQ(model.ran.size(), 2);
    EXPECT_TRUE(entries(model.getMenuForIndex(5, "None")).empty());
}

TEST(MenuBarModel, StatesAreReadAgainAtEachOpening)
{
    FileMenu model;
    model.getMenuBarNames();
    EXPECT_EQ(entries(model.getMenuForIndex(1, "Backup")),
              (std::vector<Entry>{{1, "Back up now", false, false, true}, {2, "Restore", false, true, false}}));
    // The state function reads this member through the model, so the change must show in the next
    // menu built, without creating the menus again.
    model.state = {true, false};
    EXPECT_EQ(entries(model.getMenuForIndex(1, "Backup")).front(), (Entry{1, "Back up now", false, true, false}));
}

// Attaching a bar, asking for the names repeatedly and announcing a change must together call
// createMenus() once. A second run would also add the menus twice, which the size check would
// catch.
TEST(MenuBarModel, MenusAreCreatedOnceHoweverOftenTheBarAsks)
{
    FileMenu model;
    juce::MenuBarComponent bar(&model);
    bar.setBounds(0, 0, 300, 24);
    for (int i = 0; i < 5; ++i)
        model.getMenuBarNames();
    model.menuItemsChanged();
    EXPECT_EQ(model.created, 1);
    EXPECT_EQ(model.getMenuBarNames().size(), 2);
    // Detaches the bar from the model before either is destroyed.
    bar.setModel(nullptr);
}
