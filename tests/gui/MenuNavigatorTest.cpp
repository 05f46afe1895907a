// The menu navigator: how the pop-up menu is presented on each host type, folders and the
// way back, scrolling by drag, flick and wheel, and choosing an item.
#include "DialogTestSupport.h"

#include "common/FeatureFlagChecker.h"
#include "gui/BoxScript.h"
#include "gui/Button.h"
#include "gui/ClickableLabel.h"
#include "gui/DialogWindow.h"
#include "gui/MenuNavigator.h"

#include <gtest/gtest.h>

namespace
{
using List = gui::MenuNavigator::ItemListComponent;

// Registers the feature "FakeHostType" = "tablet" for the scope's lifetime.
class TabletHost
{
public:
    // The scope member is constructed before this body runs, so the registration falls inside it
    // and goes when the object does.
    TabletHost()
    {
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        checker->loadFromText("<features><feature name='FakeHostType'>tablet</feature></features>");
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           checker.release(), true);
    }

private:
    common::ScopedServiceScope scope;
};

// Ids run on from firstId while the names always count from 1: longMenu(3, 10) gives ids 10 to 12
// named "Cabinet 1" to "Cabinet 3". Ids must not be 0, which JUCE reserves for "nothing chosen".
juce::PopupMenu longMenu(int count, int firstId = 1)
{
    juce::PopupMenu menu;
    for (int i = 0; i < count; ++i)
        menu.addItem(firstId + i, "Cabinet " + juce::String(i + 1));
    return menu;
}

// Gives six rows that the tests address by index: 0 and 1 are sub-menus, 2 the separator, 3 the
// header, 4 the enabled item 30 and 5 the disabled item 31. Adding or moving a row shifts those
// indices.
juce::PopupMenu folderMenu()
{
    juce::PopupMenu menu;
    menu.addSubMenu("Factory", longMenu(3, 10));
    juce::PopupMenu withPicture = longMenu(2, 20);
    // Eight pixels wide, so that it can be told apart from the folder picture, which is 96.
    juce::Image own(juce::Image::ARGB, 8, 8, true);
    menu.addSubMenu("Imported", withPicture, true, std::make_unique<juce::DrawableImage>(own));
    menu.addSeparator();
    menu.addSectionHeader("Other");
    menu.addItem(30, "No cabinet");
    menu.addItem(31, "Last used", false);
    return menu;
}

// A mouse gesture on the list: down at one point, optionally dragged to others, up at the last.
void gesture(List& list, std::initializer_list<juce::Point<int>> points)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto down = *points.begin();
    // All events of a gesture carry this one time, so the result does not depend on how fast the
    // test runs.
    const auto now = juce::Time::getCurrentTime();
    auto event = [&](juce::Point<int> at, bool dragged)
    {
        return juce::MouseEvent(source, at.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, now,
                                down.toFloat(), now, 1, dragged);
    };
    list.mouseDown(event(down, false));
    bool dragged = false;
    juce::Point<int> last = down;
    // With a single point this loop is skipped and the release reports no drag, which makes the
    // gesture a plain click.
    for (auto it = points.begin() + 1; it != points.end(); ++it)
    {
        dragged = true;
        list.mouseDrag(event(*it, true));
        last = *it;
    }
    list.mouseUp(event(last, dragged));
}

// Rows store their position within the whole content, while mouse events use the visible list, so
// the scroll position is subtracted. A row at 60 with height 40 and a scroll of 50 has its centre
// at 60 + 20 - 50 = 30. The index must be that of an existing row.
int rowCentre(const List& list, int index)
{
    const auto& row = list.getItems()[(size_t) index];
    return row.y + row.height / 2 - list.getScrollPosition();
}

