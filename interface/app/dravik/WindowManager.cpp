/*
 * Steers the program from the arrival of an interface to its removal. An arrival runs
 * connectDevice, which opens the device and parses its topology, then createInterface, which
 * builds the models and the factory and restores the settings, and then possibly the mixer window.
 * These objects depend on each other in that order, so they are taken down in reverse: windows,
 * factory, interface, topology. Commands from the tray, the menus and the keyboard arrive in
 * perform(). A firmware update breaks into this path: it drops the models and the device, and
 * flags carry the wish to reopen the mixer across the reboot.
 */
#include "WindowManager.h"

#include "CommandIds.h"
#include "MenuBuilding.h"
#include "views/GenericDialogueWindow.h"
#include "views/KivoLookAndFeel.h"
#include "views/KivoModernLookAndFeel.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoProduct/PresetStore.h"
#include "KivoProduct/ProductDictionary.h"
#include "KivoProduct/ProductFactory.h"
#include "KivoUpdate/ProductUpdateFeed.h"
#include "UacLib/UacTopology.h"
#include "UacLib/UsbDescriptor.h"

#include <cstdint>
#include <utility>

namespace
{
constexpr std::uint16_t partnerVendorId = 0x2708;
constexpr int openAttempts = 3;
constexpr int openRetryWaitMs = 500;
constexpr int internalClockId = 41;
constexpr std::uint8_t clockCorrectionSelector = 255;
constexpr int okWithControl = 2; // added to an OK result when Ctrl was held

void diag(const juce::String& line)
{
    juce::Logger::outputDebugString(line);
}

// Both numbers are compared as signed 16-bit values: 0x0412 is below 0x0500, and 0xffff counts as
// -1 and so is below 0.
bool isBelow(std::uint16_t release, int minimum)
{
    return static_cast<std::int16_t>(release) < static_cast<std::int16_t>(minimum);
}
} // namespace

WindowManager::WindowManager(juce::ApplicationCommandManager& commands) : commandManager(commands)
{
    // These three hooks can be replaced or cleared. The code that calls them checks for an empty
    // one first.
    quitProgram = [] { juce::JUCEApplicationBase::quit(); };
    runSourceChooser = [](UpdateSourceDialogueWindow& chooser) { return chooser.runModal(); };
    showMessage = [this](const juce::String& title, const juce::String& text, bool withCancel)
    {
        GenericDialogueWindow dialogue(title, text, style, 1);
        dialogue.showCancel = withCancel;
        const int result = dialogue.runModal(nullptr);
        // Callers see 0 for Cancel, 1 for OK and 1 + 2 = 3 for OK with Ctrl held. The modifiers
        // are read from the dialogue, so this must happen before it goes out of scope.
        return result == 1 && dialogue.okModifiers.isCtrlDown() ? result + okWithControl : result;
    };

    setApplicationCommandManagerToWatch(&commandManager);
    if (auto* application = juce::JUCEApplication::getInstance())
        commandManager.registerAllCommandsForTarget(application);
    commandManager.registerAllCommandsForTarget(this);
    // Command lookup starts here and goes on through getNextCommandTarget().
    commandManager.setFirstCommandTarget(this);

    trayIcon = std::make_unique<KivoSystemTrayIcon>(commandManager);
    trayIcon->addListener(this);
}

WindowManager::~WindowManager()
{
    if (devices != nullptr)
        devices->removeListener(this);
    if (updateManager != nullptr)
        updateManager->removeListener(this);
    // The command manager belongs to the application and outlives this object, so both links to it
    // are cut.
    setApplicationCommandManagerToWatch(nullptr);
    if (commandManager.getFirstCommandTarget(0) == this)
        commandManager.setFirstCommandTarget(nullptr);
    // A firmware run still there is stopped before the device goes.
    firmwareDialogue.reset();
    sourceChooser.reset();
    // The state is written while the models still hold the device's values (the system window
    // first stores its position); then the device is closed and everything built on it goes.
    closeSystemWindow();
    saveState();
    // After firmwareUpdateStarting the device is null, and already closed.
    if (device != nullptr)
        (*device)->close();
    closeSystemWindow();
    mixerWindow.reset();
    trayIcon.reset();
    factory.reset();
    interface.reset();
    topology.reset();
    if (look != nullptr)
    {
        // The framework keeps a plain pointer to the default look, so it is taken back before the
        // look is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        look.reset();
    }
}

