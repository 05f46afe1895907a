/*
 * Copies presets or one bank of user IRs from the unit into a backup folder, one item at a time.
 * Both commands load the backup's index first, then walk a queue: ask for the front item, write
 * its file, pop it and go on from the answer's continuation. The index is saved once, after the
 * last item, so a failure on the way leaves files on disk that the saved index does not yet list.
 * An empty queue ends the command as done, with nothing written.
 */
#include "remote/UnitBackupCommands.h"

#include "remote/ProgressCategories.h"
#include "remote/UserIRBackupFile.h"

#include "calvora/Preset.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvoramodel/PresetFile.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"

namespace remote
{
namespace
{
// Takes the command as a parameter so that both classes can share it; null when no progress
// provider is running.
common::ProgressBar* barOf(const model::ASyncCommand& command, const juce::String& name)
{
    auto* provider = command.getProgressProvider();
    return provider != nullptr ? &provider->getProgressBar(name) : nullptr;
}

// Creates the folder when missing: an empty text, or the reason it could not be made.
juce::String makeFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return {};
    const auto made = folder.createDirectory();
    // An empty text means success to the callers, so a failure that brings no message of its own
    // must be given one, or it would pass for a folder that was made.
    if (made.failed())
        return made.getErrorMessage().isNotEmpty() ? made.getErrorMessage() : juce::String("unknown error");
    // Looks at the disk once more, so a creation reported as successful still counts as a failure
    // if no folder is there.
    return folder.isDirectory() ? juce::String() : juce::String("not a folder");
}
} // namespace

BackupCalvoraPresetsCommand::BackupCalvoraPresetsCommand(const juce::File& folder,
                                                         std::vector<calvora::protocol::PresetNameEntry> list,
                                                         std::vector<int> positions)
    : backupFolder(folder), names(std::move(list)),
      presetsFolder(folder.getChildFile(BackupDetails::presetsFolderName)), details(folder)
{
    // No positions means the whole list. Otherwise those outside it are dropped and the given
    // order is kept: with three names, 2, 7, 0 becomes 2, 0. If none is left the queue is empty,
    // which does not fall back to the whole list.
    if (positions.empty())
        for (int position = 0; position < (int) names.size(); ++position)
            pending.push_back(position);
    else
        for (int position : positions)
            if (position >= 0 && position < (int) names.size())
                pending.push_back(position);
}

juce::String BackupCalvoraPresetsCommand::nameAt(int position) const
{
    return position >= 0 && position < (int) names.size() ? names[(size_t) position].name : juce::String();
}

model::Command::Status BackupCalvoraPresetsCommand::start()
{
    if (auto* overall = barOf(*this, progress::overall()))
        overall->start(0, (int) pending.size(), {});
    // The index is loaded before anything is added, so the new entries join those already in the
    // backup.
    if (!details.load())
        return failed("Invalid backup details");
    if (pending.empty())
        return done();
    return queryNext();
}

model::Command::Status BackupCalvoraPresetsCommand::queryNext()
{
    // Position and name are local copies captured by value, because the continuation runs after
    // this method has returned.
    const int position = pending.front();
    const auto name = nameAt(position);
    if (auto* overall = barOf(*this, progress::overall()))
        overall->setMessage(name);
    return send<calvora::protocol::PresetQuery>(queryTimeoutMs, position)
        .then(
            [this, position, name](const auto& answer)
            {
                auto* unit = getCalvora();
                if (!answer.hasResult() || unit == nullptr)
                    return failed("Cannot get preset " + name);
                // The name comes from the list given at construction; the kind, parameters and
                // speaker names come from the unit's answer.
                const calvora::Preset preset(calvora::protocol::PresetNameEntry{answer->kind, name}, answer->parameters,
                                             answer->speakerNames[0], answer->speakerNames[1]);

                // Made once a preset has arrived, so a first query that fails leaves no new folder
                // behind. For later presets the call returns at once, as the folder exists.
                if (const auto reason = makeFolder(presetsFolder); reason.isNotEmpty())
                    return failed("Cannot create " + presetsFolder.getFullPathName() + ": " + reason);
                const auto file = presetsFolder.getChildFile(BackupDetails::presetFileName(position, name));
                if (calvoramodel::PresetFile::save(file, unit->getHardwareDescription(), preset).failed())
                    return failed("Cannot write " + file.getFullPathName());

                // Added after the file has been written, so the index gets no entry for a preset
                // whose file failed.
                details.addPreset(position, name);
                pending.pop_front();
                if (auto* overall = barOf(*this, progress::overall()))
                    overall->increment();
                if (!pending.empty())
                    return queryNext();
                return details.save() ? done() : failed("Cannot save backup details");
            });
}

