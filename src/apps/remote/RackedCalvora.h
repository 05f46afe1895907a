#pragma once

#include "CalvoraWindow.h"

#include "calvora/Calvora.h"
#include "common/Subject.h"
#include "ecosystem/UserStatusChangedEvent.h"
#include "gui/BackgroundImage.h"
#include "remote/UnitSession.h"
#include "usb/USBDeviceDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace model
{
class ParameterSetModel;
}
namespace remote
{
class FactoryResetCommand;
class SessionInitializationCommand;
} // namespace remote

namespace vq
{
// One connected unit in the rack: the picture of the unit's front, which the user clicks to
// open the unit. It owns the unit's session and the unit object over its own USB channel. On
// opening it asks for a logged-in user, connects the unit (the session initialisation on the
// rack's model, with its progress window), installs the factory content on a unit that holds
// none, and opens the unit window, which it then shows and hides on every click. A login
// change or the unit coming back from a reboot closes the window; the next opening starts
// afresh. Message thread only.
class RackedCalvora : public juce::Component
{
public:
    static constexpr const char* pictureFolder = "ui/default/main-flightcase/";
    // Shown for a unit that answered but cannot be worked with.
    static constexpr const char* errorPicture = "ui/default/main-flightcase/critical_error.png";
    // A unit coming back with this firmware keeps its window (the firmware that reboots it
    // in the middle of its own operations).
    static constexpr int windowKeepingFirmware = 32900;
    // The title of the connection's progress window.
    static constexpr const char* connectionTitle = "Connecting to Calvora";
    // Firmware numbers (major * 10000 + minor * 100 + patch): the least the editor works with,
    // for the two older unit types and for the others, and the first of generation 4.
    static constexpr int olderTypesMinimumFirmware = 31600;
    static constexpr int minimumFirmware = 40300;
    static constexpr int firstGeneration4Firmware = 40300;
    // What the unit's identification code tells runs on it.
    static constexpr int applicationCode = 2;
    static constexpr int dspBootLoaderCode = 3;

    // The least firmware number the editor works with for a unit type.
    static int minimumFirmwareFor(int unitType);

    // The resource path of the unit's front for a unit type (and sub-type for the embedded
    // type); empty for a type without one. Only the sub-type's hexadecimal digits come from the
    // unit.
    static juce::String picturePathFor(int type, int subType);

    // Opens the device's own channel; the unit identifies itself before this returns.
    // rackModel runs the connection command and must outlive the racked unit.
    RackedCalvora(model::ParameterSetModel& rackModel, const usb::USBDeviceDescription& device);
    ~RackedCalvora() override;
    RackedCalvora(const RackedCalvora&) = delete;
    RackedCalvora& operator=(const RackedCalvora&) = delete;

    // A click without a drag opens the unit.
    void mouseUp(const juce::MouseEvent& event) override;

    // Shows or hides the window once there is one; otherwise connects the unit (after the
    // login check) and opens its window when the connection succeeds.
    void open();
    bool isUserLoggedIn() const;
    // Launches the session initialisation; true.
    bool connect();
    // Decides from the unit's identification whether the editor can work with it now: refuses
    // unit types it does not edit, sends too old firmware to the upgrade (or, from firmware
    // generation 3, to the move to generation 4), asks what to do with a unit running a boot
    // loader, and offers a newer firmware to a unit that can connect. True only on that last
    // path (the user declined the offer or there was none); every path with a box answers false
    // and the user opens the unit again afterwards.
    bool checkFirmwareCompatibility();
    // Installs the newest firmware of the firmware folder over the racked unit, asking first
    // unless confirmed.
    void upgradeFirmware(bool confirmed);
    // Offers a newer firmware of the firmware folder when there is one: true when there is none
    // or the user declined it (nothing started).
    bool checkForNewFirmware();

    remote::UnitSession& getUnitSession() { return *session; }
    // The unit object; null when the session has none.
    calvora::Calvora* getUnit() const { return session->getUnit(); }
    // Whether the unit answered and can be opened.
    bool canOpen() const;
    // The unit's name, " #" and its serial text; empty for a unit that never answered.
    const juce::String& getLabel() const { return label; }
    // The device's serial text, which keys the unit in the rack.
    const juce::String& getSerialNumber() const { return serialNumber; }
    const gui::BackgroundImage& getPicture() const { return picture; }
    // The unit window; null before the first successful connection and after it was closed.
    const std::shared_ptr<CalvoraWindow>& getWindow() const { return window; }
    bool needsReinitialisation() const { return reinitialise; }
    // How many times the unit was asked to open (by the rack or a click).
    int getOpenCount() const { return openCount; }
    // Whether the session initialisation is running.
    bool isConnecting() const { return connection != nullptr; }

private:
    void createCalvora(const usb::USBDeviceDescription& device);
    void sessionInitializeCommandDone(const remote::SessionInitializationCommand& command);
    void installFactoryContent();
    void factoryInstallDone(const remote::FactoryResetCommand& command);
    void onUserStatusChanged(const ecosystem::UserStatusChangedEvent& event);
    void onUnitReconnected(const calvora::Calvora::ReconnectedEvent& event);
    // Closes the window for good and makes the next opening reinitialise the session.
    void closeWindow();
    void registerComponentModel();
    void unregisterComponentModel();
    void setHandlersDialogParent(juce::Component* parent);

    // Declared in the reverse of the order they go in.
    // What a running connection keeps: the session, when the racked unit goes before the
    // command that reads into it has ended (a unit unplugged while it connects).
    struct Connection
    {
        std::unique_ptr<remote::UnitSession> orphanedSession;
    };

    gui::BackgroundImage picture;
    std::unique_ptr<remote::UnitSession> session;
    std::shared_ptr<CalvoraWindow> window;
    juce::String label;
    juce::String serialNumber;
    common::ObserverFunction<ecosystem::UserStatusChangedEvent> userStatusObserver;
    common::ObserverFunction<calvora::Calvora::ReconnectedEvent> reconnectionObserver;
    bool reinitialise = false;
    int openCount = 0;
    model::ParameterSetModel& rackModel;
    std::shared_ptr<Connection> connection;
    // The model the window was registered for, so that it is unregistered from the same one
    // after the session replaced its model.
    model::Model* registeredModel = nullptr;
    juce::WeakReference<RackedCalvora>::Master masterReference;
    friend class juce::WeakReference<RackedCalvora>;
};
} // namespace vq