void WindowManager::setPresetFile(const juce::String& path)
{
    if (path.isEmpty())
        return;
    // A relative path is taken from the working directory; an absolute one stands as it is.
    presetFile = juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

// Without a message hook the result is 0, the same as Cancel, so a question asked this way is not
// taken as agreed.
int WindowManager::message(const juce::String& title, const juce::String& text, bool withCancel)
{
    diag("Message \"" + title + "\": " + text);
    return showMessage != nullptr ? showMessage(title, text, withCancel) : 0;
}

void WindowManager::deviceAdded(UacLib::UsbDevice*)
{
    // During the firmware flow the interface leaves and comes back: the flow takes it up itself.
    if (device != nullptr || opening != nullptr || isFirmwareFlowActive())
        return;
    // connectDevice takes this flag and clears it. If the first open fails, the flag lives on as
    // takeUpWhenOpened and retryOpen does the rest.
    arrivalPending = true;
    if (connectDevice())
        takeUpConnectedDevice();
}

// Decides what follows a successful open. A stored "window-open" of 1 opens the mixer without
// asking, and a first run or a finished firmware update goes through the question of
// showMixerCommand. In other cases the program stays in the tray with its models built.
void WindowManager::takeUpConnectedDevice()
{
    // The stored view state counts only when no preset file stands in for the stored state.
    std::unique_ptr<juce::XmlElement> gui;
    const bool fromState = !presetFile.existsAsFile() && product != nullptr;
    if (fromState)
        gui = PresetStore::readStateGuiSettings(*product);
    // On the very first run nothing is stored yet: the mixer is offered, so that a new user sees it.
    const bool firstRun = offerMixerOnFirstRun && fromState && gui == nullptr;
    if (!createInterface())
        return;
    if (gui != nullptr && gui->getIntAttribute("window-open") != 0 && !reopenMixerAfterFirmware)
        openConsoleWindow();
    else if (firstRun || reopenMixerAfterFirmware)
        // After a firmware update the interface starts in its own mixing mode: asked again.
        showMixerCommand(); // asks before the software mixer takes over from the device's own mixing
}

// Picks the first definition, in dictionary order, that has a device present, and of those devices
// the first. False can mean failure or that a further try is pending, in which case opening is
// still set.
bool WindowManager::connectDevice()
{
    // Only an arrival goes on to the interface and the stored window once the device is open; the
    // firmware flow's reconnection leaves that to the arrival after the reboot.
    const bool fromArrival = std::exchange(arrivalPending, false);
    if (devices == nullptr)
        return false;
    juce::Array<UacLib::UsbDevice*> found;
    const ProductDefinition* definition = nullptr;
    for (auto* candidate : ProductDictionary::getInstance().getDefinitions())
    {
        found = devices->getDevices(candidate->getVendorId(), candidate->getProductId());
        if (!found.isEmpty())
        {
            definition = candidate;
            break;
        }
    }
    if (definition == nullptr)
        return false;
    product = definition;
    trayIcon->product = definition;
    auto* candidate = found.getFirst();

    const auto descriptor = (*candidate)->getConfigurationDescriptor(0);
    if (descriptor == nullptr)
        return false;
    // This first look lets vendor 0x2708 through without an audio interface. Once the device is
    // open, tryToOpen reads the descriptor again and requires one of every vendor.
    if ((*candidate)->getVendorId() != partnerVendorId && !descriptor->hasAudioInterface())
        return false;

    opening = candidate;
    openTries = 0;
    takeUpWhenOpened = fromArrival;
    return tryToOpen();
}

// Makes one try to open the device held in opening. It returns true only when the device is open
// and its topology parsed; a false with opening still set means that a timer will call retryOpen.
bool WindowManager::tryToOpen()
{
    auto* candidate = opening;
    const bool opened = (*candidate)->open() == 0;
    // With three attempts the tries come at about 0, 500 and 1000 ms. The third failure makes
    // openTries 3, so it falls through to the message.
    if (!opened && ++openTries < openAttempts)
    {
        // The next try comes from a timer: the tray and the windows go on answering meanwhile.
        juce::Timer::callAfterDelay(openRetryWaitMs,
                                    [weak = juce::WeakReference<WindowManager>(this), round = openRound]
                                    {
                                        // The round number drops a stale timer. If the device is
                                        // unplugged during the wait and plugged in again, opening
                                        // is set once more, but openRound has moved on and the old
                                        // call does nothing.
                                        if (weak != nullptr && weak->openRound == round && weak->opening != nullptr)
                                            weak->retryOpen();
                                    });
        return false;
    }
    // The attempt is over, whatever its result: clearing opening and counting the round up lets
    // deviceAdded accept a new arrival and disarms any timer still waiting.
    opening = nullptr;
    ++openRound;
    // The descriptor is read afresh from the open device, as the one seen before opening may
    // differ.
    const auto reread = opened ? (*candidate)->getConfigurationDescriptor(0) : nullptr;
    if (reread == nullptr || !reread->hasAudioInterface())
    {
        if (opened)
            (*candidate)->close();
        message("Connection error", "Cannot connect, please powercycle your Ostrid audio interface.");
        return false;
    }

    // Whatever was built on an earlier tree goes before the tree is replaced.
    closeSystemWindow();
    mixerWindow.reset();
    factory.reset();
    interface.reset();
    device = candidate;
    topology = std::make_unique<UacLib::UacTopology>(device);
    topology->parse();
    // Needs product and device, both set by now, and must come before a window is built, because
    // windows take their style and look from it.
    loadGuiType();
    diag("Connected to " + (*device)->getProductText() + " release " + (*device)->getVersionText());
    return true;
}

// Builds the models and the factory on the open device. False means nothing was built: either a
// part is missing, or the device's release is below the product's minimum, in which case the user
// is told and led into the firmware check.
bool WindowManager::createInterface()
{
    if (device == nullptr || product == nullptr || topology == nullptr)
        return false;
    if (isBelow((*device)->getReleaseNumber(), product->getMinimumDeviceRelease()))
    {
        showFirmwareRequired();
        checkForUpdates();
        return false;
    }
    // The old factory was made from the old interface, so it goes before that one is replaced.
    factory.reset();
    interface = std::make_unique<OstridInterface>(*topology, *product, &commandManager);
    factory.reset(product->createFactory(*interface));
    if (factory != nullptr)
        factory->setModernViewMaker(&modernViews);
    if (product->restoresStateOnConnect())
    {
        restoreState();
        // Comes after the restored settings, so that they are in place before the correction is
        // written.
        writeClockCorrection();
    }
    commandManager.commandStatusChanged();
    diag("Interface created");
    return true;
}

// Writes a pending correction to the clock source with id 41, once. Zero means none is pending.
void WindowManager::writeClockCorrection()
{
    if (clockCorrection == 0.0f || topology == nullptr)
        return;
    for (int i = 0; i < topology->getNumClockSources(); ++i)
        if (auto* clock = topology->getClockSource(i); clock != nullptr && clock->getId() == internalClockId)
        {
            const float value = clockCorrection;
            const int status = clock->setControl(clockCorrectionSelector, 0, &value, sizeof value);
            diag("Clock correction " + juce::String(value) + (status == 0 ? " written" : " refused by the device"));
        }
    // Cleared even when the device refused it or has no such clock, so a later reconnection does
    // not write it again. With no topology yet, the early return keeps it pending.
    clockCorrection = 0.0f;
}

// Looks for settings in a fixed order: a preset file that exists, then the stored state, then the
// factory's defaults. Defaults are applied only when there is no preset file and no stored state.
void WindowManager::restoreState()
{
    if (interface == nullptr || product == nullptr)
        return;
    std::unique_ptr<juce::XmlElement> settings;
    if (presetFile.existsAsFile())
    {
        settings = PresetStore::readDeviceElementFromFile(presetFile, *product);
        if (settings == nullptr)
        {
            // A preset that cannot be read changes nothing: no defaults over the device's state.
            message("Preset not loaded", "The preset file " + presetFile.getFullPathName() +
                                             " holds no settings of this model that can be read. The interface "
                                             "keeps its settings.");
            return;
        }
    }
    else
        settings = PresetStore::readStateDeviceSettings(*product);
    if (factory == nullptr)
        return;
    if (settings != nullptr)
    {
        if (auto deserialiser = factory->createSettingsDeserialiser())
            deserialiser->deserialise(*settings);
        diag("Settings restored");
    }
    else if (auto defaults = factory->createDefaults())
    {
        defaults->apply();
        diag("Defaults applied");
    }
}

// Settles the style, 0 for classic and 1 for modern, and installs the look that goes with it. The
// stored "gui-type" comes first, then the default of the definition that matches the device. A
// style the product does not support gives way to the product's own default: a stored "modern" on
// a classic-only product becomes that default.
void WindowManager::loadGuiType()
{
    int resolved = style;
    if (product != nullptr)
    {
        const auto* forDevice =
            device != nullptr ? ProductDictionary::getInstance().findDefinitionForDevice(*device) : nullptr;
        const int fallback = (forDevice != nullptr ? forDevice : product)->getDefaultGuiType();
        const auto gui = PresetStore::readStateGuiSettings(*product);
        const auto type = gui != nullptr ? gui->getStringAttribute("gui-type") : juce::String();
        resolved = type == "classic" ? 0 : type == "modern" ? 1 : fallback;
        if (!product->isGuiTypeSupported(resolved))
            resolved = product->getDefaultGuiType();
    }
    // The look is missing on the first call, so it is made then even if the style is unchanged.
    if (resolved != style || look == nullptr)
    {
        style = resolved;
        std::unique_ptr<juce::LookAndFeel> newLook;
        if (style == 1)
            newLook = std::make_unique<KivoModernLookAndFeel>();
        else
            newLook = std::make_unique<KivoLookAndFeel>();
        // The new look becomes the default before the old one is destroyed by the assignment
        // below; otherwise the framework would briefly point at a deleted object.
        juce::LookAndFeel::setDefaultLookAndFeel(newLook.get());
        look = std::move(newLook);
    }
}

// Opens the mixer if everything it needs is there, and otherwise returns without a window. It does
// not change the mixing mode: with the monitor mix in hardware mode nothing opens, and
// showMixerCommand is the way that switches it first.
void WindowManager::openConsoleWindow()
{
    if (device == nullptr || product == nullptr || isFirmwareFlowActive())
        return;
    if (isBelow((*device)->getReleaseNumber(), product->getMinimumDeviceRelease()))
    {
        showFirmwareRequired();
        // Invoked asynchronously, so the check with its dialogues starts after this call has
        // returned.
        commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(CommandIds::checkForUpdates), true);
        return;
    }
    if (mixerWindow != nullptr || interface == nullptr)
        return;
    loadGuiType();
    if (!interface->isSoftwareMixerMode())
    {
        diag("The interface's monitor mix is in hardware mode: the mixer window stays closed");
        return;
    }
    menuItemsChanged();
    if (factory == nullptr)
    {
        diag("Device Factory not present");
        return;
    }
    // Cleared only here, past the early returns, so a wish to reopen survives an attempt that
    // could not open the window.
    reopenMixerAfterFirmware = false;
    mixerWindow = std::make_unique<ConsoleWindow>(*interface, *factory, this, style, &commandManager);
    // Without a stored view state the content's defaults apply (an empty "gui" element).
    const auto gui = PresetStore::readStateGuiSettings(*product);
    juce::XmlElement view = gui != nullptr ? *gui : juce::XmlElement("gui");
    // The stored width belongs to the other style's content, so the new content starts at its own
    // width.
    if (styleSwitched)
        view.removeAttribute("window-width");
    styleSwitched = false;
    mixerWindow->getWindowContent()->restoreGuiState(view);
    // The system window's settings travel as a child of "gui". They are kept in systemSettings
    // even while that window is closed, and saveState writes them back.
    if (gui != nullptr)
        if (auto* system = gui->getChildByName(systemSettings.getTagName()))
            systemSettings = *system;
    mixerWindow->addListener(this);
    mixerWindow->addKeyListener(commandManager.getKeyMappings());
    mixerWindow->show();
    commandManager.commandStatusChanged();
    diag("Mixer window opened");
}

