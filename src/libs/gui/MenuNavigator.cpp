/*
 * Shows a copy of a JUCE popup menu as a scrolling list in which a sub-menu takes the place of its
 * parent. The list keeps a history stack with the shown menu on top: showMenu pushes a menu and
 * rebuilds the rows, and showParent goes back through the same method. Mouse handlers and a timer
 * share one scroll position, which scrollTo keeps within the content. Two callbacks lead out of
 * the list: a toggled item ends the enclosing dialog with its id, and a changed menu refreshes the
 * header.
 */
#include "gui/MenuNavigator.h"

#include "common/UserMessageScope.h"
#include "gui/Button.h"
#include "gui/ClickableLabel.h"
#include "gui/DialogWindow.h"
#include "gui/ResourceLoader.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace gui
{
using ItemList = MenuNavigator::ItemListComponent;

ItemList::ItemListComponent(const juce::String& rootTitle, juce::PopupMenu& rootMenu)
{
    // Must come before showMenu, which asks the look for the row heights.
    setLookAndFeel(&Theme::getInstance().getLookAndFeel());
    showMenu(rootMenu, rootTitle);
}

ItemList::~ItemListComponent()
{
    setLookAndFeel(nullptr);
}

void ItemList::showMenu(juce::PopupMenu& menu, const juce::String& title)
{
    // A flick still running would go on to scroll the new menu.
    stopTimer();
    items.clear();
    scrollPosition = 0;
    // It points into items, so it must not outlive the rows just cleared.
    pressedItem = nullptr;
    history.push_back({&menu, title});

    const auto folder = ResourceLoader::loadImage(folderIconPath);
    auto& lf = getLookAndFeel();
    int y = 0;
    // The false keeps the iterator out of sub-menus; their items become rows only when the
    // sub-menu is opened.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        auto& menuItem = it.getItem();
        int width = 0, height = 0;
        lf.getIdealPopupMenuItemSize(menuItem.text, menuItem.isSeparator, -1, width, height);
        // Heights of 24, 8 and 24 give rows at 0, 24 and 32. The row points into the menu, which
        // must therefore outlive it.
        items.push_back({height, y, false, &menuItem});
        y += height;
        // The icon is stored in the menu item itself, so an item that has an image, its own or one
        // from an earlier visit, is left alone.
        if (menuItem.subMenu != nullptr && menuItem.image == nullptr && folder.isValid())
        {
            auto icon = std::make_unique<juce::DrawableImage>();
            icon->setImage(folder);
            menuItem.image = std::move(icon);
        }
    }
    if (onMenuChanged)
        onMenuChanged();
    repaint();
}

void ItemList::showParent()
{
    if (history.size() < 2)
        return;
    // Two entries go because showMenu pushes the parent again: root, A, B becomes root, A. The
    // parent is copied since its entry is popped before it is used.
    history.pop_back();
    const auto parent = history.back();
    history.pop_back();
    showMenu(*parent.menu, parent.title);
}

void ItemList::scrollTo(int position)
{
    // Content of 900 in a view of 538 gives a limit of 362, so 400 becomes 362 and -5 becomes 0.
    // Content shorter than the view gives 0.
    const int limit = juce::jmax(0, getContentHeight() - getHeight());
    scrollPosition = items.empty() ? 0 : juce::jlimit(0, limit, position);
}

void ItemList::scrollBy(int delta)
{
    scrollTo(scrollPosition + delta);
}

const MenuNavigator::Item* ItemList::findItemAt(juce::Point<int> point) const
{
    // The rows are in increasing y: the first whose bottom lies below the point holds it.
    const int target = scrollPosition + point.y;
    // With rows of 24 and a scroll of 10, a point at y 20 has target 30 and finds the second row,
    // whose bottom is 48. A target on a bottom edge belongs to the next row.
    auto it = std::upper_bound(items.begin(), items.end(), target,
                               [](int value, const Item& item) { return value < item.y + item.height; });
    return it != items.end() ? &*it : nullptr;
}

void ItemList::mouseDown(const juce::MouseEvent& event)
{
    pressedItem = nullptr;
    stopTimer();
    dragStartScroll = scrollPosition;
    // The flick speed is measured from this gesture's own start.
    lastDragY = event.y;
    repaint();
}

void ItemList::mouseDrag(const juce::MouseEvent& event)
{
    // Until JUCE counts the movement as a drag, the gesture can still end as a click in mouseUp.
    if (!event.mouseWasDraggedSinceMouseDown())
        return;
    if (pressedItem != nullptr && pressedItem->highlighted)
    {
        pressedItem->highlighted = false;
        if (onItemToggled)
            onItemToggled(*pressedItem, false);
    }
    // Measured from the press, so rounding does not add up: pressed at y 200 with scroll 50, a
    // move to 170 scrolls to 80.
    scrollTo(dragStartScroll - juce::roundToInt((float) (event.y - event.getMouseDownY())));
    // Pixels moved since the last drag event, positive upwards like the scroll; the timer takes it
    // over after the release.
    velocity = (double) (lastDragY - event.y);
    lastDragY = event.y;
    repaint();
}

