/*
 * Builds and starts the two generation changes as lists of commands. Each flow first does its
 * checks, questions and choices synchronously; backupFolder is the state its helpers share, so it
 * has to be set before the backup or restore steps are built. The commands are then put in order,
 * with a check behind each installation, and handed to launch, which runs them as one batch and
 * reports the end. Until launch is reached, returning early leaves no command started.
 */
#include "remote/LegacyFirmwareManager.h"

#include "remote/CabinetTransferCommands.h"
#include "remote/FirmwareUpdateManager.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/SendCalvoraPresetCommand.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UnitSession.h"
#include "remote/UpgradeFirmwareCommand.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvora/FirmwarePackage.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"
#include "model/CommandBatch.h"

#include <algorithm>

namespace remote
{
namespace
{
// ask() takes a result of 1 for "Yes", so "Yes" has to stay the first label.
juce::StringArray yesNo()
{
    const common::UserMessageScope words("Words");
    return {words.getString("Yes"), words.getString("No")};
}

juce::StringArray okOnly()
{
    return {common::UserMessageScope("Words").getString("Ok")};
}

// Follows a firmware installation in a flow's batch: an installation that ended without handing
// the unit anything (a package for another unit) must not let the flow go on as if the unit
// ran the new firmware, so the batch ends failed here.
class LegacyInstallationCheck : public model::Command
{
public:
    LegacyInstallationCheck(const UpgradeFirmwareCommand& installation, juce::String file)
        : firmware(installation), fileName(std::move(file))
    {
    }

    Status execute(model::Model*, common::ProgressBarProvider*) override
    {
        // Looks at the installation only when this step runs, after the installation has finished;
        // asked any earlier, it could not tell whether parts were handed over.
        if (firmware.hasSentParts())
            return done();
        return failed("The firmware " + fileName + " was not installed");
    }
    bool supersedes(const model::Command&) const override { return false; }

private:
    // Owned by the same batch, which keeps its finished members until it goes.
    const UpgradeFirmwareCommand& firmware;
    // Appears only in the failure text: the upgrade passes the description of the package, the
    // downgrade the name of the file.
    const juce::String fileName;
};

// The installation of a package followed by its check.
void addInstallation(LegacyFirmwareManager::Commands& commands, calvora::FirmwarePackage package, bool allowOlder,
                     const juce::String& name)
{
    // The check takes its reference while the pointer still holds the command. Moving the
    // unique_ptr into the list afterwards does not move the command itself, so the reference stays
    // good. The two must stay neighbours in this order.
    auto installation = std::make_unique<UpgradeFirmwareCommand>(std::move(package), allowOlder);
    auto check = std::make_unique<LegacyInstallationCheck>(*installation, name);
    commands.push_back(std::move(installation));
    commands.push_back(std::move(check));
}
} // namespace

// getChildFile only composes the path, so the legacy folder need not exist yet; findLatestBackup
// tests for it.
LegacyFirmwareManager::LegacyFirmwareManager(UnitSession& unitSession)
    : session(unitSession),
      legacyBackupsFolder(
          common::RuntimeEnvironment::getInstance().getBackupsDirectory().getChildFile(legacyFolderName))
{
}

LegacyFirmwareManager::~LegacyFirmwareManager() = default;

// Null means that no unit is connected. The pointer leads into the session's unit and is not a
// copy, so it must not be kept beyond the call that asked for it.
const calvora::HardwareDescription* LegacyFirmwareManager::description() const
{
    auto* unit = session.getModelUnit();
    return unit != nullptr ? &unit->getHardwareDescription() : nullptr;
}

const ecosystem::CabinetLibrary* LegacyFirmwareManager::library() const
{
    return cabinetLibrary != nullptr ? cabinetLibrary : &session.getCabinetLibrary();
}

juce::String LegacyFirmwareManager::modelWord(int unitType)
{
    return unitType == 4 ? "Vantor" : "Arvo";
}

// Only builds the paths, in installation order, without looking at the disk: type 4 gives
// "Calvora_Vantor_v3_29.kvf" and "Calvora_Vantor_v3_32.kvf". The caller checks that they exist.
std::pair<juce::File, juce::File> LegacyFirmwareManager::legacyFirmwareFiles(const juce::File& folder, int unitType)
{
    const auto stem = "Calvora_" + modelWord(unitType);
    return {folder.getChildFile(stem + "_v3_29.kvf"), folder.getChildFile(stem + "_v3_32.kvf")};
}

// The name is precise to the minute, so two calls for one unit within the same minute give the
// same folder. Year, month, day, hour and minute have fixed widths, which makes the text order of
// one unit's folders their date order.
juce::File LegacyFirmwareManager::backupFolderFor(const juce::File& legacyBackups, const juce::String& serialNumber,
                                                  juce::Time time)
{
    // The serial number comes from the unit: one file-name component, so the folder stays inside
    // the legacy backups folder, and the search below matches the same text.
    return legacyBackups.getChildFile(BackupDetails::safeFileComponent(serialNumber) + "-" +
                                      time.formatted("%Y%m%d-%H%M") + backupExtension);
}

// Leaves backupFolder as it was when it returns false.
bool LegacyFirmwareManager::findLatestBackup()
{
    const auto* unit = description();
    if (unit == nullptr || !legacyBackupsFolder.isDirectory())
        return false;

    // The serial and the separator: a unit whose serial number begins with another's does not
    // take that unit's backups for its own.
    const auto prefix = BackupDetails::safeFileComponent(unit->serialNumber) + "-";
    // Only direct subfolders count. With serial number 12 the prefix is "12-", which takes
    // "12-....kvl" and leaves "123-....kvl" alone.
    juce::Array<juce::File> candidates;
    for (const auto& folder :
         legacyBackupsFolder.findChildFiles(juce::File::findDirectories, false, juce::String("*") + backupExtension))
        if (folder.getFileName().startsWith(prefix))
            candidates.add(folder);
    if (candidates.isEmpty())
        return false;

    // Newest first; folders modified at the same time by name, the later date first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const juce::File& a, const juce::File& b)
                     {
                         const auto ta = a.getLastModificationTime(), tb = b.getLastModificationTime();
                         // The modification time decides before the date in the name, so an older
                         // backup that was written to later comes first.
                         if (ta != tb)
                             return ta > tb;
                         return a.getFileName() > b.getFileName();
                     });
    backupFolder = candidates.getFirst();
    return true;
}