// The system window goes first because it works on systemSettings, which saveState copies.
void WindowManager::closeConsoleWindow()
{
    closeSystemWindow();
    if (mixerWindow == nullptr)
        return;
    // Saved while the window still exists, since its view state comes from it. This writes
    // "window-open" as 1; a later save without a window, such as the one at program end, turns it
    // to 0.
    saveState();
    mixerWindow.reset();
    commandManager.commandStatusChanged();
    diag("Mixer window closed");
}

// Writes the device's settings and the view state together. It does nothing without models, so
// after firmwareUpdateStarting has dropped them the stored state is left as it was.
void WindowManager::saveState()
{
    if (interface == nullptr || factory == nullptr || product == nullptr)
        return;
    juce::XmlElement deviceSettings("device");
    if (auto serialiser = factory->createSettingsSerialiser())
        serialiser->serialise(deviceSettings);
    std::unique_ptr<juce::XmlElement> gui;
    if (mixerWindow != nullptr)
    {
        gui = mixerWindow->getState();
        // The element tree takes ownership of the copy, hence the bare new.
        gui->addChildElement(new juce::XmlElement(systemSettings));
        gui->setAttribute("window-open", 1);
    }
    else if ((gui = PresetStore::readStateGuiSettings(*product)) != nullptr)
        gui->setAttribute("window-open", 0);
    if (PresetStore::saveState(&deviceSettings, gui.get(), *product))
        diag("State saved to " + PresetStore::getStateFile(*product).getFullPathName());
    else
        diag("The state file " + PresetStore::getStateFile(*product).getFullPathName() + " could not be written");
}

