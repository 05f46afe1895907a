// The menus of the window manager and the tray icon, through the code that builds them, with no
// interface connected.
#include "CommandIds.h"
#include "KivoSystemTrayIcon.h"
#include "WindowManager.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoModel/OstridInterface.h"
#include "KivoProduct/ProductRegistration.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The ids of the menu's command items, 0 for a separator, -1 for a sub-menu.
std::vector<int> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        // The separator test comes first and the sub-menu test second, so an item's own id is
        // recorded only when it is neither. The iterator is made without the recursive option, so
        // a sub-menu counts as one -1 and its contents are left for a separate call on that
        // sub-menu.
        ids.push_back(item.isSeparator ? 0 : item.subMenu != nullptr ? -1 : item.itemID);
    }
    return ids;
}

// Looks for a sub-menu by its visible text among the top-level items. The pointer belongs to the
// item inside the menu, so it is valid only while that menu lives. The result is null when no item
// has the name, and also when the first item with that name has no sub-menu.
const juce::PopupMenu* subMenu(const juce::PopupMenu& menu, const juce::String& name)
{
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next())
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// The interface's commands registered as the facade registers them (no device is needed for it).
class FacadeCommands : public juce::ApplicationCommandTarget
{
public:
    ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // Popup menus add a command item only if the command manager knows the id, so the ids listed
    // here decide which of the driver's items can appear in the menus under test. Both loops rely
    // on consecutive ids and include their upper end.
    void getAllCommands(juce::Array<juce::CommandID>& c) override
    {
        for (int id = OstridInterface::bufferSize16; id <= OstridInterface::bufferSize4096; ++id)
            c.add(id);
        for (int id = OstridInterface::sampleRate44100; id <= OstridInterface::sampleRate96000; ++id)
            c.add(id);
        c.addArray(
            {OstridInterface::clockInternal, OstridInterface::clockOptical1, OstridInterface::softwareMixerMode});
    }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& r) override
    {
        // The command manager requires a non-empty name when a command is registered; the id in
        // hex is enough, because the tests compare ids and not these names.
        r.setInfo(juce::String::toHexString(id), {}, "Driver", 0);
    }
    bool perform(const InvocationInfo&) override { return false; }
};

// The command manager is a member of the fixture, so it outlives the window managers and icons
// that the test bodies create on it as locals.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override { registerProducts(); }
    juce::ApplicationCommandManager commands;
};
} // namespace

TEST_F(MenuTest, WithoutAnInterfaceTheTrayMenuStartsWithQuit)
{
    // Nothing registers the interface's commands here, in contrast to the next test, which
    // registers them and passes a product definition. That one gains Show Mixer with its separator
    // in front, a third sub-menu, and the mixer mode after a last separator.
    WindowManager manager(commands);
    const auto menu = manager.getTrayIcon()->createMenu();
    EXPECT_EQ((std::vector<int>{CommandIds::quit, 0, CommandIds::about, CommandIds::visitKnowledgeBase,
                                CommandIds::checkForUpdates, 0, -1, -1}),
              itemsOf(menu));
}

TEST_F(MenuTest, TheTrayMenuOfTheModelHoldsShowMixerClockSourceAndMixerMode)
{
    WindowManager manager(commands);
    FacadeCommands facade;
    // Registration must come before the menu is built, since unknown ids are dropped while items
    // are added. The command manager copies each command's info and keeps no pointer to the
    // target, so the facade may be destroyed before the manager.
    commands.registerAllCommandsForTarget(&facade);
    const auto menu = KivoSystemTrayIcon::createMenu(commands, &dravikProductDefinition);
    EXPECT_EQ((std::vector<int>{CommandIds::showMixer, 0, CommandIds::quit, 0, CommandIds::about,
                                CommandIds::visitKnowledgeBase, CommandIds::checkForUpdates, 0, -1, -1, -1, 0,
                                OstridInterface::softwareMixerMode}),
              itemsOf(menu));
    // Buffer sizes 16 to 4096, never 8192; the heading nobody registers is left out, and so is
    // the separator that would start the menu.
    std::vector<int> sizes;
    for (int id = OstridInterface::bufferSize16; id <= OstridInterface::bufferSize4096; ++id)
        sizes.push_back(id);
    EXPECT_EQ(sizes, itemsOf(*subMenu(menu, "Set ASIO Buffer Size")));
    EXPECT_EQ((std::vector<int>{OstridInterface::sampleRate44100, OstridInterface::sampleRate48000,
                                OstridInterface::sampleRate88200, OstridInterface::sampleRate96000}),
              itemsOf(*subMenu(menu, "Set Sample Rate")));
    EXPECT_EQ((std::vector<int>{OstridInterface::clockInternal, OstridInterface::clockOptical1}),
              itemsOf(*subMenu(menu, "Set Clock Source")));
}

