#pragma once

#include "common/Subject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace gui
{
class TabbedDocumentWindow;

// Raised by a tabbed window each time its current tab changes to another one.
struct TabChangedEvent
{
    TabbedDocumentWindow* window = nullptr;
    int tab = -1; // the key of the new current tab
};

// The content of a tabbed window: keyed tab components of which one is shown at a time. The
// first tab shown fixes the shape: later tabs and later sizes of the window are fitted into
// that width-to-height ratio, centred, with black bars around them.
class TabbedDocumentWindowContent : public juce::Component
{
public:
    explicit TabbedDocumentWindowContent(TabbedDocumentWindow& window);
    ~TabbedDocumentWindowContent() override;

    // Creates the tab, owned by this content, under the key. The first tab becomes the current
    // one; later ones stay hidden until chosen. A tab already under the key is replaced.
    template <typename T, typename... Args> T* addTab(int key, Args&&... args)
    {
        auto tab = std::make_unique<T>(std::forward<Args>(args)...);
        auto* result = tab.get();
        storeTab(key, std::move(tab));
        return result;
    }

    // Shows the tab of that key and announces the change; nothing when the key is current or
    // has no tab.
    void setCurrentTab(int key);
    int getCurrentTab() const { return currentTab; }
    juce::Component* getTab(int key) const;
    // Width over height of the first tab shown; 0 before that.
    double getAspectRatio() const { return aspectRatio; }

    // Where a tab lies in a content of that size for the ratio: as large as fits, centred.
    static juce::Rectangle<int> fitArea(int width, int height, double ratio);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void storeTab(int key, std::unique_ptr<juce::Component> tab);
    juce::Rectangle<int> tabArea() const;

    TabbedDocumentWindow& window;
    int currentTab = -1;
    double aspectRatio = 0.0;
    std::map<int, std::unique_ptr<juce::Component>> tabs;
};

// A document window that shows one of several keyed tabs (see TabbedDocumentWindowContent)
// and tells its observers of every change of tab. The window follows the size of its content.
class TabbedDocumentWindow : public juce::DocumentWindow, public common::Subject<TabChangedEvent>
{
public:
    explicit TabbedDocumentWindow(const juce::String& title);
    ~TabbedDocumentWindow() override;

    TabbedDocumentWindowContent& getContent() { return *content; }
    void setCurrentTab(int key) { content->setCurrentTab(key); }
    int getCurrentTab() const { return content->getCurrentTab(); }

private:
    TabbedDocumentWindowContent* content; // owned by the window as its content component
};
} // namespace gui