// Needs backupFolder to hold a backup whose index loads: the entries are added to what the index
// already has and the whole is saved again. This talks to the unit directly, not through the
// batch.
bool LegacyFirmwareManager::addCabinetsToBackup()
{
    BackupDetails details(backupFolder);
    if (backupFolder == juce::File() || !details.load())
        return false;
    auto* unit = session.getModelUnit();
    if (unit == nullptr)
        return false;
    auto& bank = unit->getCabinetBankManager();
    // A list the editor already holds is used as it is. An empty one is read from the unit; if
    // that succeeds and the list is still empty, the backup is saved without cabinets and counts
    // as a success.
    if (bank.getCabinets().empty() && !bank.loadBank(listTimeoutMs))
    {
        VQ_LOG_WARNING("The unit's cabinet list could not be read for the legacy backup");
        return false;
    }
    for (const auto& entry : bank.getCabinets())
        details.addCabinet(entry.slot, entry.name);
    return details.save();
}

// Returns an empty list without a unit. The firmware step may be null, which leaves the place
// behind the preset backup for the caller to fill.
LegacyFirmwareManager::Commands LegacyFirmwareManager::upgradeCommands(std::unique_ptr<model::Command> firmware) const
{
    Commands commands;
    auto* unit = session.getModelUnit();
    if (unit == nullptr)
        return commands;

    auto& presets = unit->getPresetManager();
    // Unlike the cabinet list, unreadable preset names do not stop the flow: the backup command
    // gets whatever list the preset manager has.
    if (presets.getPresets().empty() && !presets.loadPresets(listTimeoutMs))
        VQ_LOG_WARNING("The unit's preset names could not be read for the legacy backup");
    commands.push_back(std::make_unique<BackupCalvoraPresetsCommand>(backupFolder, presets.getPresets()));
    if (firmware != nullptr)
        commands.push_back(std::move(firmware));
    const common::UserMessageScope progress(backupProgressMessages);
    // These come after the firmware step, so the user IRs are read from a unit that has already
    // been through the installation.
    for (int bank : calvora::UserIRBankManager::getBankIds())
        commands.push_back(std::make_unique<BackupCalvoraUserIRsCommand>(backupFolder, bank, progress));
    return commands;
}

