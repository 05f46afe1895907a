// What the mixer window, the window manager and the mixer's content agree on. The window and the
// content live in libraries of their own: the content knows its window only through
// WindowContentHost.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Told when the panel layout of the mixer window's content changed.
class WindowContentListener
{
public:
    virtual ~WindowContentListener() = default;
    virtual void panelLayoutChanged() = 0;
};

// The window that shows a content: the content asks it to change its width range and width.
class WindowContentHost
{
public:
    virtual ~WindowContentHost() = default;
    // Applies the content's width range; true when the window was resized to fit it.
    virtual bool setWidthLimits(int minimumWidth, int maximumWidth, bool keepExtremes) = 0;
    virtual void setContentWidth(int width, int height, bool animate) = 0;
};

// The view state in the "gui" element, the width range and fixed height that size the window,
// the switchable panels and the two preset dialogs.
class WindowContent : public juce::Component
{
public:
    // Panels of the mixer window.
    enum Panel
    {
        analogueInputs = 0,
        digitalInputs = 1,
        dawReturns = 2,
        systemPanel = 3,
        stripHighlight = 4
    };

    ~WindowContent() override = default;

    // Called once right after the content is built, before the window is sized.
    virtual void initialise() = 0;
    virtual void writeGuiState(juce::XmlElement& gui) = 0;
    virtual void restoreGuiState(juce::XmlElement gui) = 0;
    virtual int getMinimumWidth() = 0;
    virtual int getMaximumWidth() = 0;
    // The window's height is fixed to this.
    virtual int getContentHeight() = 0;
    // True when the content handles that panel itself.
    virtual bool setPanelVisible(int panel, bool visible) = 0;
    virtual bool isPanelVisible(int panel) = 0;
    // A null listener and duplicates are ignored.
    virtual void addListener(WindowContentListener* listener) = 0;
    virtual void removeListener(WindowContentListener* listener) = 0;
    virtual void openPresetManager() = 0;
    virtual void openSavePresetDialogue() = 0;
};