// Runs from the timer set in tryToOpen and finishes what the first caller could not.
// takeUpWhenOpened tells an arrival, which goes on to the models, from the reconnection after a
// firmware run, which does not.
void WindowManager::retryOpen()
{
    if (!tryToOpen())
        return;
    if (takeUpWhenOpened)
        takeUpConnectedDevice();
    menuItemsChanged();
    commandManager.commandStatusChanged();
}

void WindowManager::deviceRemoved(UacLib::UsbDevice* leaving)
{
    if (leaving != nullptr && leaving == opening)
    {
        // Unplugged between two tries: the pending try is dropped.
        opening = nullptr;
        ++openRound;
        return;
    }
    if (leaving == nullptr || leaving != device)
        return;
    // closeConsoleWindow saves only when a window is open; this call covers the case without one.
    // Both must run before the models go.
    saveState();
    closeConsoleWindow();
    factory.reset();
    interface.reset();
    topology.reset();
    device = nullptr;
    menuItemsChanged();
    commandManager.commandStatusChanged();
    trayIcon->product = nullptr;
    diag("Interface removed");
    // The program ends together with its interface, except while a firmware download is running or
    // the mixer is still waiting to be reopened after one.
    if (!firmwareDownloadStarted && !reopenMixerAfterFirmware && quitProgram != nullptr)
        quitProgram();
}

