#pragma once

#include "views/WindowContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OstridInterface;
class ProductFactory;

// The mixer window: a top-level window with the program's menu bar, a fixed height and a width
// range given by its content (the classic content in the classic style when the model has classic
// views, else the modern one).
class ConsoleWindow : public juce::DocumentWindow, public WindowContentHost, private juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The window's close button was pressed.
        virtual void consoleWindowCloseRequested() = 0;
    };

    // The content is built at once, with the interface and factory (neither owned); its sections
    // and strips come from the factory. The classic content registers its commands with the
    // command manager when one is given.
    ConsoleWindow(OstridInterface& interface, ProductFactory& factory, juce::MenuBarModel* menuBar, int style,
                  juce::ApplicationCommandManager* commands = nullptr);
    ~ConsoleWindow() override;

    WindowContent* getWindowContent() const { return content.get(); }

    // A new "gui" element: the content's view state and "gui-type".
    std::unique_ptr<juce::XmlElement> getState() const;

    void show();
    // Applies the content's width range; true when the window was resized to fit it.
    bool setWidthLimits(int minimumWidth, int maximumWidth, bool keepExtremes) override;
    void setContentWidth(int width, int height, bool animate) override;
    void setTitleText(const juce::String& text);

    void addListener(Listener* listener) { listeners.addIfNotAlreadyThere(listener); }
    void removeListener(Listener* listener) { listeners.removeAllInstancesOf(listener); }

    void closeButtonPressed() override;

    int getStyle() const { return style; }
    void setStyle(int newStyle) { style = newStyle; }

    static constexpr int animationMs = 800;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    int menuBarHeight() const;
    int getHorizontalBorder() const;
    int getVerticalBorder() const;
    void applyExactLimits();

    std::unique_ptr<WindowContent> content;
    OstridInterface& interface;
    ProductFactory& factory;
    juce::Array<Listener*> listeners;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentAnimator animator;
    int minimumWidth = 200, maximumWidth = 200;
    int style = 0;
};
