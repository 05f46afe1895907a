#pragma once

#include "remote/ReconnectingScope.h"
#include "remote/UnitOperationCommand.h"

#include "calvora/FirmwarePackage.h"
#include "common/UserMessageScope.h"

#include <functional>
#include <memory>

namespace remote
{
// Installs one firmware package on the connected unit: its main part while the unit runs its
// boot loader (mode 1), then each add-on part while it runs its application (mode 2) or its
// DSP boot loader (mode 3), and checks that the unit ends in user mode.
//
// Before anything is sent the command checks the package against the unit: a package for
// another unit type or sub-type shows "IncompatiblePackage" and ends done; a main part older
// than the unit's firmware asks "OlderFirmware" first (unless older firmware is allowed), and
// "No" ends done. Both end done with nothing sent: hasSentParts() tells the caller's completion
// whether anything was installed, so that no success is announced for them.
//
// Before each part the unit is asked who it is (the command holds the front of its model's
// queue, so the model's other commands wait); a unit outside upgrade mode is rebooted into it
// before a main part; a unit outside user mode before an add-on fails the command. The unit's
// loop waits for the answers and the reboot: the message thread, and with it the progress
// window, goes on meanwhile. The unit is marked
// reconnecting from the first part until the end; the mark goes on every way out (the command's
// end or its deletion). Texts from "Commands/Zadovo/UpgradeFirmwareCommand" and "Words".
// Message thread only.
class UpgradeFirmwareCommand : public UnitOperationCommand
{
public:
    static constexpr int identificationTimeoutMs = 10000;
    static constexpr int rebootTimeoutMs = 360000;
    static constexpr int partTimeoutMs = 360000;

    // Running modes as the identification answer reports them.
    static constexpr int upgradeMode = 1;
    static constexpr int userMode = 2;
    static constexpr int dspBootLoaderMode = 3;

    // allowOlder: install firmware older than the unit's without asking (a downgrade the user
    // chose already). unit: null for the unit of the model that runs the command.
    UpgradeFirmwareCommand(calvora::FirmwarePackage package, bool allowOlder, calvora::Calvora* unit = nullptr);
    ~UpgradeFirmwareCommand() override;

    bool supersedes(const model::Command&) const override { return false; }

    // Whether a part was handed to the unit: false for a command that ended before sending
    // anything (an incompatible package, older firmware declined, a failure before the first
    // part), true from the first part on, also when that part or a later step failed.
    bool hasSentParts() const { return partsSent > 0; }
    // The number of parts handed to the unit so far.
    int getPartsSent() const { return partsSent; }
    const calvora::FirmwarePackage& getPackage() const { return package; }
    bool allowsOlderFirmware() const { return allowOlder; }

    // For tests and the benchmark: shorter waits than the unit's worst case.
    void setTimeouts(int identificationMs, int rebootMs, int partMs);

    // The version as a text with its build date, as the log names the upgrade's target.
    static juce::String describeTarget(const calvora::FirmwarePackage& package);

protected:
    Status start() override;

private:
    // The mode an identification without answer gives.
    static constexpr int noAnswer = -1;

    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;
    Status begin();
    // Checks the unit's mode for the next part (rebooting it when a main part needs it), then
    // sends the part; after the last, checks the unit is back in user mode.
    Status sendNextPart();
    Status sendPart();
    Status reconnect();
    // Asks the unit for its running mode; the continuation gets it, or noAnswer.
    Status whenRunningMode(std::function<Status(int)> next);
    void setOverallMessage(const juce::String& message) const;

    calvora::FirmwarePackage package;
    const bool allowOlder;
    int nextPart = 0;
    int partsSent = 0;
    int identificationMs = identificationTimeoutMs;
    int rebootMs = rebootTimeoutMs;
    int partMs = partTimeoutMs;
    common::UserMessageScope messages{"Commands/Zadovo/UpgradeFirmwareCommand"};
    std::unique_ptr<ReconnectingScope> reconnectHold;
};
} // namespace remote
