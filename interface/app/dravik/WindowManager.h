#pragma once

#include "ConsoleWindow.h"
#include "KivoSystemTrayIcon.h"
#include "UpdateManager.h"
#include "mixer/DravikModernViews.h"
#include "system/SystemComponent.h"

#include "firmware/FirmwareUpdateDialogue.h"
#include "firmware/UpdateSourcePanels.h"

#include "UacLib/UsbDevices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class GenericDialogueWindow;
class OstridInterface;
class ProductDefinition;
class ProductFactory;

namespace UacLib
{
class UacTopology;
}

// The program's top-level controller: takes up the interface when it arrives, restores its
// settings, frees it when it leaves (and then ends the program), opens and closes the mixer
// window in the stored style, owns the tray icon, writes the state file, runs the firmware check,
// and is the first command target and the menu-bar model. Message thread only.
class WindowManager : public juce::MenuBarModel,
                      public juce::ApplicationCommandTarget,
                      public FirmwareUpdateDialogue::Listener,
                      public UacLib::UsbDevices::Listener,
                      public KivoSystemTrayIcon::Listener,
                      public ConsoleWindow::Listener,
                      public UpdateManager::Listener
{
public:
    // The command manager is the application's; it outlives this object.
    explicit WindowManager(juce::ApplicationCommandManager& commands);
    ~WindowManager() override;

    // What the application hands over after construction.
    void setPresetFile(const juce::String& path);
    void setClockCorrection(float correction) { clockCorrection = correction; }
    void setDeviceList(UacLib::UsbDevices* list) { devices = list; }
    // Whether the very first run (nothing stored yet) offers the mixer window; not when the
    // program was started only to end.
    void setOfferMixerOnFirstRun(bool offer) { offerMixerOnFirstRun = offer; }

    // Takes up the first connected device of a known product. When it will not open, the next of
    // the three tries follows half a second later from a timer and this returns false; a later
    // successful try goes on as an arrival does, the last failed one shows "Connection error".
    bool connectDevice();
    bool createInterface();
    void openConsoleWindow();
    // "Show Mixer": asks first when the device mixes on its own, then opens the mixer window.
    void showMixer() { showMixerCommand(); }
    void closeConsoleWindow();
    void saveState();
    void restoreState();
    void loadGuiType();
    void checkForUpdates();
    bool isFirmwareUpdateAvailable() const;
    void showFirmwareRequired();
    void addHelpItems(juce::PopupMenu& menu, juce::ApplicationCommandManager& commandManager);

    // FirmwareUpdateDialogue::Listener
    void firmwareDialogueClosed() override;
    void firmwareUpdateStarting() override;

    // UacLib::UsbDevices::Listener
    void deviceAdded(UacLib::UsbDevice* device) override;
    void deviceRemoved(UacLib::UsbDevice* device) override;
    // KivoSystemTrayIcon::Listener
    void trayIconOpenMixer() override { openConsoleWindow(); }
    // ConsoleWindow::Listener
    void consoleWindowCloseRequested() override { closeConsoleWindow(); }
    // UpdateManager::Listener
    void updateStatusChanged(int status) override;
    void setUpdateManager(UpdateManager* manager) { updateManager = manager; }

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    // juce::MenuBarModel
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int, int) override {}

    // What the views and tests look at.
    ConsoleWindow* getConsoleWindow() const { return mixerWindow.get(); }
    KivoSystemTrayIcon* getTrayIcon() const { return trayIcon.get(); }
    SystemWindow* getSystemWindow() const { return systemWindow.getComponent(); }
    const juce::XmlElement& getSystemSettings() const { return systemSettings; }
    OstridInterface* getInterface() const { return interface.get(); }
    const ProductDefinition* getProduct() const { return product; }
    UacLib::UsbDevice* getDevice() const { return device; }
    int getStyle() const { return style; }
    const juce::File& getPresetFile() const { return presetFile; }

    FirmwareUpdateDialogue* getFirmwareDialogue() const { return firmwareDialogue.get(); }
    UpdateSourceDialogueWindow* getSourceChooser() const { return sourceChooser.get(); }
    bool isFirmwareDownloadStarted() const { return firmwareDownloadStarted; }

    // How the source chooser runs: modal, returning the chosen path (empty when cancelled);
    // replaced by tests, which work the chooser's panel instead.
    std::function<juce::String(UpdateSourceDialogueWindow&)> runSourceChooser;
    // Told of every firmware dialogue made, before it shows; for tests.
    std::function<void(FirmwareUpdateDialogue&)> firmwareDialogueCreated;

    // How the program ends (the application's quit); replaced by tests.
    std::function<void()> quitProgram;
    // How messages are shown: modal unless told otherwise; replaced by tests. Returns 1 for OK.
    std::function<int(const juce::String& title, const juce::String& text, bool withCancel)> showMessage;

    // The manual, below the current working folder.
    static juce::File getManualFile();
    static juce::String getAboutText();