// The history counts the menu on show as well, so it is 1 at the root and 2 inside "Factory".
// Going in replaces the rows, resets the scroll and shows the title, back button and parent link;
// going back undoes this.
TEST(MenuNavigator, SubMenusOpenLikeFoldersAndTheHeaderShowsTheWayBack)
{
    guitest::DialogResources resources;
    gui::MenuNavigator navigator("", folderMenu());
    EXPECT_EQ(navigator.getBounds(), juce::Rectangle<int>(0, 0, 500, 600));
    auto& list = navigator.getItemList();
    // Leaves 20 pixels on each side (500 - 2 * 20 = 460), 52 above for the header and 10 below (52
    // + 538 = 590 of 600).
    EXPECT_EQ(list.getBounds(), juce::Rectangle<int>(20, 52, 460, 538));
    EXPECT_FALSE(navigator.getBackButton().isVisible());
    EXPECT_FALSE(navigator.getParentLink().isVisible());
    EXPECT_EQ(navigator.getTitleLabel().getText(), "");

    // A sub-menu without a picture gets the folder picture; one with its own keeps it.
    auto* factoryIcon = dynamic_cast<juce::DrawableImage*>(list.getItems()[0].menuItem->image.get());
    ASSERT_NE(factoryIcon, nullptr);
    EXPECT_EQ(factoryIcon->getImage().getWidth(), 96);
    auto* importedIcon = dynamic_cast<juce::DrawableImage*>(list.getItems()[1].menuItem->image.get());
    ASSERT_NE(importedIcon, nullptr);
    EXPECT_EQ(importedIcon->getImage().getWidth(), 8);
    EXPECT_EQ(list.getItems()[5].menuItem->image, nullptr);

    list.scrollTo(0);
    gesture(list, {{30, rowCentre(list, 0)}});
    EXPECT_EQ(list.getHistorySize(), 2);
    ASSERT_EQ(list.getItems().size(), 3u);
    EXPECT_EQ(list.getItems()[0].menuItem->itemID, 10);
    EXPECT_EQ(list.getItems()[0].y, 0);
    EXPECT_EQ(list.getScrollPosition(), 0);
    EXPECT_EQ(navigator.getTitleLabel().getText(), "Factory");
    // Half of the 500 pixel width: the title is centred on the navigator itself, not on the space
    // left beside the back button.
    EXPECT_EQ(navigator.getTitleLabel().getBounds().getCentreX(), 250);
    EXPECT_TRUE(navigator.getBackButton().isVisible());
    EXPECT_TRUE(navigator.getParentLink().isVisible());

    list.showParent();
    EXPECT_EQ(list.getHistorySize(), 1);
    EXPECT_EQ(list.getItems().size(), 6u);
    EXPECT_EQ(navigator.getTitleLabel().getText(), "");
    EXPECT_FALSE(navigator.getBackButton().isVisible());
    list.showParent(); // nothing above the root
    EXPECT_EQ(list.getHistorySize(), 1);
}

TEST(MenuNavigator, ClicksOnSeparatorsHeadersAndDisabledItemsAreIgnored)
{
    guitest::DialogResources resources;
    gui::MenuNavigator navigator("", folderMenu());
    auto& list = navigator.getItemList();
    std::vector<std::pair<int, bool>> toggled;
    list.onItemToggled = [&](const gui::MenuNavigator::Item& row, bool on)
    { toggled.emplace_back(row.menuItem->itemID, on); };
    // The separator, the section header and the disabled item, in the order built by folderMenu().
    for (int index : {2, 3, 5})
        gesture(list, {{30, rowCentre(list, index)}});
    gesture(list, {{30, list.getContentHeight() + 5}}); // below the last row
    EXPECT_TRUE(toggled.empty());
    EXPECT_EQ(list.getHistorySize(), 1);
    // Clicking an enabled row proves that the callback does fire, so the empty list above means
    // the clicks were really ignored.
    gesture(list, {{30, rowCentre(list, 4)}});
    EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{30, true}}));
}