bool WindowManager::isFirmwareUpdateAvailable() const
{
    if (device == nullptr || product == nullptr)
        return false;
    return isReleaseNewer(findLatestRelease(product->getName(), product->getFirmwareComponentName()));
}

bool WindowManager::isReleaseNewer(const juce::var& release) const
{
    if (device == nullptr)
        return false;
    // Without a number (no release, the feed unreadable) an update is offered: the file option
    // stays.
    const auto latest = getReleaseDeviceNumber(release);
    // A device at 0x0400 with 0x0402 in the feed is offered the update, and one at 0x0402 is not.
    // A missing number counts as -1 whether it arrives as -1 or as 65535.
    return static_cast<std::int16_t>(latest) == -1 || isBelow((*device)->getReleaseNumber(), latest);
}

// Leads from the comparison through the source chooser to the firmware dialogue. The message boxes
// and the chooser can stay up for long, so device is tested again after them before it is used.
void WindowManager::checkForUpdates()
{
    if (isFirmwareFlowActive() || device == nullptr || product == nullptr)
        return;
    // One read of the feed serves the whole check: the comparison, the chooser's version label
    // and its download.
    const auto release = findLatestRelease(product->getName(), product->getFirmwareComponentName());
    if (!isReleaseNewer(release))
    {
        const int result = message("Firmware is up to date", "Your firmware is already up to date.");
        // A plain OK (1) ends the check. OK with Ctrl held (3) goes on to the chooser, so current
        // firmware can be installed again.
        if (result != 1 + okWithControl)
            return;
    }
    if (device == nullptr)
        return;

    // Noted before the window goes. The old value is kept as well, so a second check does not
    // forget a mixer closed by the first.
    reopenMixerAfterFirmware = reopenMixerAfterFirmware || mixerWindow != nullptr;
    closeSystemWindow();
    mixerWindow.reset();
    commandManager.commandStatusChanged();

    sourceChooser = std::make_unique<UpdateSourceDialogueWindow>(product->getName(),
                                                                 product->getFirmwareComponentName(), style, release);
    const auto path = runSourceChooser != nullptr ? runSourceChooser(*sourceChooser) : juce::String();
    // The update panel says what it installs: the release's version when it came from the web,
    // otherwise the chosen file's name.
    auto* sourcePanel = sourceChooser->getPanel();
    const bool fromWeb = sourcePanel != nullptr && sourcePanel->getWebOption().getToggleState();
    const auto version = release.isObject() ? release["version"].toString().trim() : juce::String();
    // A web release with version "4.1" shows "4.1"; a file chosen from disk shows its name, as
    // does a web release without a version.
    const auto newFirmware = fromWeb && version.isNotEmpty() ? version : juce::File(path).getFileName();
    sourceChooser.reset();
    if (path.isNotEmpty())
        message("Warning", "Please Quit any applications currently using the interface.");
    // The interface may have left while the boxes were up.
    if (path.isEmpty() || device == nullptr)
    {
        diag(path.isEmpty() ? "No firmware chosen" : "The interface left before the firmware update");
        if (reopenMixerAfterFirmware)
            commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(CommandIds::showMixer), true);
        return;
    }
    diag("Firmware chosen: " + path);
    firmwareDialogue =
        std::make_unique<FirmwareUpdateDialogue>(path, device, style, product->revertsToFactoryImage(), devices);
    firmwareDialogue->addListener(this);
    // The version text is read while the device is still held; firmwareUpdateStarting sets device
    // to null.
    if (auto* panel = firmwareDialogue->getPanel())
        panel->showFirmware(newFirmware, (*device)->getVersionText());
    if (firmwareDialogueCreated != nullptr)
        firmwareDialogueCreated(*firmwareDialogue);
    firmwareDialogue->centreWithSize(firmwareDialogue->getWidth(), firmwareDialogue->getHeight());
    firmwareDialogue->setVisible(true);
    firmwareDialogue->toFront(true);
}

void WindowManager::firmwareUpdateStarting()
{
    // The run needs the device to itself: the models go and the device is closed.
    closeSystemWindow();
    mixerWindow.reset();
    factory.reset();
    interface.reset();
    // The device is let go of for good: it may leave and come back as a new entry, and it is
    // closed only once.
    topology.reset();
    if (device != nullptr)
        (*device)->close();
    device = nullptr;
    // Tells finishFirmwareDialogue that a run really began and that the models are gone, so it
    // must reconnect rather than just show the mixer again.
    firmwareDownloadStarted = true;
    menuItemsChanged();
    commandManager.commandStatusChanged();
    diag("Firmware update starting");
}