private:
    int message(const juce::String& title, const juce::String& text, bool withCancel = false);
    void showMixerCommand();
    void toggleSystemPanel();
    // Deletes the system window, which stores its position; it goes before the models it shows.
    void closeSystemWindow();
    void switchStyle(int newStyle);
    void showAbout();
    void writeClockCorrection();
    void freeInterface();
    // One try at opening the device being taken up (`opening`); after a failed try that leaves
    // tries over, the next is scheduled and false is returned.
    bool tryToOpen();
    void retryOpen();
    // What follows a successful connection on arrival: the interface, the stored window.
    void takeUpConnectedDevice();
    void finishFirmwareDialogue();
    bool isReleaseNewer(const juce::var& release) const;
    bool isFirmwareFlowActive() const { return firmwareDialogue != nullptr || sourceChooser != nullptr; }

    int style = 0;
    float clockCorrection = 0.0f;
    bool reopenMixerAfterFirmware = false;
    bool firmwareDownloadStarted = false;
    bool menuBarShown = false;
    bool offerMixerOnFirstRun = true;
    // The next mixer window is of the other style: a width stored for one style means nothing to
    // the other, whose window then fits its own content.
    bool styleSwitched = false;
    juce::ApplicationCommandManager& commandManager;
    UacLib::UsbDevices* devices = nullptr;
    UacLib::UsbDevice* device = nullptr;
    // The device being opened while tries are left, and the tries made; a new round (success,
    // giving up, unplugging) makes a scheduled try of an older round do nothing.
    UacLib::UsbDevice* opening = nullptr;
    int openTries = 0;
    int openRound = 0;
    bool arrivalPending = false;   // set by an arrival for the connection it starts
    bool takeUpWhenOpened = false; // the connection in progress came from an arrival
    const ProductDefinition* product = nullptr;
    std::unique_ptr<UacLib::UacTopology> topology;
    std::unique_ptr<OstridInterface> interface;
    std::unique_ptr<ConsoleWindow> mixerWindow;
    // Deleted by its own close button too: held weakly.
    juce::Component::SafePointer<SystemWindow> systemWindow;
    std::unique_ptr<KivoSystemTrayIcon> trayIcon;
    std::unique_ptr<UpdateSourceDialogueWindow> sourceChooser;
    std::unique_ptr<FirmwareUpdateDialogue> firmwareDialogue;
    // The modern sections and strips of every factory made here; it outlives them.
    DravikModernViews modernViews{&commandManager};
    std::unique_ptr<ProductFactory> factory;
    juce::XmlElement systemSettings{"system"};
    std::unique_ptr<juce::LookAndFeel> look;
    juce::File presetFile;
    UpdateManager* updateManager = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(WindowManager)
    JUCE_DECLARE_NON_COPYABLE(WindowManager)
};