// Blocks until the box is answered. Any result other than 1 counts as "No".
bool LegacyFirmwareManager::ask(int icon, const juce::String& title, const juce::String& message,
                                juce::Component* parent)
{
    return gui::boxseam::show(icon, title, message, yesNo(), parent) == 1;
}

// Only prepares commands and asks; nothing is sent from here. An empty list means that there is
// nothing to restore, while an empty optional means that the user stopped, and the caller must
// then drop the whole flow.
std::optional<LegacyFirmwareManager::Commands>
LegacyFirmwareManager::restoreCommands(const BackupDetails& details, const common::VersionNumber& restoredFirmware,
                                       juce::Component* parent) const
{
    Commands commands;
    const auto* unit = description();
    const auto* cabinets = library();
    if (unit == nullptr)
        return commands;
    const common::UserMessageScope texts(downgradeMessages);
    const common::UserMessageScope sendTexts(sendMessages);

    if (cabinets != nullptr)
    {
        // Splits the backup's cabinets into those the library can supply and the names it cannot.
        // Answering "Yes" to the question below goes on with the present ones only.
        auto found = details.getCabinets(*cabinets);
        if (!found.missing.isEmpty())
        {
            const auto key = found.missing.size() == 1 ? "MissingCabinet" : "MissingCabinets";
            if (!ask(gui::boxicon::warning, texts.getString("Title"),
                     texts.format(key, found.missing.joinIntoString(", ")), parent))
                return std::nullopt;
        }
        if (!found.present.empty())
            commands.push_back(std::make_unique<SendCabinetsToCalvoraCommand>(sendTexts, std::move(found.present), 0,
                                                                              cabinetTimeoutMs, 1));
    }

    const auto bankIds = calvora::UserIRBankManager::getBankIds();
    for (const auto& [bank, files] : details.getUserIRFiles())
    {
        // A bank without files gets no send command.
        if (files.isEmpty())
            continue;
        // A bank number from the backup that the unit does not know costs only its own files; the
        // other banks are still restored.
        if (std::find(bankIds.begin(), bankIds.end(), bank) == bankIds.end())
        {
            VQ_LOG_WARNING("Legacy backup user IRs of bank " + juce::String(bank) +
                           " skipped: the unit has no such bank");
            continue;
        }
        std::vector<SendUserIRToCalvoraCommand::Item> items;
        for (const auto& file : files)
            items.emplace_back(file.getFileNameWithoutExtension(), file.getFullPathName());
        // The time allowed grows with the number of files: 3 files give 3 * 5000 + 1000 = 16000
        // ms.
        const int timeout = files.size() * userIRTimeoutPerFileMs + userIRTimeoutExtraMs;
        commands.push_back(std::make_unique<SendUserIRToCalvoraCommand>(
            sendTexts, std::move(items), SendUserIRToCalvoraCommand::legacyBackups, bank, 0, timeout));
    }

    // The presets are read for the unit as it will be once the firmware is in: a generation-3
    // unit takes the older preset layout.
    auto restored = *unit;
    // Changes a copy, so the session's description keeps the version the unit runs now. At this
    // point the unit is still on its old firmware, and its real version would select the wrong
    // layout.
    restored.firmwareVersion = restoredFirmware;
    auto presets = details.getPresets(restored);
    if (!presets.empty())
        commands.push_back(std::make_unique<SendCalvoraPresetCommand>(std::move(presets)));
    return commands;
}

