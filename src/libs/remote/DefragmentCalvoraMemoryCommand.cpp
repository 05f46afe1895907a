/*
 * Rewrites one user-IR bank of the unit through a backup on disk, as a chain of asynchronous steps
 * in which each step returns the status of the next box, child command or bank query. Control runs
 * from the confirmation through the backup to a check of that backup against a fresh listing of
 * the bank, then to deletion, sending back and removal of the folder. The steps share the working
 * folder and the list of backed-up IRs, which must be filled and checked before the deletion
 * starts. Failures of a step, a child or a message end in one warning box that then fails the
 * command.
 */
#include "remote/DefragmentCalvoraMemoryCommand.h"

#include "remote/BackupDetails.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/UserIRBankManager.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "common/RuntimeEnvironment.h"
#include "ecosystem/ImpulseResponse.h"
#include "gui/BoxSeam.h"
#include "gui/UserInput.h"

namespace remote::defragmentation
{
namespace
{
// Copies of backup files that must carry the IR's own name, one folder per file.
constexpr const char* stagingFolderName = "Renamed";

// Button labels come from the shared "Words" scope, while titles and questions come from the scope
// handed to the command.
juce::String defragmentationWord(const juce::String& id)
{
    return common::UserMessageScope("Words").getString(id);
}

// Slot 3 with the name "Hall" gives "3:Hall", the form in which an uncovered IR is named in the
// error text.
juce::String slotAndName(int slot, const juce::String& name)
{
    return juce::String(slot) + ":" + name;
}
} // namespace

DefragmentCalvoraMemoryCommand::DefragmentCalvoraMemoryCommand(int bankNumber, const common::UserMessageScope& messages,
                                                               const juce::File& base)
    : bank(bankNumber), scope(messages), baseFolder(base)
{
}

DefragmentCalvoraMemoryCommand::~DefragmentCalvoraMemoryCommand() = default;

// The path must come out the same on every run, because begin() finds an interrupted run's backup
// by computing it again. Serial number and bank are both part of it, so bank 2 of one unit ends in
// "bank_2" under that unit's folder and is not offered for another unit or bank.
juce::File DefragmentCalvoraMemoryCommand::workingFolderFor(const juce::File& base, const juce::String& serialNumber,
                                                            int bankNumber)
{
    return base.getChildFile(workingFolderName)
        .getChildFile(BackupDetails::safeFileComponent(serialNumber))
        .getChildFile("bank_" + juce::String(bankNumber));
}

juce::String DefragmentCalvoraMemoryCommand::text(const juce::String& id) const
{
    return scope.getString(id);
}

model::Command::Status DefragmentCalvoraMemoryCommand::start()
{
    if (auto* provider = getProgressProvider())
        provider->getProgressBar(progress::detail()).setShown(false);
    // A caller that passes a base folder skips the confirmation. The later question about an
    // existing backup is still asked.
    if (baseFolder != juce::File())
        return begin();
    return waitForInput(gui::UserInput::createQuestion(
        gui::boxicon::question, text("Title"), text("ConfirmationMessage"), defragmentationWord("Yes"),
        defragmentationWord("No"), [this] { return begin(); }, [this] { return done(); }));
}

model::Command::Status DefragmentCalvoraMemoryCommand::begin()
{
    VQ_LOG_INFO("Start memory optimization of bank " + juce::String(bank));
    const auto* unit = getCalvora();
    if (unit == nullptr)
        return anErrorOccurs("No unit to optimize");
    const auto base = baseFolder != juce::File()
                          ? baseFolder
                          : common::RuntimeEnvironment::getInstance().getApplicationDataDirectory();
    workingFolder = workingFolderFor(base, unit->getHardwareDescription().serialNumber, bank);

    // An earlier backup counts as present when its details load, not when the folder merely
    // exists. Without loadable details the run goes straight to a new backup.
    BackupDetails earlier(workingFolder);
    if (!earlier.load())
        return backUp();
    return waitForInput(gui::UserInput::createChoice(
        text("Title"), text("BackupExist"), defragmentationWord("Yes"), defragmentationWord("No"),
        defragmentationWord("Cancel"), [this] { return useBackup(); }, [this] { return confirmClearing(); },
        [this] { return done(); }));
}

// Answering No here ends the run with the old backup still on disk and nothing changed on the
// unit.
model::Command::Status DefragmentCalvoraMemoryCommand::confirmClearing()
{
    return waitForInput(gui::UserInput::createQuestion(
        gui::boxicon::warning, text("Title"), text("ConfirmationClearBackup"), defragmentationWord("Yes"),
        defragmentationWord("No"), [this] { return clearExistingBackup(); }, [this] { return done(); }));
}

model::Command::Status DefragmentCalvoraMemoryCommand::clearExistingBackup()
{
    // The new backup must not mix with files of the old one, so the run stops unless the folder is
    // really gone.
    if (!workingFolder.deleteRecursively() || workingFolder.exists())
    {
        VQ_LOG_ERROR("Failed to delete working directory: " + workingFolder.getFullPathName());
        return anErrorOccurs("Failed to delete working directory");
    }
    return backUp();
}

model::Command::Status DefragmentCalvoraMemoryCommand::backUp()
{
    auto* unit = getCalvora();
    // An empty bank ends the run as done, before a folder is created or a message is sent.
    if (unit->getUserIRBankManager().getBank(bank).empty())
    {
        VQ_LOG_INFO("Nothing to optimize in bank " + juce::String(bank));
        return done();
    }
    if (!workingFolder.isDirectory() && (workingFolder.createDirectory().failed() || !workingFolder.isDirectory()))
        return anErrorOccurs("Failed to create defragmentation working directory");
    BackupDetails details(workingFolder);
    if (!details.create(unit->getHardwareDescription()))
        return anErrorOccurs("Failed to create backup directory");
    // A fresh backup continues in useBackup() just as a reused one does, so it is loaded from disk
    // again and passes the same checks before the bank is cleared.
    return runSubCommand<BackupCalvoraUserIRsCommand>(
        [this](const BackupCalvoraUserIRsCommand&) { return useBackup(); }, workingFolder, bank, scope);
}

model::Command::Status DefragmentCalvoraMemoryCommand::useBackup()
{
    BackupDetails details(workingFolder);
    if (!details.load())
    {
        VQ_LOG_ERROR("Failed to open created backup: " + workingFolder.getFullPathName());
        return anErrorOccurs("Failed to open created backup");
    }
    const auto banks = details.getUserIRFiles();
    const auto found = banks.find(bank);
    if (found == banks.end())
    {
        VQ_LOG_ERROR("Bank not found in the backup: " + workingFolder.getFullPathName());
        return anErrorOccurs("Bank not found in the backup");
    }
    if (found->second.isEmpty())
    {
        VQ_LOG_ERROR("Cannot find any IR in the backup: " + workingFolder.getFullPathName());
        return anErrorOccurs("Cannot find any IR in the backup");
    }
    irFiles = found->second;

    // Every file must read before anything on the unit changes.
    backedUp.clear();
    for (const auto& file : irFiles)
    {
        BackedUpIR entry{file, {}};
        // One unreadable file stops the run here, while the bank on the unit is still untouched.
        if (!UserIRBackupFile::read(file, entry.record))
            return anErrorOccurs("Cannot read IR backup " + file.getFullPathName());
        backedUp.push_back(std::move(entry));
    }

    // What the unit holds now, not what the editor last saw: a reused backup may be older than
    // the bank, and a resumed run finds the bank partly refilled.
    messageError.clear();
    return sendUserIRBankQuery(bankQueryTimeoutMs, bank)
        .then(
            [this](const auto& list)
            {
                // The continuation also runs after a failed message, so the text stored by
                // messageFailed() is tested first. Otherwise the user would be told that the bank
                // is missing instead of why the query failed.
                if (messageError.isNotEmpty())
                    return anErrorOccurs(messageError);
                if (!list.hasResult())
                    return anErrorOccurs("The unit's user-IR bank " + juce::String(bank) + " is missing");
                // The bank manager takes over the fresh listing, and both the coverage check and
                // the slots to delete are then taken from it.
                getCalvora()->getUserIRBankManager().setBank(
                    bank, std::vector<calvora::protocol::UserIREntry>(list->entries));
                return verifyThenClear(getCalvora()->getUserIRBankManager().getBank(bank));
            });
}

// Suppose the backup holds 0:A and 3:B, and the unit lists 0:A and 1:B after a partial refill. The
// first pass pairs 0:A, the second pairs 1:B with 3:B, and the result is empty. If the backup
// holds just 3:A and the unit lists 1:A and 3:A, the first pass uses up the entry for 3:A and
// "1:A" is returned. Matching the exact slot first therefore makes the error name the IR that has
// no counterpart.
juce::String
DefragmentCalvoraMemoryCommand::findUncovered(const std::vector<calvora::protocol::UserIREntry>& onUnit) const
{
    std::vector<bool> used(backedUp.size(), false), covered(onUnit.size(), false);
    // The same slot and name first, then the same name in another slot (sent back by a run that
    // stopped afterwards); each backup entry covers one IR of the unit.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < onUnit.size(); ++i)
            for (size_t j = 0; !covered[i] && j < backedUp.size(); ++j)
            {
                const auto& record = backedUp[j].record;
                if (!used[j] && record.name == onUnit[i].name && (pass == 1 || record.slot == onUnit[i].slot))
                    used[j] = covered[i] = true;
            }
    for (size_t i = 0; i < onUnit.size(); ++i)
        if (!covered[i])
            return slotAndName(onUnit[i].slot, onUnit[i].name);
    return {};
}

model::Command::Status
DefragmentCalvoraMemoryCommand::verifyThenClear(const std::vector<calvora::protocol::UserIREntry>& onUnit)
{
    if (const auto missing = findUncovered(onUnit); missing.isNotEmpty())
        return anErrorOccurs("The backup does not hold the IR " + missing + " of bank " + juce::String(bank));
    // Staging writes files and can fail, so it comes before the deletion; a full disk then leaves
    // the bank as it was.
    if (!stageUnderOwnNames())
        return anErrorOccurs("Failed to write " + workingFolder.getChildFile(stagingFolderName).getFullPathName());
    // A run interrupted between deletion and sending finds an empty bank. There is nothing to
    // delete, and the backup can be sent at once.
    if (onUnit.empty())
        return send();
    std::vector<int> slots;
    for (const auto& entry : onUnit)
        slots.push_back(entry.slot);
    return runSubCommand<DeleteUserIRsFromCalvoraCommand>(
        [this](const DeleteUserIRsFromCalvoraCommand&) { return send(); }, bank, std::move(slots), deleteTimeoutMs);
}

// Compares the name the device would derive from each file's path with the recorded IR name, and
// replaces the path in the entry where they differ. send() then picks up the copy without knowing
// about it.
bool DefragmentCalvoraMemoryCommand::stageUnderOwnNames()
{
    const auto staging = workingFolder.getChildFile(stagingFolderName);
    for (size_t i = 0; i < backedUp.size(); ++i)
    {
        auto& entry = backedUp[i];
        const auto& name = entry.record.name;
        if (ecosystem::getDeviceSafeNameOfPath(entry.file.getFullPathName()) == name)
            continue;
        // The index as folder name keeps IRs of the same name apart: entries 0 and 4, both called
        // "Hall", get their copies in "0" and "4" instead of overwriting each other.
        const auto copy = staging.getChildFile(juce::String((int) i)).getChildFile(BackupDetails::userIRFileName(name));
        // Some names do not survive the conversion to a file name. Such an IR keeps its original
        // file, and the run goes on with a warning, since a copy would not help.
        if (ecosystem::getDeviceSafeNameOfPath(copy.getFullPathName()) != name)
        {
            VQ_LOG_WARNING("The IR " + name + " goes back under the name of " + entry.file.getFullPathName());
            continue;
        }
        if (!UserIRBackupFile::write(copy, entry.record))
            return false;
        entry.file = copy;
    }
    return true;
}

// Items follow the order of the backup's file list, and the recorded slots are not passed on.
// Three IRs that came from slots 0, 3 and 7 thus fill 0, 1 and 2, which closes the gaps. All
// entries are sent, even on a resumed run, because the IRs already refilled were deleted just
// before.
model::Command::Status DefragmentCalvoraMemoryCommand::send()
{
    std::vector<SendUserIRToCalvoraCommand::Item> items;
    for (const auto& entry : backedUp)
        items.emplace_back(entry.record.name, entry.file.getFullPathName());
    return runSubCommand<SendUserIRToCalvoraCommand>(
        [this](const SendUserIRToCalvoraCommand&) { return irSent(); }, scope, std::move(items),
        (int) SendUserIRToCalvoraCommand::currentBackups, bank, 0, sendTimeoutMs);
}

model::Command::Status DefragmentCalvoraMemoryCommand::irSent()
{
    // The folder goes last, after the whole send has succeeded, so an earlier failure leaves a
    // backup to resume from. If removing it fails, the command fails although the IRs are already
    // back on the unit.
    if (!workingFolder.deleteRecursively() || workingFolder.exists())
    {
        VQ_LOG_ERROR("Failed to delete working directory: " + workingFolder.getFullPathName());
        return anErrorOccurs("Failed to delete working directory");
    }
    VQ_LOG_INFO("End of memory optimization of bank " + juce::String(bank));
    return done();
}

// The fallback text keeps messageError from staying empty after a failure, because the
// continuation in useBackup() recognises a failure by its not being empty.
void DefragmentCalvoraMemoryCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    // The continuation runs next and shows the failure before the command ends.
    messageError =
        message.getErrorMessage().isNotEmpty() ? message.getErrorMessage() : juce::String("The unit did not answer");
}

model::Command::Status DefragmentCalvoraMemoryCommand::onSubCommandFailed(const model::Command& child)
{
    return anErrorOccurs(child.getErrorText());
}

// The command stays waiting until the box is answered and fails after that. The text is captured
// by value because the answer arrives after this call has returned.
model::Command::Status DefragmentCalvoraMemoryCommand::anErrorOccurs(const juce::String& errorText)
{
    VQ_LOG_ERROR("Failed to optimize memory: " + errorText);
    return waitForInput(gui::UserInput::createMessage(gui::boxicon::warning, text("Title"), errorText,
                                                      defragmentationWord("Ok"),
                                                      [this, errorText] { return failed(errorText); }));
}
} // namespace remote::defragmentation
