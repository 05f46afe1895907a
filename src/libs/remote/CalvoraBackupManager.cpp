/*
 * Takes the user from choosing a folder to a finished backup of the connected unit. The launch
 * first checks the unit and the chosen folder, leaving early when something does not fit, then
 * writes the backup's index and hands the steps for the requested kind to a modal execution
 * context. Presets run as a single command, the other kinds as a batch. One completion closure
 * serves both routes; it shows the result and calls the caller's callback, using copies because
 * the manager may be gone by then.
 */
#include "remote/CalvoraBackupManager.h"

#include "remote/BackupCabinetsCommand.h"
#include "remote/BackupDetails.h"
#include "remote/BackupSetupParametersCommand.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UnitSession.h"

#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"
#include "gui/FileChooserSeam.h"
#include "model/CommandBatch.h"

namespace remote
{
namespace
{
// The editor section of the user-IR banks.
constexpr int userIRSection = 3;

// Builds the scope of one dialog's texts, for example "Dialogs/CalvoraBackup/Error" for the group
// "Error".
common::UserMessageScope texts(const char* group)
{
    return common::UserMessageScope(juce::String(CalvoraBackupManager::messages) + "/" + group);
}
} // namespace

CalvoraBackupManager::CalvoraBackupManager(UnitSession& unitSession, int backupKind)
    : session(unitSession), kind(backupKind)
{
}

// Serial "A123" on 5 March 2024 at 14:07 gives "A123-20240305-1407". The name is exact to the
// minute, so a second launch within that minute proposes the same folder.
juce::File CalvoraBackupManager::defaultTarget(const juce::File& backupsFolder, const juce::String& serialNumber,
                                               juce::Time time)
{
    return backupsFolder.getChildFile(
        BackupDetails::safeFileComponent(serialNumber + "-" + time.formatted("%Y%m%d-%H%M")));
}

// Logs the bare text and shows it inside the "Error" dialog's message. The box is asynchronous,
// and launch returns right after it without calling the callback.
void CalvoraBackupManager::refuse(const juce::String& text) const
{
    VQ_LOG_ERROR(text);
    const auto error = texts("Error");
    gui::boxseam::showAsync(gui::boxicon::warning, error.getString("Title"), error.format("Message", text), {"OK"},
                            parent.getComponent(), {});
}

// Builds one command per user-IR bank. An empty result is not an error: it means there is no model
// or the hardware lacks the section, and a full backup goes on with its other steps.
std::vector<std::unique_ptr<model::Command>> CalvoraBackupManager::userIRCommands(const juce::File& target) const
{
    std::vector<std::unique_ptr<model::Command>> commands;
    auto* unitModel = session.getModel();
    auto* unit = unitModel != nullptr ? &unitModel->getCalvora() : nullptr;
    if (unit == nullptr || !unit->getHardwareDescription().hasSection(userIRSection))
        return commands;
    const common::UserMessageScope progressTexts(juce::String(messages) + "/Progress");
    for (int bank : calvora::UserIRBankManager::getBankIds())
        commands.push_back(std::make_unique<BackupCalvoraUserIRsCommand>(
            target, bank, unit->getUserIRBankManager().getBank(bank), progressTexts));
    return commands;
}

// The order matters: the unit is checked before the user is asked for a folder, and the folder is
// checked before anything is written to it. The callback is called only for a command that was
// run, so an early return leaves it uncalled.
void CalvoraBackupManager::launch(juce::Component* owner, Callback whenDone)
{
    parent = owner;
    callback = std::move(whenDone);
    // The unit of the session's model (a session may borrow a model it does not own).
    auto* unitModel = session.getModel();
    // The kind arrives as a plain int, so values outside the enumeration are turned away here,
    // without a message.
    if (unitModel == nullptr || (kind != presets && kind != userIRs && kind != full))
        return;
    auto* unit = &unitModel->getCalvora();
    const auto& description = unit->getHardwareDescription();

    if (description.code != userMode)
    {
        const auto notBooted = texts("NotBooted");
        gui::boxseam::showAsync(gui::boxicon::warning, notBooted.getString("Title"), notBooted.getString("Message"),
                                {"OK"}, parent.getComponent(), {});
        return;
    }

    const auto chooserTexts = texts("SelectFolder");
    gui::FileChooserRequest request;
    request.title = chooserTexts.getString("Title");
    request.instructions = chooserTexts.getString("Message");
    request.browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectDirectories;
    request.initialLocation = defaultTarget(common::RuntimeEnvironment::getInstance().getBackupsDirectory(),
                                            description.serialNumber, juce::Time::getCurrentTime());
    request.filePatterns = "*";
    request.folderPatterns = {};
    request.filterDescription = chooserTexts.getString("Filter");
    // The chooser need not ask about overwriting, because the index check below decides whether an
    // existing folder may be used.
    request.warnAboutOverwriting = false;
    request.parent = parent.getComponent();
    const auto chosen = gui::chooserseam::runModal(request);
    if (chosen.isEmpty())
        return;
    const auto target = chosen.getFirst();
    const auto path = target.getFullPathName();

    // Loading succeeds only where an index can be read, so an existing folder without one is
    // accepted as a target.
    if (BackupDetails(target).load())
    {
        refuse("Backup " + path + " already exists");
        return;
    }
    // The index is created before any command is set up, so a folder that cannot be written is
    // reported without starting a progress context.
    if (!BackupDetails(target).create(description))
    {
        refuse("Failed to create " + path + " backup");
        return;
    }

    // A closure, so that the preset list is asked for only by the kinds that save presets; a
    // user-IR backup never waits for it. The unit is queried only when the editor holds no
    // presets, for up to 10000 ms, and a failed query is logged while the backup continues with
    // what the manager holds.
    auto names = [unit]
    {
        auto& manager = unit->getPresetManager();
        if (manager.getPresets().empty() && !manager.loadPresets(presetListTimeoutMs))
            VQ_LOG_WARNING("The unit's preset names could not be read for the backup");
        return manager.getPresets();
    };

    model::ExecutionContextOptions options;
    options.title = common::UserMessageScope(messages).getString("Title");
    options.parentComponent = parent.getComponent();

    // Copies for what runs after the launch has returned.
    auto completion = [unitModel, owner = parent, whenEnded = callback](const model::Command& command)
    {
        // The model runs nothing while the box is open.
        auto blocker = std::make_shared<model::Model::ExecutionBlocker>(*unitModel);
        const bool failed = command.getStatus() == model::Command::Status::failed;
        const auto box = texts(failed ? "Error" : "Done");
        // The box's callback has an empty body; capturing the blocker is its whole purpose. The
        // call does not wait for the user, so the caller's callback below runs while the box may
        // still be open.
        gui::boxseam::showAsync(failed ? gui::boxicon::warning : gui::boxicon::information, box.getString("Title"),
                                failed ? box.format("Message", command.getErrorText()) : box.getString("Message"),
                                {"OK"}, owner.getComponent(), [blocker](int) {});
        if (whenEnded)
            whenEnded(command);
    };

    // A presets backup needs no batch and shows only the overall bar.
    if (kind == presets)
    {
        auto context = session.create(progress::overallOnly());
        if (context == nullptr)
            return;
        ModalExecutionContext::execute<BackupCalvoraPresetsCommand>(
            std::move(context), options,
            ModalExecutionContext::CompletionHandler<BackupCalvoraPresetsCommand>(completion), target, names(),
            std::vector<int>{});
        return;
    }

    auto commands = userIRCommands(target);
    // The full backup appends its steps to the user-IR commands, so the order is user IRs,
    // cabinets, presets, setup parameters. The preset names are fetched here, before the progress
    // context is created.
    if (kind == full)
    {
        commands.push_back(std::make_unique<BackupCabinetsCommand>(path));
        commands.push_back(std::make_unique<BackupCalvoraPresetsCommand>(target, names()));
        commands.push_back(std::make_unique<BackupSetupParametersCommand>(path));
    }
    auto context = session.create(progress::overallAndDetail());
    if (context == nullptr)
        return;
    ModalExecutionContext::execute<model::CommandBatch>(
        std::move(context), options,
        ModalExecutionContext::CompletionHandler<model::CommandBatch>([completion](const model::CommandBatch& batch)
                                                                      { completion(batch); }),
        std::move(commands), false);
}
} // namespace remote