TEST(MenuNavigator, FindsRowsByBisection)
{
    guitest::DialogResources resources;
    juce::PopupMenu menu = longMenu(50);
    List list("", menu);
    list.setSize(300, 200);
    const int h = list.getItems()[0].height;
    ASSERT_GT(h, 0);
    // Puts the top of the list two pixels into the fourth row. That row then ends at y = h - 3
    // (content 4h - 1), and y = h - 2 is content 4h, the first pixel of the fifth. The checks
    // below pin down both sides of this border.
    list.scrollTo(3 * h + 2);
    EXPECT_EQ(list.findItemAt({5, 0})->menuItem->itemID, 4);
    EXPECT_EQ(list.findItemAt({5, h - 3})->menuItem->itemID, 4);
    EXPECT_EQ(list.findItemAt({5, h - 2})->menuItem->itemID, 5);
    // Far too large a target is cut to the content height minus the visible height. Then y = 199
    // is the last content pixel, 50h - 1, and y = 200 lies past every row, which gives null.
    list.scrollTo(1000000);
    EXPECT_EQ(list.getScrollPosition(), 50 * h - 200);
    EXPECT_EQ(list.findItemAt({5, 199})->menuItem->itemID, 50);
    EXPECT_EQ(list.findItemAt({5, 200}), nullptr);
}

TEST(MenuNavigator, AFlickKeepsScrollingAndStaysWithinTheEnds)
{
    guitest::DialogResources resources;
    juce::PopupMenu menu = longMenu(200);
    List list("", menu);
    list.setSize(300, 300);
    // The largest scroll position: the last row then touches the lower edge. The check after it
    // makes sure the flicks from 500 have room on both sides.
    const int maxScroll = list.getContentHeight() - 300;
    ASSERT_GT(maxScroll, 1000);

    const struct
    {
        int start, lastStep; // lastStep: pixels of the last drag step, upwards positive
        int ticks;
        // Rows that hit an end are checked for their final position only, so their tick count of 0
        // is not used.
        bool hitsEnd;
    } cases[] = {{500, 30, 36, false}, {500, -30, 36, false}, {maxScroll - 40, 30, 0, true}, {40, -30, 0, true}};
    for (const auto& c : cases)
    {
        list.scrollTo(c.start);
        // Two drag steps of different size show that the flick takes its speed from the last one:
        // 30 / 1.1 is about 27, while the first step of 20 would give about 18. Dragging upwards
        // scrolls forward, so the first case goes from 500 to 500 + 20 + 30 = 550.
        gesture(list, {{50, 150}, {50, 150 - 20}, {50, 150 - 20 - c.lastStep}});
        const int afterDrag = list.getScrollPosition();
        // The drag itself is held within the ends: the third case would reach maxScroll + 10 and
        // stops at maxScroll. The fourth gets to 40 + 20 - 30 = 30 and meets the top only while
        // coasting.
        EXPECT_EQ(afterDrag, juce::jlimit(0, maxScroll, c.start + 20 + c.lastStep));
        ASSERT_TRUE(list.isScrolling());
        std::vector<int> steps;
        int previous = afterDrag;
        // The steps are made by hand instead of waiting for a timer. The limit of 100 keeps a
        // flick that never stops from hanging the test.
        while (list.isScrolling() && steps.size() < 100)
        {
            list.kineticStep();
            steps.push_back(list.getScrollPosition() - previous);
            previous = list.getScrollPosition();
            EXPECT_GE(previous, 0);
            EXPECT_LE(previous, maxScroll);
        }
        if (!c.hitsEnd)
        {
            // Dividing 30 by 1.1 at each tick brings it to 1.07 after 35 ticks and 0.97 after 36,
            // which fits a last step of one pixel.
            EXPECT_EQ((int) steps.size(), c.ticks) << c.lastStep;
            EXPECT_EQ(std::abs(steps.front()), 27) << c.lastStep; // 30 / 1.1
            EXPECT_EQ(std::abs(steps.back()), 1) << c.lastStep;
            for (size_t i = 1; i < steps.size(); ++i)
                EXPECT_LE(std::abs(steps[i]), std::abs(steps[i - 1]));
        }
        else
            EXPECT_EQ(list.getScrollPosition(), c.lastStep > 0 ? maxScroll : 0);
        EXPECT_EQ(List::tickMs, 20);
    }
}

