/*
 * Keeps keyed pages in a map and shows one at a time. Adding the first page or choosing another
 * goes through setCurrentTab, which swaps visibility, places the page and then notifies the
 * window's observers. Once a first page has set the ratio, later pages and resizes are fitted to
 * it by fitArea.
 */
#include "gui/TabbedDocumentWindow.h"

#include "gui/Theme.h"

#include <cmath>

namespace gui
{
TabbedDocumentWindowContent::TabbedDocumentWindowContent(TabbedDocumentWindow& w) : window(w)
{
    setOpaque(true);
    setSize(1, 1);
}

TabbedDocumentWindowContent::~TabbedDocumentWindowContent() = default;

void TabbedDocumentWindowContent::storeTab(int key, std::unique_ptr<juce::Component> tab)
{
    auto& slot = tabs[key];
    // Has to be worked out before the slot is overwritten, which destroys the old page.
    const bool replacesCurrent = slot != nullptr && key == currentTab;
    if (slot != nullptr)
        removeChildComponent(slot.get());
    slot = std::move(tab);
    addChildComponent(*slot);
    if (replacesCurrent)
    {
        // A replacement takes the place of the old page in the existing ratio, and no change event
        // is sent because the key stays the same.
        slot->setBounds(tabArea());
        slot->setVisible(true);
    }
    else if (tabs.size() == 1)
        setCurrentTab(key);
    else if (key != currentTab)
        slot->setVisible(false); // also a page that showed itself while it was built
}

juce::Component* TabbedDocumentWindowContent::getTab(int key) const
{
    const auto it = tabs.find(key);
    return it != tabs.end() ? it->second.get() : nullptr;
}

void TabbedDocumentWindowContent::setCurrentTab(int key)
{
    auto* tab = getTab(key);
    if (key == currentTab || tab == nullptr)
        return;
    tab->setVisible(true);
    if (auto* previous = getTab(currentTab))
    {
        previous->setVisible(false);
        tab->setBounds(tabArea());
    }
    else
    {
        // The first tab shown keeps its bounds and gives the content its size and shape.
        if (tab->getHeight() > 0)
            aspectRatio = (double) tab->getWidth() / tab->getHeight();
        // Set before setSize, because that calls resized, which looks up the current tab.
        currentTab = key;
        setSize(tab->getWidth(), tab->getHeight());
    }
    currentTab = key;
    // Comes last, so observers that ask for the current tab already get the new one.
    window.notify(TabChangedEvent{&window, key});
}

juce::Rectangle<int> TabbedDocumentWindowContent::fitArea(int width, int height, double ratio)
{
    if (ratio <= 0.0)
        return {0, 0, width, height};
    // With ratio 2, an 800 by 600 content is too narrow and gives (0, 100, 800, 400); 1000 by 400
    // is too wide and gives (100, 0, 800, 400).
    if (height * ratio > width)
    {
        const int h = juce::roundToInt(width / ratio);
        return {0, (height - h) / 2, width, h};
    }
    const int w = juce::roundToInt(height * ratio);
    return {(width - w) / 2, 0, w, height};
}

juce::Rectangle<int> TabbedDocumentWindowContent::tabArea() const
{
    return fitArea(getWidth(), getHeight(), aspectRatio);
}

void TabbedDocumentWindowContent::paint(juce::Graphics& g)
{
    // The component is declared opaque, so it must fill its whole area.
    g.fillAll(juce::Colour(0xff000000));
}

void TabbedDocumentWindowContent::resized()
{
    auto* tab = getTab(currentTab);
    if (tab == nullptr || tab->getBounds() == getLocalBounds())
        return;
    tab->setBounds(tabArea());
}

//==============================================================================
TabbedDocumentWindow::TabbedDocumentWindow(const juce::String& title)
    : juce::DocumentWindow(title,
                           Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::allButtons, true),
      content(new TabbedDocumentWindowContent(*this))
{
    // The window takes ownership of the content and, through the true, resizes itself along with
    // it.
    setContentOwned(content, true);
}

TabbedDocumentWindow::~TabbedDocumentWindow() = default;
} // namespace gui
