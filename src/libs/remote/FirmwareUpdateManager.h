#pragma once

#include "calvora/FirmwarePackage.h"
#include "calvora/HardwareDescription.h"
#include "common/VersionNumber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace calvora
{
class Calvora;
}

namespace remote
{
class UnitSession;
class UpgradeFirmwareCommand;

// Finds the firmware that suits a connected unit in a firmware folder and starts its
// installation. The folder holds loose part files (one ".kvf" file per processor of the unit:
// name + "_MCU.kvf", name + "_DSP.kvf" and, for unit type 7, name + "_BLE.kvf") and packages
// (".vqfc"). Both listings are taken in file-name order, so the choice does not depend on the
// file system.
//
// The search starts from the unit's firmware as the bar: a complete loose set of the unit's
// type that passes the test against the bar becomes the choice and raises the bar to its own
// version; then every package of the unit's type (and sub-type, when the package names one)
// that passes against that bar replaces the choice without raising it, so the last such package
// wins over every loose set. Incomplete sets, unreadable and foreign files are skipped; a
// package that cannot be read is logged and skipped. A missing or empty folder finds nothing.
//
// Made on the stack by its users. Message thread only; the folder is read synchronously.
class FirmwareUpdateManager
{
public:
    // Whether a candidate version passes against the bar version.
    using AcceptanceRule =
        std::function<bool(const common::VersionNumber& candidate, const common::VersionNumber& bar)>;
    // Called once the upgrade's end was shown, with the finished command.
    using Completion = std::function<void(const UpgradeFirmwareCommand&)>;

    // The folder is the application data folder's "Firmware".
    explicit FirmwareUpdateManager(UnitSession& session);

    const juce::File& getFirmwareFolder() const { return folder; }
    void setFirmwareFolder(const juce::File& firmwareFolder) { folder = firmwareFolder; }

    // The chosen firmware for the session's unit under the rule; invalid when none.
    calvora::FirmwarePackage getNewFirmware(const AcceptanceRule& rule) const;
    // The newest firmware newer than the unit's: a higher version, or the same version with a
    // later build date when the unit reported its build date. Invalid when none.
    calvora::FirmwarePackage getNewFirmwareForCalvora() const;
    bool hasNewFirmware() const;

    // Asks first unless confirmed, then installs the newest firmware of at least the unit's
    // version in a progress window over the parent; tells the user how it ended and then calls
    // the completion. False when nothing was started (declined, no firmware, no unit).
    bool launchUpgrade(juce::Component* parent, Completion completion, bool alreadyConfirmed);

    // The searches on a folder and a unit description, without a session.
    static calvora::FirmwarePackage findNewFirmware(const juce::File& folder, const calvora::HardwareDescription& unit,
                                                    const AcceptanceRule& rule);
    static calvora::FirmwarePackage findNewFirmwareForCalvora(const juce::File& folder,
                                                              const calvora::HardwareDescription& unit);

    // The companion files a loose set needs beside its "_MCU.kvf" file, in sending order after it.
    static juce::StringArray companionSuffixes(int unitType);

private:
    calvora::Calvora* findUnit() const;

    UnitSession& session;
    juce::File folder;
};
} // namespace remote