TEST(MenuNavigator, WheelScrollsByEightPixelsAndShortListsNeverScroll)
{
    guitest::DialogResources resources;
    juce::PopupMenu menu = longMenu(100);
    List list("", menu);
    list.setSize(300, 300);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event(source, {10.0f, 10.0f}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, now,
                                 {10.0f, 10.0f}, now, 1, false);
    juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false}, down{0.0f, -0.5f, false, false, false};
    // Scrolling up at the top stays at 0. Two steps down then give 16, and one up goes back to 8.
    list.mouseWheelMove(event, up);
    EXPECT_EQ(list.getScrollPosition(), 0);
    list.mouseWheelMove(event, down);
    list.mouseWheelMove(event, down);
    EXPECT_EQ(list.getScrollPosition(), 16);
    list.mouseWheelMove(event, up);
    EXPECT_EQ(list.getScrollPosition(), 8);

    juce::PopupMenu shortMenu = longMenu(3);
    List shortList("", shortMenu);
    shortList.setSize(300, 300);
    shortList.scrollBy(50);
    shortList.mouseWheelMove(event, down);
    // The rows are shorter than the list, so the largest scroll position is 0 and neither the drag
    // nor the flick after it may move them.
    gesture(shortList, {{50, 200}, {50, 100}, {50, 60}});
    while (shortList.isScrolling())
        shortList.kineticStep();
    EXPECT_EQ(shortList.getScrollPosition(), 0);

    // With no rows at all, scrolling must stay at 0 and the search must return null instead of
    // reading a first row.
    juce::PopupMenu empty;
    List emptyList("", empty);
    emptyList.setSize(300, 300);
    emptyList.scrollTo(10);
    EXPECT_EQ(emptyList.getScrollPosition(), 0);
    EXPECT_EQ(emptyList.findItemAt({1, 1}), nullptr);
}

TEST(DialogWindowShowModal, ADesktopHostShowsJucesMenu)
{
    guitest::DialogResources resources;
    gui::BoxScript script;
    bool dismissed = false;
    std::function<void()> dismissWhenShown;
    // showModal() blocks until the menu closes, so the dismissal has to be queued before it. If no
    // menu is open yet the function posts itself again, and it stops after the first dismissal
    // that succeeds.
    dismissWhenShown = [&]
    {
        if (juce::PopupMenu::dismissAllActiveMenus())
            dismissed = true;
        else
            juce::MessageManager::callAsync(dismissWhenShown);
    };
    juce::MessageManager::callAsync(dismissWhenShown);
    EXPECT_EQ(gui::DialogWindow::showModal(longMenu(3), {100, 100, 120, 20}, "Choose", ""), 0);
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(script.getShown().empty()); // no navigator window
}

TEST(DialogWindowShowModal, ATabletHostShowsTheNavigator)
{
    guitest::DialogResources resources;
    // Outlives the loop, so every case runs as a tablet host.
    TabletHost tablet;
    const struct
    {
        const char* answer;
        std::function<void(gui::ModalBox&)> action;
        int expected;
    } cases[] = {
        {"outside click", [](gui::ModalBox& box) { box.clickOutside(); }, 0},
        {"Escape", [](gui::ModalBox& box) { box.pressEscape(); }, 0},
        {"item",
         [](gui::ModalBox& box)
         {
             auto* navigator = dynamic_cast<gui::DialogWindow&>(box).getContent();
             auto& list = dynamic_cast<gui::MenuNavigator*>(navigator)->getItemList();
             // Row index 1 of longMenu(3) has id 2, since its ids start at 1; that id is what
             // showModal() must return. The two ways of closing without a choice return 0.
             gesture(list, {{30, rowCentre(list, 1)}});
         },
         2},
    };
    for (const auto& c : cases)
    {
        // A new script for each case, so that getShown() holds just the one dialog of that case.
        // The action is handed over before showModal(), which does not return until the box is
        // closed.
        gui::BoxScript script;
        script.then(c.action);
        EXPECT_EQ(gui::DialogWindow::showModal(longMenu(3), {}, "Choose a cabinet", ""), c.expected) << c.answer;
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].kind, "dialog");
        EXPECT_EQ(script.getShown()[0].title, "Choose a cabinet");
    }
}
} // namespace