void WindowManager::firmwareDialogueClosed()
{
    // Called from inside the dialogue's own button handling: it goes once that has returned.
    juce::WeakReference<WindowManager> self(this);
    // The weak reference covers the case that the manager is destroyed before the queued call
    // runs.
    juce::MessageManager::callAsync(
        [self]
        {
            if (auto* manager = self.get())
                manager->finishFirmwareDialogue();
        });
}

void WindowManager::finishFirmwareDialogue()
{
    // A second close notice queued for the same dialogue finds nothing left to do.
    if (firmwareDialogue == nullptr)
        return;
    // The phase is read first, as it goes with the dialogue.
    const bool completed = firmwareDialogue->getPhase() == FirmwareUpdateDialogue::complete;
    firmwareDialogue.reset();
    // The dialogue was closed before a run began: device and models are still in place, and only
    // the mixer window may have to come back.
    if (!firmwareDownloadStarted)
    {
        if (reopenMixerAfterFirmware)
            commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(CommandIds::showMixer), true);
        return;
    }
    firmwareDownloadStarted = false;
    const auto name = product != nullptr ? product->getDisplayName() : juce::String("interface");
    if (completed)
        message("Firmware Update Complete", "Please reboot your " + name + " to apply the firmware update.");
    else
        message("Firmware Update Failed",
                "The firmware update did not complete. Please reboot your " + name + " and try again.");
    // The interface is taken up again (in the in-place case it stayed listed, closed); the models
    // are built, and the mixer reopened when it was open, when it arrives after the reboot.
    if (device != nullptr)
    {
        topology.reset();
        device = nullptr;
    }
    // arrivalPending is not set on this path, so this only opens the device. The models follow
    // when deviceRemoved has cleared it and deviceAdded sees it return.
    connectDevice();
    menuItemsChanged();
    commandManager.commandStatusChanged();
}

void WindowManager::showFirmwareRequired()
{
    if (product == nullptr)
        return;
    message("Firmware Update Required",
            "Your " + product->getDisplayName() +
                " requires a firmware update to operate correctly with this application. Click 'OK' to continue.");
}

// Status 1 is only put back to idle; another status starts a check.
void WindowManager::updateStatusChanged(int status)
{
    if (updateManager == nullptr)
        return;
    if (status == 1)
        updateManager->setStatus(0);
    else
        checkForUpdates();
    // One report is enough: after it this object no longer listens.
    updateManager->removeListener(this);
}

juce::File WindowManager::getManualFile()
{
    // Looked for under the working directory, so the result depends on where the program was
    // started.
    return juce::File(juce::File::getCurrentWorkingDirectory().getFullPathName() + "/Documentation/Kivo3-Manual.pdf");
}

juce::String WindowManager::getAboutText()
{
    const auto year = juce::Time::getCurrentTime().getYear();
    return "Dravik\nVersion 4.0.9\n\nCopyright (c) 2019-" + juce::String(year) + " Ostrid Ltd. All rights reserved.";
}

void WindowManager::showAbout()
{
    message("About Dravik", getAboutText());
}

// Commands and menus.

juce::ApplicationCommandTarget* WindowManager::getNextCommandTarget()
{
    // Commands not handled here go on to the target the factory names for the open content.
    // Without a mixer window they go straight to the interface, and with no interface either the
    // chain ends.
    if (mixerWindow != nullptr && factory != nullptr && mixerWindow->getWindowContent() != nullptr)
        return factory->getCommandTarget(*mixerWindow->getWindowContent());
    return interface.get();
}

void WindowManager::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    for (const juce::CommandID id :
         {CommandIds::open, CommandIds::save, CommandIds::close, CommandIds::quit, CommandIds::checkForUpdates,
          CommandIds::showMixer, CommandIds::about, CommandIds::showSystemPanel, CommandIds::classicStyle,
          CommandIds::modernStyle, CommandIds::saveStateAndClose, CommandIds::restoreState})
        commands.add(id);
    // Registered only if the file is there at this moment. Otherwise MenuBuilding::addCommand
    // leaves the item out of the menus.
    if (getManualFile().existsAsFile())
        commands.add(CommandIds::openManual);
    commands.add(CommandIds::visitKnowledgeBase);
}

