/*
 * Works through the factory content as a chain of steps, where a step hands over to the next
 * through then, waitForInput, send or the completion of a sub-command. The questions come first
 * and clear flags such as resetPresets, which later steps read when their turn comes.
 * extractFactoryData and checkCabinets then fill the member lists of what to delete and send,
 * before anything on the unit is changed. The deleting and sending steps work from those lists, so
 * they depend on this order. A declined question ends the command as done, while anErrorOccurred
 * shows a box and ends it as failed.
 */
#include "remote/FactoryResetCommand.h"

#include "remote/CabinetTransferCommands.h"
#include "remote/FactoryResetData.h"
#include "remote/ProgressCategories.h"
#include "remote/SendCalvoraPresetCommand.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvoramodel/ResetPresetsCommand.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"
#include "gui/UserInput.h"
#include "model/Model.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/ParameterSetReader.h"

namespace remote
{
namespace
{
constexpr int questionIcon = 1, warningIcon = 2, informationIcon = 3;

juce::String word(const juce::String& id)
{
    return common::UserMessageScope("Words").getString(id);
}

// A library without cabinets, for a command given none: every factory cabinet is missing.
class NoCabinets : public ecosystem::CabinetLibrary
{
public:
    const std::list<ecosystem::Cabinet*>& getCabinets() const override { return none; }
    ecosystem::Cabinet* getCabinetByName(const juce::String&) const override { return nullptr; }
    ecosystem::Cabinet* getCabinetById(int) const override { return nullptr; }
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    std::list<ecosystem::Cabinet*> none;
    common::Subject<LibraryUpdatedEvent> subject;
};
} // namespace

// The download wait.

WaitForDownloadInput::WaitForDownloadInput(int interval, common::AsyncURILoader* loader, common::ProgressBar* progress,
                                           Completion completion)
    : Input(std::move(completion)), intervalMs(interval), bar(progress)
{
    // Without a loader nothing is observed, and the wait is just the timer's interval.
    if (loader != nullptr)
        downloads = std::make_unique<common::ObserverFunction<common::AsyncURILoaderEvent>>(
            loader->getSubject(),
            [this](const common::AsyncURILoaderEvent& event)
            {
                // Events of another type leave the bar as it is, so it counts delivered downloads
                // and not attempts.
                if (event.type == common::AsyncURILoaderEvent::delivered && bar != nullptr)
                    bar->increment();
            });
}

WaitForDownloadInput::~WaitForDownloadInput()
{
    // Stops the timer while the members still exist, so no callback can reach an object that is
    // being destroyed.
    stopTimer();
}

void WaitForDownloadInput::start()
{
    startTimer(intervalMs);
}

void WaitForDownloadInput::timerCallback()
{
    // A juce::Timer repeats until it is stopped, so this makes the wait a single shot. It comes
    // before done(), because the completion may run checkCabinets, which can set up the next wait.
    stopTimer();
    done();
}

// The reset.

juce::MemoryBlock FactoryResetCommand::getFactoryResetData(const calvora::Calvora& unit)
{
    return FactoryResetData::getFactoryResetData(unit.getHardwareDescription());
}

FactoryResetCommand::FactoryResetCommand(juce::MemoryBlock data, common::UserMessageScope messageScope)
    : factoryData(std::move(data)), scope(std::move(messageScope))
{
}

// The mode must not be 0: isInstallation() would then be false, and start would ask the menu
// questions while the user-IR banks were still left out.
FactoryResetCommand::FactoryResetCommand(juce::MemoryBlock data, common::UserMessageScope messageScope, int mode)
    : factoryData(std::move(data)), scope(std::move(messageScope)), resetUserIRBanks(false), installMode(mode)
{
}

// The extraction folder goes with the extraction object.
FactoryResetCommand::~FactoryResetCommand() = default;

juce::File FactoryResetCommand::getExtractionFolder() const
{
    return extraction != nullptr ? extraction->getFolder() : juce::File();
}

// Fills the text with the unit's name and channel identifier, or with two empty strings when there
// is no unit.
juce::String FactoryResetCommand::text(const juce::String& id) const
{
    const auto* unit = getCalvora();
    if (unit == nullptr)
        return scope.format(id, {}, {});
    const auto& description = unit->getHardwareDescription();
    return scope.format(id, description.name, description.channelIdentifier);
}

// Gives null when the command has no progress provider, so callers check the result before they
// use it.
common::ProgressBar* FactoryResetCommand::bar(const juce::String& category) const
{
    auto* provider = getProgressProvider();
    return provider != nullptr ? &provider->getProgressBar(category) : nullptr;
}

void FactoryResetCommand::setOverallMessage(const juce::String& message) const
{
    if (auto* overall = bar(progress::overall()))
        overall->setMessage(message);
}

void FactoryResetCommand::showDetail(bool shown) const
{
    if (auto* detail = bar(progress::detail()))
        detail->setShown(shown);
}

// A loader set on the command wins over the registered service. The result can still be null,
// which checkCabinets treats as nothing being downloaded.
common::AsyncURILoader* FactoryResetCommand::findLoader() const
{
    if (uriLoader != nullptr)
        return uriLoader;
    return common::ServiceRegistry::getInstance().getService<common::AsyncURILoader>("common::AsyncURILoader");
}

// Answering No ends the command with done(), not failed(), so a cancelled reset does not count as
// an error. The questions all come before the first deletion, so the unit is unchanged at that
// point.
model::Command::Status FactoryResetCommand::ask(const juce::String& textId, std::function<Status()> yes)
{
    return waitForInput(gui::UserInput::createQuestion(questionIcon, title, text(textId), word("Yes"), word("No"),
                                                       std::move(yes), [this] { return done(); }));
}

model::Command::Status FactoryResetCommand::start()
{
    // This check and the next fail directly, without a box, as the title of the boxes has not been
    // chosen yet.
    if (factoryData.isEmpty())
        return failed("No factory reset data for this unit");
    // Later steps such as checkCabinets and clearPresets use getCalvora() without a null check and
    // rely on this one.
    if (getCalvora() == nullptr)
        return failed("No unit to reset");
    if (!isInstallation())
    {
        title = scope.getString("Title");
        // The second question is created inside the first one's Yes handler, so the archive is
        // extracted after two agreements, and a No to either ends the command.
        return ask("Confirm", [this] { return ask("ConfirmValidation", [this] { return extractFactoryData(); }); });
    }
    return askInstallation();
}

model::Command::Status FactoryResetCommand::askInstallation()
{
    const auto* unit = getCalvora();
    const bool hasCabinets = !unit->getCabinetBankManager().getCabinets().empty();
    bool hasPresets = false;
    // A preset with an empty name or the name "USER" does not count as content. A unit without
    // cabinets whose presets are all called "USER" therefore gets the three-way choice below.
    for (const auto& entry : unit->getPresetManager().getPresets())
        hasPresets = hasPresets || (entry.name.isNotEmpty() && entry.name != "USER");

    // The title names what will be installed, not what is there: cabinets on the unit give
    // "TitlePresets", and presets alone give "TitleCabinets".
    title = scope.getString(hasCabinets ? "TitlePresets" : hasPresets ? "TitleCabinets" : "TitleCabinetsAndPresets");
    // The setup is restored whatever is chosen; the user-IR banks never are.
    if (hasPresets && !hasCabinets)
        return ask("EmptyCabinets",
                   [this]
                   {
                       resetPresets = false;
                       return extractFactoryData();
                   });
    if (hasCabinets)
        return ask("EmptyPresets",
                   [this]
                   {
                       resetCabinets = false;
                       return extractFactoryData();
                   });
    // The first answer keeps both flags set and installs cabinets and presets, the second clears
    // resetPresets, and the third ends the command without touching the unit.
    return waitForInput(gui::UserInput::createChoice(
        title, text("EmptyCabinetAndPresets"), scope.getString("CabinetsAndPresets"), scope.getString("OnlyCabinets"),
        word("No"), [this] { return extractFactoryData(); },
        [this]
        {
            resetPresets = false;
            return extractFactoryData();
        },
        [this] { return done(); }));
}

model::Command::Status FactoryResetCommand::extractFactoryData()
{
    VQ_LOG_INFO("Starting factory reset");
    // Kept as a member because checkCabinets still reads the backup from it, possibly several
    // times while downloads are pending. Destroying it would remove the extracted folder.
    extraction = std::make_unique<FactoryResetData>(factoryData);
    const auto error = extraction->extract();
    if (error.isNotEmpty())
        return anErrorOccurred(error);
    // An empty error text guarantees that the backup is there, so it can be dereferenced here and
    // in checkCabinets.
    const auto& backup = *extraction->getBackup();
    const auto& description = getCalvora()->getHardwareDescription();
    if (backup.hasParameters("setup"))
        setup = backup.getParameters("setup");
    else if (description.setupCount != 0)
        return anErrorOccurred("Cannot find setup parameters");
    else
        setup = std::make_unique<juce::XmlElement>("none");
    // Setup and presets are read now, ahead of any deletion, so an archive that lacks a required
    // setup stops the reset while the unit still has its content.
    presetsToSend = backup.getPresets(description);
    return then([this] { return checkCabinets(); });
}

model::Command::Status FactoryResetCommand::cabinetsUnavailable(const juce::StringArray& missing)
{
    return anErrorOccurred(scope.format("CabinetsUnavailable", missing.joinIntoString(", ")));
}

// Sorts the factory cabinets into present and missing, and runs again after each download wait
// until none is missing or the loader has nothing pending. It then plans the deletions and
// transfers for the steps that follow. The check for missing cabinets does not look at
// resetCabinets, so it also applies to an installation of presets alone.
model::Command::Status FactoryResetCommand::checkCabinets()
{
    const NoCabinets none;
    const auto cabinets = extraction->getBackup()->getCabinets(cabinetLibrary != nullptr ? *cabinetLibrary : none);
    auto* loader = findLoader();
    const bool downloading = loader != nullptr && loader->getPendingCount() > 0;
    if (!cabinets.missing.isEmpty())
    {
        // This also ends the polling: once the loader has run out of pending downloads and a
        // cabinet is still missing, waiting longer cannot bring it.
        if (!downloading)
            return cabinetsUnavailable(cabinets.missing);
        // The flag is set once the user has agreed, so later rounds wait again without repeating
        // the question.
        if (!awaitingDownloads)
            return ask("ConfirmCabinetsDownload", [this] { return downloadCabinets(); });
        return waitForInput(std::make_unique<WaitForDownloadInput>(downloadPollMs, loader, bar(progress::overall()),
                                                                   [this] { return checkCabinets(); }));
    }
    awaitingDownloads = false;
    cabinetsToSend = cabinets.present;

    auto* unit = getCalvora();
    const auto& onUnit = unit->getCabinetBankManager().getCabinets();
    // The sizes are compared first, so the loop cannot index past the end of cabinetsToSend. Names
    // are then compared position by position: A, B on the unit against B, A in the archive is a
    // mismatch, and all cabinets are deleted and sent again. Two empty lists count as equal.
    bool sameInOrder = onUnit.size() == cabinetsToSend.size();
    for (size_t i = 0; sameInOrder && i < onUnit.size(); ++i)
        sameInOrder = onUnit[i].name == cabinetsToSend[i]->name.getValue();
    cabinetsToDelete.clear();
    // With a match both lists end up empty, which makes the deletion here and the transfer in
    // sendCabinets skip themselves.
    if (sameInOrder)
        cabinetsToSend.clear();
    else
        cabinetsToDelete = onUnit;

    userIRSlotsToClear.clear();
    const auto& description = unit->getHardwareDescription();
    if (description.hasSection(calvora::HardwareDescription::userIRSection) && resetUserIRBanks)
        for (int bank = 1; bank <= 4; ++bank)
        {
            // Indexing the map creates an entry even for a bank without user IRs;
            // deleteNextUserIRBank drops such empty entries.
            auto& slots = userIRSlotsToClear[bank];
            for (const auto& entry : unit->getUserIRBankManager().getBank(bank))
                slots.push_back(entry.slot);
        }

    showDetail(false);
    if (!resetCabinets || cabinetsToDelete.empty())
        return then([this] { return deleteUserIRs(); });
    setOverallMessage("Deleting cabinets");
    // The pointers refer to elements of the member cabinetsToDelete and not to a local copy, so
    // they remain valid after this method has returned.
    std::vector<const calvora::protocol::CabinetEntry*> entries;
    for (const auto& entry : cabinetsToDelete)
        entries.push_back(&entry);
    return runSubCommand<DeleteCabinetsFromCalvoraCommand>(
        [this](const DeleteCabinetsFromCalvoraCommand&) { return deleteUserIRs(); }, scope, entries);
}

model::Command::Status FactoryResetCommand::downloadCabinets()
{
    // Set before the wait starts, so that the next checkCabinets goes on waiting instead of asking
    // again.
    awaitingDownloads = true;
    showDetail(false);
    auto* loader = findLoader();
    if (auto* overall = bar(progress::overall()))
    {
        overall->setMessage(scope.getString("DownloadingCabinets"));
        // The range is the number of downloads pending at this moment, and the wait adds one step
        // for each delivery. With 3 pending, the bar starts with 0 and 3, and three deliveries
        // complete it.
        overall->start(0, loader != nullptr ? loader->getPendingCount() : 0, {});
    }
    return waitForInput(std::make_unique<WaitForDownloadInput>(downloadPollMs, loader, bar(progress::overall()),
                                                               [this] { return checkCabinets(); }));
}

model::Command::Status FactoryResetCommand::deleteUserIRs()
{
    VQ_LOG_INFO("Factory reset: cabinets deleted");
    if (!resetUserIRBanks)
        return then([this] { return sendCabinets(); });
    setOverallMessage("Deleting user IRs");
    return deleteNextUserIRBank();
}

// Deletes one bank per call and names itself as the completion, so the banks are emptied one after
// another in ascending order. With slots in banks 1 and 3 only, the first call deletes bank 1, the
// second drops the empty bank 2 and deletes bank 3, and the third drops bank 4 and goes on to
// sendCabinets. On a unit without user IRs the map is empty and it goes on at once.
model::Command::Status FactoryResetCommand::deleteNextUserIRBank()
{
    while (!userIRSlotsToClear.empty() && userIRSlotsToClear.begin()->second.empty())
        userIRSlotsToClear.erase(userIRSlotsToClear.begin());
    if (userIRSlotsToClear.empty())
        return then([this] { return sendCabinets(); });
    const int bank = userIRSlotsToClear.begin()->first;
    // The slots are moved out before the erase, which destroys the map entry. Erasing it is what
    // lets the next call find the following bank.
    auto slots = std::move(userIRSlotsToClear.begin()->second);
    userIRSlotsToClear.erase(userIRSlotsToClear.begin());
    VQ_LOG_INFO("Factory reset: deleting user IR bank #" + juce::String(bank));
    return runSubCommand<DeleteUserIRsFromCalvoraCommand>([this](const DeleteUserIRsFromCalvoraCommand&)
                                                          { return deleteNextUserIRBank(); },
                                                          bank, std::move(slots), userIRDeleteTimeoutMs);
}

model::Command::Status FactoryResetCommand::sendCabinets()
{
    if (!resetCabinets)
        VQ_LOG_INFO("Factory reset: cabinets not reset");
    else if (cabinetsToSend.empty())
        VQ_LOG_INFO("Factory reset: cabinets already available");
    else
    {
        showDetail(true);
        VQ_LOG_INFO("Factory reset: sending cabinets");
        // The time limit covers the whole transfer and grows with the list: 3 cabinets give 3 *
        // 30000 = 90000 ms.
        const int timeout = (int) cabinetsToSend.size() * cabinetSendTimeoutMs;
        return runSubCommand<SendCabinetsToCalvoraCommand>([this](const SendCabinetsToCalvoraCommand&)
                                                           { return clearPresets(); },
                                                           scope, cabinetsToSend, 0, timeout, 0);
    }
    // Both skipped cases arrive here, so the presets get their turn even when no cabinet is sent.
    return then([this] { return clearPresets(); });
}

model::Command::Status FactoryResetCommand::clearPresets()
{
    // Hides the detail bar that sendCabinets shows for its transfer; it has no effect on the paths
    // where the bar was already hidden.
    showDetail(false);
    if (!resetPresets)
    {
        VQ_LOG_INFO("Factory reset: presets not reset");
        return then([this] { return restoreSetup(); });
    }
    setOverallMessage("Clearing presets");
    VQ_LOG_INFO("Factory reset: cabinet sent");
    std::vector<int> positions;
    // Positions count from 0, so a unit with 3 presets gets 0, 1 and 2.
    for (int position = 0; position < getCalvora()->getHardwareDescription().presetCount; ++position)
        positions.push_back(position);
    return runSubCommand<calvoramodel::ResetPresetsCommand>(
        [this](const calvoramodel::ResetPresetsCommand&) { return sendPresets(); }, std::move(positions));
}

model::Command::Status FactoryResetCommand::sendPresets()
{
    VQ_LOG_INFO("Factory reset: presets erased");
    // An archive without presets gives a warning and not an error. The unit's presets have been
    // cleared by now, and the setup is still restored.
    if (presetsToSend.empty())
    {
        VQ_LOG_WARNING("Cannot find any preset to restore");
        return then([this] { return restoreSetup(); });
    }
    VQ_LOG_INFO("Factory reset: sending presets");
    setOverallMessage("Sending presets");
    return runSubCommand<SendCalvoraPresetCommand>([this](const SendCalvoraPresetCommand&) { return restoreSetup(); },
                                                   presetsToSend);
}

model::Command::Status FactoryResetCommand::restoreSetup()
{
    VQ_LOG_INFO("Factory reset: restoring setup");
    if (setup == nullptr || setup->hasTagName("none"))
        return anErrorOccurred("Setup parameter not found");
    setOverallMessage("Setting Setup parameters");
    auto* root = getModel() != nullptr ? getModel()->getParameterSet() : nullptr;
    auto* setupSet = root != nullptr ? root->getParameterSet("calvora-setup") : nullptr;
    if (setupSet == nullptr)
        return anErrorOccurred("Cannot restore setup:the unit's model has no setup parameters");
    model::ParameterSetReader reader;
    // The setup goes in by reading the archive's XML into the model's own parameter set, not
    // through a sub-command as with cabinets and presets.
    const auto result = reader.read(*setup, *setupSet);
    if (result.failed())
        return anErrorOccurred("Cannot restore setup:" + result.getErrorMessage());
    return then([this] { return refreshPresetNames(); });
}

model::Command::Status FactoryResetCommand::refreshPresetNames()
{
    VQ_LOG_INFO("Factory reset done");
    auto* root = getModel() != nullptr ? getModel()->getParameterSet() : nullptr;
    // A model without this parameter gives only a warning, because the content has already been
    // restored by this point.
    if (auto* current =
            root != nullptr ? root->getParameterAs<model::NumericalParameter<int>>("preset/current") : nullptr)
        current->setValue(0);
    else
        VQ_LOG_WARNING("The unit's model has no current preset");
    setOverallMessage("Refreshing Zadovo");
    return send<calvora::protocol::PresetNamesQuery>(presetNamesTimeoutMs)
        .then(
            [this](const auto& names)
            {
                // Ends the command as failed without the warning box that anErrorOccurred would
                // show first.
                if (!names.hasResult())
                    return failed("The unit sent no preset names");
                // Replaces the preset manager's list with what the unit reports, as the names it
                // held date from before the reset.
                getCalvora()->getPresetManager().setPresets(*names.get());
                return showResetDone();
            });
}

model::Command::Status FactoryResetCommand::showResetDone()
{
    // The command ends when the user confirms the notice, so it is still running while the box is
    // open.
    return waitForInput(gui::UserInput::createMessage(informationIcon, title, scope.getString(getDoneTextId()),
                                                      word("Ok"), [this] { return done(); }));
}

model::Command::Status FactoryResetCommand::anErrorOccurred(const juce::String& errorText)
{
    VQ_LOG_ERROR("Factory reset error:" + errorText);
    // The failed status is given once the box is confirmed. The text is captured by value because
    // the handler runs after this method has returned, when the caller's string may be gone.
    return waitForInput(gui::UserInput::createMessage(warningIcon, title, errorText, word("Ok"),
                                                      [this, errorText] { return failed(errorText); }));
}
} // namespace remote