TEST_F(MenuTest, WindowMenus)
{
    WindowManager manager(commands);
    FacadeCommands facade;
    commands.registerAllCommandsForTarget(&facade);

    // Before a menu bar asked for the names, Setup carries the help items and Help is empty.
    const std::vector<int> help{CommandIds::visitKnowledgeBase, 0, CommandIds::checkForUpdates, 0, CommandIds::about};
    // The order of calls matters: this menu has to be fetched before getMenuBarNames() is called
    // below. Setup then holds eight entries, first -1, 0, -1 and then the five of the help list,
    // which is why both checks split it at index 3.
    auto setup = itemsOf(manager.getMenuForIndex(2, "Setup"));
    EXPECT_EQ((std::vector<int>{-1, 0, -1}), std::vector<int>(setup.begin(), setup.begin() + 3));
    EXPECT_EQ(help, std::vector<int>(setup.begin() + 3, setup.end()));
    EXPECT_TRUE(itemsOf(manager.getMenuForIndex(3, "Help")).empty());

    // Asking for the names changes what the later calls return: the five help entries move from
    // Setup to Help, and Setup keeps its first three.
    EXPECT_EQ(juce::StringArray({"File", "View", "Setup", "Help"}), manager.getMenuBarNames());
    EXPECT_EQ((std::vector<int>{-1, 0, -1}), itemsOf(manager.getMenuForIndex(2, "Setup")));
    EXPECT_EQ(help, itemsOf(manager.getMenuForIndex(3, "Help")));
    // Doubling from 16 to 4096 takes eight steps, which gives nine sizes. The menu is a temporary
    // that lives to the end of the full expression, long enough for the sub-menu pointer into it
    // to be read.
    EXPECT_EQ(9u, itemsOf(*subMenu(manager.getMenuForIndex(2, "Setup"), "Set ASIO Buffer Size")).size());

    // No application object here, so the framework's quit command is not registered.
    EXPECT_EQ((std::vector<int>{CommandIds::open, CommandIds::save, 0, CommandIds::close, 0}),
              itemsOf(manager.getMenuForIndex(0, "File")));
    // The monitor section's panel commands are not registered without the mixer window; the
    // style sub-menu never shows for a model with one style.
    EXPECT_EQ((std::vector<int>{CommandIds::showSystemPanel}), itemsOf(manager.getMenuForIndex(1, "View")));
}