// Takes over the commands and returns while the batch may still be running. Without a model or a
// context it returns with nothing run and the callback not called.
void LegacyFirmwareManager::launch(Commands commands, const model::ExecutionContextOptions& options, Callback callback,
                                   bool downgrade) const
{
    auto* unitModel = session.getModel();
    auto context = session.create(progress::overallAndDetail());
    if (unitModel == nullptr || context == nullptr)
        return;

    // The completion can run after the options are gone, so it gets copies of what it needs. The
    // parent is held through a SafePointer, which turns null if the component is deleted
    // meanwhile.
    const bool quiet = options.hideProgress;
    juce::Component::SafePointer<juce::Component> parent(options.parentComponent);
    auto completion =
        [unitModel, quiet, downgrade, parent, whenEnded = std::move(callback)](const model::CommandBatch& batch)
    {
        // The blocker is shared with the box's own callback, so the hold outlasts this completion
        // and lasts as long as the box keeps that callback.
        if (!quiet)
        {
            // The model runs nothing while the box is open.
            auto blocker = std::make_shared<model::Model::ExecutionBlocker>(*unitModel);
            const common::UserMessageScope texts(downgrade ? downgradeMessages : upgradeMessages);
            // Every status except failed takes the success text, which is why
            // LegacyInstallationCheck has to turn an installation that sent nothing into a
            // failure.
            const bool failed = batch.getStatus() == model::Command::Status::failed;
            const auto message = failed ? texts.format(downgrade ? "Failure" : "Error", batch.getErrorText())
                                        : texts.getString(downgrade ? "Success" : "Done");
            // The downgrade's boxes belong to no window: the unit restarts under it twice.
            gui::boxseam::showAsync(failed ? gui::boxicon::warning : gui::boxicon::information,
                                    texts.getString("Title"), message, okOnly(),
                                    downgrade ? nullptr : parent.getComponent(), [blocker](int) {});
        }
        // Runs as soon as the asynchronous box has been opened, without waiting for its answer,
        // and also when the box was left out.
        if (whenEnded)
            whenEnded(batch);
    };
    ModalExecutionContext::execute<model::CommandBatch>(
        std::move(context), options, ModalExecutionContext::CompletionHandler<model::CommandBatch>(completion),
        std::move(commands), false);
}

// The order protects the user's content: the backup folder and the cabinet record must exist
// before the batch is built, and any refusal up to there leaves the firmware untouched.
void LegacyFirmwareManager::upgradeFrom3To4(const juce::File& firmwareFolder,
                                            const model::ExecutionContextOptions& options, Callback callback)
{
    const auto* unit = description();
    if (unit == nullptr)
        return;
    auto* parent = options.parentComponent;

    // Comes before the folder is created, so a unit in another mode leaves no empty backup behind.
    if (unit->code != userMode)
    {
        const common::UserMessageScope notBooted("Dialogs/CalvoraBackup/NotBooted");
        gui::boxseam::showAsync(gui::boxicon::warning, notBooted.getString("Title"), notBooted.getString("Message"),
                                okOnly(), parent, {});
        return;
    }

    const common::UserMessageScope texts(upgradeMessages);
    // Captures the texts by reference, so it may only be called while this function runs.
    auto refuse = [&texts, parent](const char* key)
    {
        gui::boxseam::showAsync(gui::boxicon::warning, texts.getString("Title"), texts.getString(key), okOnly(), parent,
                                {});
    };

    // Sets the folder that addCabinetsToBackup and upgradeCommands read, so it has to precede
    // both.
    backupFolder = backupFolderFor(legacyBackupsFolder, unit->serialNumber, juce::Time::getCurrentTime());
    if (!BackupDetails(backupFolder).create(*unit))
    {
        VQ_LOG_ERROR("Cannot create the legacy backup " + backupFolder.getFullPathName());
        refuse("CreationError");
        return;
    }
    if (!addCabinetsToBackup())
    {
        VQ_LOG_ERROR("Cannot record the cabinets in the legacy backup " + backupFolder.getFullPathName());
        refuse("CabinetError");
        return;
    }

    // The newest firmware of generation 4 at least as new as the unit's: a package of the unit's
    // own generation would leave it where it is while the flow reported the change done.
    FirmwareUpdateManager firmwareManager(session);
    firmwareManager.setFirmwareFolder(firmwareFolder);
    // With the unit at 3.32, a 4.0 package passes and a 3.40 one fails on its major number. With
    // the unit at 4.2, a 4.1 package fails against the bar, while 4.2 itself still passes.
    auto firmware =
        firmwareManager.getNewFirmware([](const common::VersionNumber& candidate, const common::VersionNumber& bar)
                                       { return candidate.getMajor() >= 4 && candidate >= bar; });
    // Only logged: the package is queued as it is, and the outcome is left to the installation and
    // its check.
    if (!firmware.isValid())
        VQ_LOG_WARNING("No generation-4 firmware for the unit in " + firmwareFolder.getFullPathName());
    // Taken now because the package is moved away in the next step.
    const auto name = firmware.isValid() ? UpgradeFirmwareCommand::describeTarget(firmware) : juce::String();
    Commands installation;
    addInstallation(installation, std::move(firmware), false, name);
    // Null, because the installation is two commands and upgradeCommands takes one. The insertion
    // below counts on the preset backup being the first element, which needs a unit to be present.
    auto commands = upgradeCommands(nullptr);
    // The preset backup first, then the installation and its check, then the user IRs.
    commands.insert(commands.begin() + 1, std::make_move_iterator(installation.begin()),
                    std::make_move_iterator(installation.end()));
    launch(std::move(commands), options, std::move(callback), false);
}