void ItemList::mouseUp(const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown())
    {
        startTimer(tickMs);
        return;
    }
    const auto* row = findItemAt(event.getPosition());
    if (row == nullptr || row->menuItem == nullptr || !row->menuItem->isEnabled)
        return;
    auto& menuItem = *row->menuItem;
    if (menuItem.subMenu != nullptr)
    {
        // This rebuilds items and leaves row dangling, so nothing may use row afterwards.
        showMenu(*menuItem.subMenu, menuItem.text);
        return;
    }
    if (menuItem.isSeparator || menuItem.isSectionHeader)
        return;
    // findItemAt returns a const row; its offset in the vector gives the writable one.
    pressedItem = &items[(size_t) (row - items.data())];
    pressedItem->highlighted = !pressedItem->highlighted;
    repaint();
    // Last: the window may end its modal state and delete the list.
    if (onItemToggled)
        onItemToggled(*pressedItem, pressedItem->highlighted);
}

void ItemList::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scrollBy(wheel.deltaY > 0.0f ? -wheelStep : wheelStep);
    repaint();
}

void ItemList::timerCallback()
{
    // A speed of 11 becomes 10, then 9.09, and falls to 1 or below after 26 ticks, about half a
    // second. At an end of the list scrollTo holds the position while the speed runs out.
    velocity /= flickDecay;
    scrollBy((int) std::lround(velocity));
    if (std::abs(velocity) <= 1.0)
        stopTimer();
    repaint();
}

void ItemList::paint(juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const auto background = lf.findColour(juce::ResizableWindow::backgroundColourId);
    g.fillAll(background);
    const auto line = background.withBrightness(juce::jmin(2.0f * background.getBrightness(), 1.0f));

    // Only the rows in the visible strip: the first by bisection, then until one starts below.
    for (auto it = std::upper_bound(items.begin(), items.end(), scrollPosition,
                                    [](int value, const Item&item) { return value < item.y + item.height; });
         it != items.end() && it->y < scrollPosition + getHeight(); ++it)
    {
        const auto& menuItem = *it->menuItem;
        const juce::Rectangle<int> area(0, it->y - scrollPosition, getWidth(), it->height);
        if (menuItem.isSectionHeader)
            lf.drawPopupMenuSectionHeader(g, area, menuItem.text);
        else
            lf.drawPopupMenuItem(g, area, menuItem.isSeparator, menuItem.isEnabled, it->highlighted, menuItem.isTicked,
                                 menuItem.subMenu != nullptr, menuItem.text, {}, menuItem.image.get(), nullptr);
        // Drawn after the row, over its bottom pixel line, so the row's own background cannot
        // cover it.
        g.setColour(line);
        g.fillRect(0, area.getBottom() - 1, getWidth(), 1);
    }
}

MenuNavigator::MenuNavigator(const juce::String& rootTitle, const juce::PopupMenu& source) : menu(source)
{
    auto& lf = Theme::getInstance().getLookAndFeel();
    setLookAndFeel(&lf);

    titleLabel.setSize(180, 32);
    titleLabel.setMinimumHorizontalScale(1.0f);
    titleLabel.setFont(lf.getPopupMenuFont());
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    const common::UserMessageScope messages("UIComponents/MenuNavigator");
    // itemList does not exist yet; the callbacks of the link and the back button read it only when
    // clicked.
    parentLink = std::make_unique<ClickableLabel>(
        messages.getString("ParentFolder"), [this] { itemList->showParent(); }, true);
    parentLink->setSize(120, 32);
    parentLink->setMinimumHorizontalScale(1.0f);
    parentLink->setFont(lf.getPopupMenuFont());
    addAndMakeVisible(*parentLink);

    backButton = std::make_unique<Button>(backIconPath, true);
    backButton->setSize(32, 32);
    backButton->onClick = [this] { itemList->showParent(); };
    addAndMakeVisible(*backButton);

    itemList = std::make_unique<ItemListComponent>(rootTitle, menu);
    itemList->onItemToggled = [this](const Item& row, bool)
    {
        if (auto* window = findParentComponentOfClass<DialogWindow>())
            window->exitModalState(row.menuItem->itemID);
    };
    itemList->onMenuChanged = [this] { updateHeader(); };
    addAndMakeVisible(*itemList);

    // Calls resized, which uses the link, the button and the list, so all three must exist by now.
    setSize(500, 600);
    // The list's first showMenu ran in its constructor, before onMenuChanged was set, so the
    // header is still to be filled.
    updateHeader();
}

MenuNavigator::~MenuNavigator()
{
    setLookAndFeel(nullptr);
}

void MenuNavigator::updateHeader()
{
    // The root alone is one entry; there the title stays empty and both ways back are hidden.
    const bool inFolder = itemList->getHistorySize() >= 2;
    titleLabel.setText(inFolder ? itemList->getCurrentTitle() : juce::String(), juce::dontSendNotification);
    titleLabel.setCentrePosition(getWidth() / 2, titleLabel.getBounds().getCentreY());
    parentLink->setVisible(inFolder);
    backButton->setVisible(inFolder);
}

void MenuNavigator::resized()
{
    const int w = getWidth();
    const int h = juce::jmax(getHeight() - 20, 0);
    const int hh = juce::jmin(h, 32);
    backButton->setCentrePosition(20 + backButton->getWidth() / 2, 10 + hh / 2);
    parentLink->setTopLeftPosition(backButton->getRight() + 5, 10);
    titleLabel.setCentrePosition(20 + juce::jmax(w - 40, 0) / 2, 10 + hh / 2);
    // Header, gap and list take the height in that order. At 500 x 600, h is 580, hh 32 and gap
    // 10, so the list gets y 52, width 460 and height 538; with h at 36 the gap shrinks to 4 and
    // the list to 0.
    const int gap = juce::jmin(h - hh, 10);
    itemList->setBounds(20, 10 + hh + gap, juce::jmax(w - 40, 0), h - hh - gap);
}
} // namespace gui