//==============================================================================
BackupCalvoraUserIRsCommand::BackupCalvoraUserIRsCommand(const juce::File& folder, int bankNumber,
                                                         const common::UserMessageScope& messages)
    : userIRFolder(folder.getChildFile(BackupDetails::userIRsFolderName)), bank(bankNumber), scope(messages),
      details(folder), loadBankFirst(true)
{
}

// Works on the entries the caller passes, so start goes straight to backUpBank. The other
// constructor leaves the queue empty and has start fill it from the unit.
BackupCalvoraUserIRsCommand::BackupCalvoraUserIRsCommand(const juce::File& folder, int bankNumber,
                                                         std::vector<calvora::protocol::UserIREntry> entries,
                                                         const common::UserMessageScope& messages)
    : userIRFolder(folder.getChildFile(BackupDetails::userIRsFolderName)), bank(bankNumber),
      pending(entries.begin(), entries.end()), scope(messages), details(folder), loadBankFirst(false)
{
}

common::ProgressBar* BackupCalvoraUserIRsCommand::bar(const juce::String& name) const
{
    return barOf(*this, name);
}

// Gives a failed bank query the same text as a bank answer without a result; other messages, such
// as the reading of one IR, keep the base class's handling.
void BackupCalvoraUserIRsCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    if (dynamic_cast<const calvora::protocol::UserIRBankQuery*>(&message) != nullptr)
    {
        failed("Failed to load User IRs bank before backup");
        return;
    }
    UnitOperationCommand::messageFailed(message);
}

model::Command::Status BackupCalvoraUserIRsCommand::start()
{
    if (!details.load())
        return failed("Invalid backup details");
    if (!loadBankFirst)
        return backUpBank();
    // The bank is read without holding the message thread; its list replaces the editor's copy.
    return sendUserIRBankQuery(transferTimeoutMs, bank)
        .then(
            [this](const auto& list)
            {
                auto* unit = getCalvora();
                if (!list.hasResult() || unit == nullptr)
                    return failed("Failed to load User IRs bank before backup");
                unit->getUserIRBankManager().setBank(bank, std::vector<calvora::protocol::UserIREntry>(list->entries));
                // The list is read back from the manager, so the backup follows what the editor
                // now holds. Copying it into the queue keeps the walk independent of later changes
                // to that bank.
                const auto& entries = unit->getUserIRBankManager().getBank(bank);
                pending.assign(entries.begin(), entries.end());
                return backUpBank();
            });
}

// Both ways into the backup meet here with the queue filled. The title is set before the empty
// test, so it also appears for an empty bank, for which no folder is made and no index saved. Bank
// 1 takes the text "Bank0", as the texts count from 0.
model::Command::Status BackupCalvoraUserIRsCommand::backUpBank()
{
    const auto label = common::UserMessageScope("Common/BankNames").getString("Bank" + juce::String(bank - 1));
    if (auto* overall = bar(progress::overall()))
        overall->setMessage(scope.format("OverallProgress/Title", label));
    if (pending.empty())
        return done();
    if (auto* overall = bar(progress::overall()))
        overall->start(0, (int) pending.size(), {});
    if (const auto reason = makeFolder(userIRFolder); reason.isNotEmpty())
        return failed("Cannot create " + userIRFolder.getFullPathName() + ": " + reason);
    return readNext();
}

model::Command::Status BackupCalvoraUserIRsCommand::readNext()
{
    // A copy, used for the message and the request; what is written below is taken from the
    // answer.
    const auto entry = pending.front();
    if (auto* detail = bar(progress::detail()))
        detail->setMessage(scope.format("IRProgress/Title", entry.name));
    return sendUploadAudioData(transferTimeoutMs, bank, entry.slot)
        .then(
            [this](const auto& answer)
            {
                // No file name is known before the record arrives, so the error names the folder.
                if (!answer.hasResult())
                    return failed("Fail to write " + userIRFolder.getFullPathName());
                const UserIRBackupFile::Record record = *answer;
                // In memory until the save: a failed write leaves the index on disk as it was.
                const auto file = details.addUserIR(record.bank, record.slot, record.name);
                // The entry has to be added first here, unlike for presets, because adding it is
                // what yields the file to write to.
                if (!UserIRBackupFile::write(file, record))
                    return failed("Fail to write " + file.getFullPathName());
                pending.pop_front();
                if (auto* overall = bar(progress::overall()))
                    overall->increment();
                if (!pending.empty())
                    return readNext();
                // Reached with the queue empty: until this save succeeds the command is not done,
                // even though the IR files are already written.
                return details.save() ? done() : failed("Cannot save backup details");
            });
}
} // namespace remote
