#pragma once

#include "remote/UnitOperationCommand.h"
#include "remote/UserIRBackupFile.h"

#include "calvora/protocol/UserIREntry.h"
#include "common/UserMessageScope.h"

#include <vector>

namespace remote::defragmentation
{
// Compacts one user-IR bank of the unit (the log calls it memory optimization): backs the bank's
// IRs up into a working folder, base / "Defragmentation" / serial number / "bank_" + bank, clears
// the bank, sends the IRs back into consecutive slots from 0 and removes the folder. A folder left
// by an interrupted run is offered for reuse (Yes), replaced after a second question (No), or the
// run ends (Cancel).
//
// Nothing is cleared on the unit before the backup has been checked against what the unit holds
// right now: every ".kvb" of the bank must read, and every IR the unit lists for the bank must be
// in the backup (same slot and name, or, for a run resumed after IRs were already sent back into
// new slots, an unused backup entry of the same name). Otherwise the run stops with an error that
// names the IR, and the folder stays for the next run. IRs go back under the names the unit
// listed, even where their file names had to differ.
//
// Children: the load-bank-first user-IR backup, DeleteUserIRsFromCalvoraCommand (10 s per
// message) and the backup form of SendUserIRToCalvoraCommand (100 s per message), all with the
// command's message scope for their progress texts. Every failure, of a step, a child or a
// message, is shown in a warning box with its text (scope "Title", button "Words/Ok") and then
// fails the command with that text. Message thread only.
class DefragmentCalvoraMemoryCommand : public UnitOperationCommand
{
public:
    static constexpr int deleteTimeoutMs = 10000;
    static constexpr int sendTimeoutMs = 100000;
    static constexpr int bankQueryTimeoutMs = 10000;
    static constexpr const char* workingFolderName = "Defragmentation";

    // baseFolder empty: the application data folder, after the user has confirmed the run.
    DefragmentCalvoraMemoryCommand(int bank, const common::UserMessageScope& messages,
                                   const juce::File& baseFolder = {});
    ~DefragmentCalvoraMemoryCommand() override;

    bool supersedes(const model::Command&) const override { return false; }

    int getBank() const { return bank; }
    // Empty until the run has computed it.
    const juce::File& getWorkingFolder() const { return workingFolder; }
    // The working folder for a unit's bank under a base folder; the serial number is made one
    // safe file-name component.
    static juce::File workingFolderFor(const juce::File& base, const juce::String& serialNumber, int bank);

protected:
    Status start() override;
    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;
    Status onSubCommandFailed(const model::Command& child) override;

private:
    struct BackedUpIR
    {
        juce::File file;
        UserIRBackupFile::Record record;
    };

    Status begin();
    Status confirmClearing();
    Status clearExistingBackup();
    Status backUp();
    Status useBackup();
    Status verifyThenClear(const std::vector<calvora::protocol::UserIREntry>& onUnit);
    Status send();
    Status irSent();
    Status anErrorOccurs(const juce::String& text);

    // The IR of the unit's listing that no backup entry covers, as "slot:name"; empty when all are.
    juce::String findUncovered(const std::vector<calvora::protocol::UserIREntry>& onUnit) const;
    // Files whose name would not give the IR's own name back are copied under that name into a
    // folder of their own inside the working folder; false when a copy cannot be written.
    bool stageUnderOwnNames();
    juce::String text(const juce::String& id) const;

    const int bank;
    const common::UserMessageScope scope;
    const juce::File baseFolder;
    juce::File workingFolder;
    juce::Array<juce::File> irFiles;
    std::vector<BackedUpIR> backedUp;
    juce::String messageError;
};
} // namespace remote::defragmentation
