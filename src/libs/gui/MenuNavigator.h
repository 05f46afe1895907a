#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{
class Button;
class ClickableLabel;

// A pop-up menu shown as a full-size list for fingers (the tablet host's form of a menu):
// sub-menus open in place like folders, with a back button and a link to the parent folder
// in the header; a click on an item ends the enclosing DialogWindow with the item's id, as
// JUCE's menu would return it. The list scrolls by dragging, with a kinetic flick, and by
// the wheel. Message thread only.
class MenuNavigator : public juce::Component
{
public:
    // One row of the list.
    struct Item
    {
        int height = 0;
        int y = 0; // top of the row in list coordinates
        bool highlighted = false;
        juce::PopupMenu::Item* menuItem = nullptr; // in the navigator's copy of the menu
    };

    class ItemListComponent : public juce::Component, private juce::Timer
    {
    public:
        static constexpr int tickMs = 20;
        static constexpr int wheelStep = 8;
        static constexpr double flickDecay = 1.1;

        ItemListComponent(const juce::String& rootTitle, juce::PopupMenu& menu);
        ~ItemListComponent() override;

        // Called with the row and its new highlighted flag when a click toggles an item.
        std::function<void(const Item&, bool)> onItemToggled;
        // Called after every change of the menu shown.
        std::function<void()> onMenuChanged;

        // Makes the menu the current one, on top of the history.
        void showMenu(juce::PopupMenu& menu, const juce::String& title);
        // Back to the menu before the current one; nothing at the root.
        void showParent();
        void scrollTo(int position);
        void scrollBy(int delta);
        // The row under the point (in the list's coordinates); null below the last row.
        const Item* findItemAt(juce::Point<int> point) const;

        int getScrollPosition() const { return scrollPosition; }
        int getHistorySize() const { return (int) history.size(); }
        juce::String getCurrentTitle() const { return history.empty() ? juce::String() : history.back().title; }
        const std::vector<Item>& getItems() const { return items; }
        bool isScrolling() const { return isTimerRunning(); }
        // The content's height: the bottom of the last row.
        int getContentHeight() const { return items.empty() ? 0 : items.back().y + items.back().height; }
        // One step of the kinetic scroll, as the timer runs it.
        void kineticStep() { timerCallback(); }

        void mouseMove(const juce::MouseEvent&) override {}
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void paint(juce::Graphics& g) override;

    private:
        struct HistoryEntry
        {
            juce::PopupMenu* menu;
            juce::String title;
        };

        void timerCallback() override;

        std::vector<HistoryEntry> history;
        std::vector<Item> items;
        int scrollPosition = 0;
        Item* pressedItem = nullptr;
        int dragStartScroll = 0;
        double velocity = 0.0;
        int lastDragY = 0;
    };

    static constexpr const char* folderIconPath = "ui/default/dialogs/common/folder_icon_96x96.png";
    static constexpr const char* backIconPath = "ui/default/dialogs/common/icon_back_32x32.png";

    MenuNavigator(const juce::String& rootTitle, const juce::PopupMenu& menu);
    ~MenuNavigator() override;

    // Shows the current menu's title and the way back while a sub-menu is open.
    void updateHeader();
    void resized() override;

    ItemListComponent& getItemList() { return *itemList; }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    const ClickableLabel& getParentLink() const { return *parentLink; }
    const Button& getBackButton() const { return *backButton; }

private:
    juce::PopupMenu menu;
    std::unique_ptr<ClickableLabel> parentLink;
    std::unique_ptr<Button> backButton;
    juce::Label titleLabel;
    std::unique_ptr<ItemListComponent> itemList;
};
} // namespace gui