// Describes a command as things stand now. Active and ticked states are worked out from the
// window, device and style, so code that changes one of these calls commandStatusChanged
// afterwards.
void WindowManager::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const bool windowOpen = mixerWindow != nullptr;
    auto* content = windowOpen ? mixerWindow->getWindowContent() : nullptr;
    const auto set = [&](const char* name, const char* description)
    { result.setInfo(name, description, "General", 0); };
    switch (id)
    {
        case CommandIds::open:
            set("Open", "Open an Kivo3 configuration.");
            result.addDefaultKeypress('o', juce::ModifierKeys::ctrlModifier);
            result.setActive(windowOpen);
            break;
        case CommandIds::close:
            set("Close", "Close the mixer window.");
            result.addDefaultKeypress('w', juce::ModifierKeys::ctrlModifier);
            result.setActive(windowOpen);
            break;
        case CommandIds::quit:
            set("Quit", "Quit.");
            result.addDefaultKeypress('q', juce::ModifierKeys::ctrlModifier);
            break;
        case CommandIds::save:
            set("Save", "Save the current configuration.");
            result.addDefaultKeypress('s', juce::ModifierKeys::ctrlModifier);
            result.setActive(windowOpen);
            break;
        case CommandIds::showSystemPanel:
            set("Show System Panel", "Show system panel.");
            result.addDefaultKeypress('4', juce::ModifierKeys::ctrlModifier);
            // The panel may be a separate window or part of the content, and either one ticks the
            // item.
            result.setTicked(systemWindow != nullptr ||
                             (content != nullptr && content->isPanelVisible(WindowContent::systemPanel)));
            break;
        case CommandIds::showMixer:
            set("Show Mixer", "Open the Mixer Window.");
            result.setActive(device != nullptr && product != nullptr && product->restoresStateOnConnect() &&
                             !windowOpen);
            break;
        case CommandIds::checkForUpdates:
            set("Check for Updates", "Checks for Software and Firmware updates.");
            result.setActive(device != nullptr);
            break;
        case CommandIds::openManual:
            set("Open Manual", "Open the Dravik Manual.");
            result.setActive(device != nullptr);
            break;
        case CommandIds::visitKnowledgeBase:
            set("Visit Dravik Knowledge Base", "Visit Dravik Knowledge Base.");
            break;
        case CommandIds::about:
            set("About Dravik", "About the Dravik Application.");
            break;
        case CommandIds::classicStyle:
            set("Classic", "Classic User Interface");
            result.setTicked(style == 0);
            break;
        case CommandIds::modernStyle:
            set("Modern", "Modern User Interface");
            result.setTicked(style == 1);
            break;
        case CommandIds::saveStateAndClose:
            set("Save state and close", "Save state and close");
            break;
        case CommandIds::restoreState:
            set("Restore state", "Restore previous state");
            break;
        default:
            break;
    }
}

// True means the command was taken, even if there was nothing to act on, and it then goes no
// further. False for an unknown id passes it to the next target.
bool WindowManager::perform(const InvocationInfo& info)
{
    auto* content = mixerWindow != nullptr ? dynamic_cast<WindowContent*>(mixerWindow->getContentComponent()) : nullptr;
    switch (info.commandID)
    {
        case CommandIds::open:
            if (content != nullptr)
                content->openPresetManager();
            return true;
        case CommandIds::save:
            if (content != nullptr)
                content->openSavePresetDialogue();
            return true;
        case CommandIds::close:
            closeConsoleWindow();
            return true;
        case CommandIds::quit:
            if (quitProgram != nullptr)
                quitProgram();
            return true;
        case CommandIds::showSystemPanel:
            toggleSystemPanel();
            return true;
        case CommandIds::showMixer:
            showMixerCommand();
            return true;
        case CommandIds::checkForUpdates:
            this->checkForUpdates();
            return true;
        case CommandIds::openManual:
            getManualFile().startAsProcess();
            return true;
        case CommandIds::visitKnowledgeBase:
            if (product != nullptr)
                product->getSupportUrl().launchInDefaultBrowser();
            return true;
        case CommandIds::about:
            showAbout();
            return true;
        case CommandIds::classicStyle:
            switchStyle(0);
            return true;
        case CommandIds::modernStyle:
            switchStyle(1);
            return true;
        case CommandIds::saveStateAndClose:
            // Needed for the case without a mixer window, where closeConsoleWindow returns before
            // it saves.
            saveState();
            closeConsoleWindow();
            return true;
        case CommandIds::restoreState:
            this->restoreState();
            return true;
        default:
            return false;
    }
}

// The content is asked first. If it accepts the change, as a content with a system section does,
// that is all; the modern content refuses, and then a separate window is opened or closed.
void WindowManager::toggleSystemPanel()
{
    if (mixerWindow == nullptr)
        return;
    auto* content = mixerWindow->getWindowContent();
    const bool shown = content->isPanelVisible(WindowContent::systemPanel);
    if (content->setPanelVisible(WindowContent::systemPanel, !shown))
        return;
    // Contents without a system section of their own show it in a window of its own.
    if (systemWindow != nullptr)
    {
        closeSystemWindow();
        return;
    }
    if (interface == nullptr || interface->getSystemModel() == nullptr || interface->getMixerModel() == nullptr)
        return;
    auto* window = new SystemWindow(*interface, &systemSettings);
    juce::WeakReference<WindowManager> self(this);
    // The window may outlive the call that made it, so its callback holds the manager weakly.
    window->onClosed = [self]
    {
        if (self != nullptr)
            self->commandManager.commandStatusChanged();
    };
    systemWindow = window;
    window->setVisible(true);
    commandManager.commandStatusChanged();
    diag("System panel opened");
}