// Every question is asked before launch, so a "No" at any of them leaves the unit as it was.
void LegacyFirmwareManager::downgradeFrom4To3(const juce::File& legacyFirmwareFolder,
                                              const model::ExecutionContextOptions& options, Callback callback)
{
    const auto* unit = description();
    if (unit == nullptr)
        return;
    auto* parent = options.parentComponent;
    const common::UserMessageScope texts(downgradeMessages);
    const auto title = texts.getString("Title");

    const auto [first, second] = legacyFirmwareFiles(legacyFirmwareFolder, unit->type);
    // Both files are needed because they are installed one after the other.
    if (!first.existsAsFile() || !second.existsAsFile())
    {
        VQ_LOG_WARNING("Generation-3 firmware files missing: " + first.getFullPathName() + ", " +
                       second.getFullPathName());
        gui::boxseam::showAsync(gui::boxicon::warning, title, texts.getString("MissingFiles"), okOnly(), parent, {});
        return;
    }

    // On success this also sets backupFolder, which the restore part below loads.
    bool restore = findLatestBackup();
    if (!restore)
    {
        // Asked even when the progress window is hidden; only the plain confirmation below depends
        // on that flag. "Yes" goes on with the firmware alone.
        if (!ask(gui::boxicon::warning, title, texts.getString("BackupFileMissing"), parent))
            return;
    }
    else if (!options.hideProgress && !ask(gui::boxicon::question, title, texts.getString("Confirm"), parent))
        return;

    Commands commands;
    calvora::FirmwarePackage last(std::vector<juce::File>{second});
    // The version has to be read before the package is moved into its command. If the file gives
    // no valid package, 3.32.0 stands in, matching the "_v3_32" of its name.
    const auto restoredFirmware = last.isValid() ? last.getVersion() : common::VersionNumber(3, 32, 0);
    // Older firmware must be allowed here, since generation 3 lies below the generation the unit
    // is leaving. The check behind this file keeps the second one from starting when the first was
    // not installed.
    addInstallation(commands, calvora::FirmwarePackage(std::vector<juce::File>{first}), true, first.getFileName());
    addInstallation(commands, std::move(last), true, second.getFileName());

    if (restore)
    {
        BackupDetails details(backupFolder);
        if (!details.load() || !details.belongsTo(*unit))
        {
            VQ_LOG_WARNING("The legacy backup " + backupFolder.getFullPathName() + " is not usable for this unit");
            // "Yes" keeps the two installations and skips the restore; "No" ends the flow.
            if (!ask(gui::boxicon::question, title, texts.getString("InvalidBackupFile"), parent))
                return;
        }
        else
        {
            auto steps = restoreCommands(details, restoredFirmware, parent);
            if (!steps.has_value())
                return;
            // Appended behind both installations, so the content is sent only once the unit has
            // been through them.
            for (auto& step : *steps)
                commands.push_back(std::move(step));
        }
    }
    launch(std::move(commands), options, std::move(callback), true);
}
} // namespace remote
