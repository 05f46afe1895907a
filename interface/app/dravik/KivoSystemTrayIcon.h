#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

class ProductDefinition;

// The program's icon in the notification area for the whole run: a click pops up a menu of the
// program's and the interface's commands (20 ms after the mouse is released), a double click asks
// the listeners to open the mixer window.
class KivoSystemTrayIcon : public juce::SystemTrayIconComponent, private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void trayIconOpenMixer() = 0;
    };

    explicit KivoSystemTrayIcon(juce::ApplicationCommandManager& commands);
    ~KivoSystemTrayIcon() override;

    void addListener(Listener* listener) { listeners.addIfNotAlreadyThere(listener); }
    void removeListener(Listener* listener) { listeners.removeAllInstancesOf(listener); }

    // The model of the connected interface; null while none is connected.
    const ProductDefinition* product = nullptr;

    // The menu as it is shown now.
    juce::PopupMenu createMenu() const;
    // The menu's content for the given product (null: no interface).
    static juce::PopupMenu createMenu(juce::ApplicationCommandManager& commands, const ProductDefinition* product);

    const juce::Image& getIcon() const { return icon; }
    bool isMenuPending() const { return pendingAction == showMenuAction; }

    void paint(juce::Graphics&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

    // The icon's file, beside the program.
    static constexpr const char* iconFileName = "D-White-32x32.png";
    static constexpr int menuDelayMs = 20;

private:
    void timerCallback() override;
    void showMenu();
    void trayTick();
    void lookAgainUntilSettled(int width, int height);

    juce::ApplicationCommandManager& commands;
    juce::Image icon;
    int pendingAction = 0;
    // Steps the docking and looks at the window again while the tray sizes it.
    struct Ticker : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    };
    Ticker trayTicker;
    juce::Point<int> traySize; // the window's size as the tray made it, at the last look
    int trayChecksLeft = 0;
    int dockingStep = 2; // 0 waiting for the tray host, 1 hidden, 2 shown at its size
    static constexpr int maxTrayChecks = 30;
    static constexpr int trayCheckMs = 100;
    std::unique_ptr<juce::PopupMenu> menu;
    juce::Array<Listener*> listeners;

    static constexpr int showMenuAction = 3;

    JUCE_DECLARE_WEAK_REFERENCEABLE(KivoSystemTrayIcon)
};