void WindowManager::closeSystemWindow()
{
    if (systemWindow == nullptr)
        return;
    // Deleted by hand because systemWindow only watches the window and does not own it.
    delete systemWindow.getComponent();
    systemWindow = nullptr;
    commandManager.commandStatusChanged();
}

// Asks before the software mixer replaces the device's own monitor mix. Cancel leaves both the
// mode and the window as they are.
void WindowManager::showMixerCommand()
{
    if (interface != nullptr && !interface->isSoftwareMixerMode())
    {
        if (message("Warning",
                    "The software mixer will load your previous settings which will override the value of the "
                    "monitor mix knob, do you wish to continue?",
                    true) == 0)
            return;
        if (auto* mixer = interface->getMixerModel())
            if (auto* monitor = mixer->getMonitorController())
                monitor->setMonitorMixMode(0, false);
    }
    openConsoleWindow();
}

// The new style reaches the new window through the stored state. setStyle marks the old window,
// closing it saves that mark as "gui-type", and openConsoleWindow reads it back in loadGuiType.
// For a change from classic to modern, "modern" is written, read as 1, and the modern look is
// installed.
void WindowManager::switchStyle(int newStyle)
{
    if (mixerWindow == nullptr)
        return;
    const bool changes = mixerWindow->getStyle() != newStyle;
    mixerWindow->setStyle(newStyle);
    closeConsoleWindow();
    // Set after the old window was saved and cleared again below, so that an open that returned
    // early does not make a later one drop its stored width.
    styleSwitched = changes;
    openConsoleWindow();
    styleSwitched = false;
}

void WindowManager::addHelpItems(juce::PopupMenu& menu, juce::ApplicationCommandManager& commands)
{
    using namespace MenuBuilding;
    addCommand(menu, commands, CommandIds::openManual);
    addCommand(menu, commands, CommandIds::visitKnowledgeBase);
    addSeparator(menu);
    addCommand(menu, commands, CommandIds::checkForUpdates);
    addSeparator(menu);
    addCommand(menu, commands, CommandIds::about);
}

juce::StringArray WindowManager::getMenuBarNames()
{
    // Being asked for the names is the sign that a menu bar is in use. From then on the help items
    // sit in their own menu instead of at the end of "Setup".
    menuBarShown = true;
    return {"File", "View", "Setup", "Help"};
}

juce::PopupMenu WindowManager::getMenuForIndex(int index, const juce::String&)
{
    using namespace MenuBuilding;
    juce::PopupMenu menu;
    // The index follows the order of getMenuBarNames: 0 is "File" and 3 is "Help".
    switch (index)
    {
        case 0:
            addCommand(menu, commandManager, CommandIds::open);
            addCommand(menu, commandManager, CommandIds::save);
            addSeparator(menu);
            addCommand(menu, commandManager, CommandIds::close);
            addSeparator(menu);
            addCommand(menu, commandManager, juce::StandardApplicationCommandIDs::quit);
            break;
        case 1:
        {
            // This class does not register these three commands, so they appear only when another
            // target has.
            addCommand(menu, commandManager, CommandIds::showAnalogueInputs);
            addCommand(menu, commandManager, CommandIds::showDigitalInputs);
            addCommand(menu, commandManager, CommandIds::showDawReturns);
            addSeparator(menu);
            addCommand(menu, commandManager, CommandIds::showSystemPanel);
            if (product != nullptr)
            {
                juce::PopupMenu styles;
                if (product->isGuiTypeSupported(0))
                    addCommand(styles, commandManager, CommandIds::classicStyle);
                if (product->isGuiTypeSupported(1))
                    addCommand(styles, commandManager, CommandIds::modernStyle);
                // A choice is offered only when both styles are there; with one, the sub-menu and
                // its separator are left out.
                if (styles.getNumItems() == 2)
                {
                    addSeparator(menu);
                    menu.addSubMenu("User Interface Style", styles);
                }
            }
            break;
        }
        case 2:
            menu.addSubMenu("Set ASIO Buffer Size", bufferSizeMenu(commandManager, OstridInterface::bufferSize8192));
            addSeparator(menu);
            menu.addSubMenu("Set Sample Rate", sampleRateMenu(commandManager));
            if (menuBarShown)
            {
                if (product != nullptr && product->hasStandaloneStateCommand())
                    addCommand(menu, commandManager, OstridInterface::storeStandaloneState);
            }
            else
                addHelpItems(menu, commandManager);
            break;
        case 3:
            if (menuBarShown)
                addHelpItems(menu, commandManager);
            break;
        default:
            break;
    }
    return menu;
}