TEST_F(MenuTest, CommandsAndTheirStatesWithoutAnInterface)
{
    WindowManager manager(commands);
    juce::Array<juce::CommandID> ids;
    manager.getAllCommands(ids);
    // Array equality also compares positions, so a command that is added or moved in
    // getAllCommands() has to be changed here too.
    EXPECT_EQ((juce::Array<juce::CommandID>{CommandIds::open, CommandIds::save, CommandIds::close, CommandIds::quit,
                                            CommandIds::checkForUpdates, CommandIds::showMixer, CommandIds::about,
                                            CommandIds::showSystemPanel, CommandIds::classicStyle,
                                            CommandIds::modernStyle, CommandIds::saveStateAndClose,
                                            CommandIds::restoreState, CommandIds::visitKnowledgeBase}),
              ids);
    for (const auto id : ids)
    {
        juce::ApplicationCommandInfo info(id);
        manager.getCommandInfo(id, info);
        EXPECT_EQ(juce::String("General"), info.categoryName);
        // These are eight of the thirteen ids. The other five, Open, Save, Close, Check for
        // Updates and Show Mixer, must be disabled while no interface is connected.
        const bool activeAlways = id == CommandIds::quit || id == CommandIds::about ||
                                  id == CommandIds::visitKnowledgeBase || id == CommandIds::showSystemPanel ||
                                  id == CommandIds::classicStyle || id == CommandIds::modernStyle ||
                                  id == CommandIds::saveStateAndClose || id == CommandIds::restoreState;
        EXPECT_EQ(activeAlways, (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0) << std::hex << id;
    }
    // Switching the style without the window does nothing.
    EXPECT_TRUE(manager.perform(juce::ApplicationCommandTarget::InvocationInfo(CommandIds::modernStyle)));
    EXPECT_EQ(nullptr, manager.getConsoleWindow());
    // The return value tells whether the id was taken, not whether anything happened: the style
    // command above returns true without a window, while this id is refused.
    EXPECT_FALSE(manager.perform(juce::ApplicationCommandTarget::InvocationInfo(0x20001)));
}

TEST_F(MenuTest, EveryCommandHasItsNameDescriptionAndKey)
{
    WindowManager manager(commands);
    // Open Manual has a row here although getAllCommands() does not list it, because
    // getCommandInfo() describes it all the same.
    const struct
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        char key; // with the control modifier; 0 for none
    } table[] = {
        {CommandIds::open, "Open", "Open an Kivo3 configuration.", 'o'},
        {CommandIds::close, "Close", "Close the mixer window.", 'w'},
        {CommandIds::quit, "Quit", "Quit.", 'q'},
        {CommandIds::save, "Save", "Save the current configuration.", 's'},
        {CommandIds::showSystemPanel, "Show System Panel", "Show system panel.", '4'},
        {CommandIds::showMixer, "Show Mixer", "Open the Mixer Window.", 0},
        {CommandIds::checkForUpdates, "Check for Updates", "Checks for Software and Firmware updates.", 0},
        {CommandIds::openManual, "Open Manual", "Open the Dravik Manual.", 0},
        {CommandIds::visitKnowledgeBase, "Visit Dravik Knowledge Base", "Visit Dravik Knowledge Base.", 0},
        {CommandIds::about, "About Dravik", "About the Dravik Application.", 0},
        {CommandIds::classicStyle, "Classic", "Classic User Interface", 0},
        {CommandIds::modernStyle, "Modern", "Modern User Interface", 0},
        {CommandIds::saveStateAndClose, "Save state and close", "Save state and close", 0},
        {CommandIds::restoreState, "Restore state", "Restore previous state", 0},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.name);
        // A fresh info for each row starts without key presses, so a key from an earlier row
        // cannot hide a missing one or spoil the check for none.
        juce::ApplicationCommandInfo info(row.id);
        manager.getCommandInfo(row.id, info);
        EXPECT_EQ(juce::String(row.name), info.shortName);
        EXPECT_EQ(juce::String(row.description), info.description);
        EXPECT_EQ(juce::String("General"), info.categoryName);
        if (row.key == 0)
            EXPECT_TRUE(info.defaultKeypresses.isEmpty());
        else
            EXPECT_EQ((juce::Array<juce::KeyPress>{juce::KeyPress(row.key, juce::ModifierKeys::ctrlModifier, 0)}),
                      info.defaultKeypresses);
    }
}

TEST_F(MenuTest, AboutTextEndsItsYearsWithThisYear)
{
    const auto text = WindowManager::getAboutText();
    EXPECT_TRUE(text.contains("4.0.9"));
    // The year is read from the clock when the test runs, so a fixed year in the text would fail
    // once the next year begins; in 2030 the text must contain "-2030".
    EXPECT_TRUE(text.contains("-" + juce::String(juce::Time::getCurrentTime().getYear()) + " Ostrid"));
}

namespace
{
struct OpenCounter : KivoSystemTrayIcon::Listener
{
    void trayIconOpenMixer() override { ++opened; }
    int opened = 0;
};

// Builds the event by hand, so the icon's mouse handlers can be called directly without a real
// pointer. Only the modifiers and the click count vary; the component serves as both the event's
// target and its origin.
juce::MouseEvent clickOn(juce::Component& c, juce::ModifierKeys mods, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, {}, now, clicks, false);
}
} // namespace

TEST_F(MenuTest, TrayDoubleClickOpensTheMixerOnlyWithoutTheRightButtonAndEveryReleaseSchedulesTheMenu)
{
    KivoSystemTrayIcon icon(commands);
    OpenCounter counter;
    icon.addListener(&counter);

    // The right button goes first, while the counter is still 0, so a wrongly opened mixer shows
    // up before the left button's click raises the count to 1.
    icon.mouseDoubleClick(clickOn(icon, juce::ModifierKeys::rightButtonModifier, 2));
    EXPECT_EQ(0, counter.opened);
    icon.mouseDoubleClick(clickOn(icon, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(1, counter.opened);

    EXPECT_FALSE(icon.isMenuPending());
    icon.mouseUp(clickOn(icon, {}, 1));
    EXPECT_TRUE(icon.isMenuPending());
    // The timer shows the menu and clears the pending action.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !icon.isMenuPending(); }, 5000));
    // The timer has put up a real menu by now; it is dismissed so that it does not stay open past
    // the test.
    juce::PopupMenu::dismissAllActiveMenus();
    // The counter is declared after the icon and so is destroyed first; removing it here keeps the
    // icon from holding a pointer to a dead listener.
    icon.removeListener(&counter);
}
