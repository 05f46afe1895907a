#pragma once

#include "CalvoraRemoteApplication.h"

#include <memory>

namespace gui
{
class ComponentConfiguration;
}

namespace vq
{
class MainMenu;
}

// The editor's one top-level window. Its construction is the last step of the start: the
// editor's look, the login (without a user the program quits and the window is never shown),
// the offer of a newer version, then the rack of units with the main menu, at the bounds the
// user left it at. Closing it quits the program.
class CalvoraRemoteApplication::MainWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* boundsSection = "main-flight-case";
    static constexpr int maximumHeight = 700;
    static constexpr int initialX = 50;
    static constexpr int initialY = 60;
    static constexpr int initialWidth = 318;

    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;

    // Offers a newer version when the product-update feed lists one, after waiting for the
    // feed at most until its check's time limit. Always false: the start never stops here.
    bool checkForSoftwareUpdate();

    // The window's content: the rack of units, which takes the size of its picture.
    static juce::Component* createRack();

    // Whether the login succeeded, so that the window got its content, menu and bounds.
    bool hasUser() const { return mainMenu != nullptr; }
    vq::MainMenu* getMainMenu() const { return mainMenu.get(); }
    // The rack inside the content's scaling component; null without a user.
    juce::Component* getRack() const;
    // The content's width over its height, as the window's corner keeps it.
    double getContentRatio() const { return contentRatio; }

private:
    std::unique_ptr<vq::MainMenu> mainMenu;
    std::unique_ptr<gui::ComponentConfiguration> storedBounds;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    double contentRatio = 1.0;
};
