/*
 * Builds a unit window's menus and carries out their actions: setup, backups, firmware changes and
 * factory reset. createMenus offers items according to feature flags and the unit in the window's
 * session, and each item's action calls back into this object. The actions fetch the session from
 * the window when they run, then pass the work to dialogs, managers or commands run in a modal
 * progress context. Those that depend on a unit or a chosen file check it again before starting.
 */
#include "CalvoraMainMenu.h"

#include "CalvoraRemoteApplication.h"
#include "CalvoraWindow.h"
#include "MainWindow.h"

#include "calvora/Calvora.h"
#include "calvora/FirmwarePackage.h"
#include "calvoramodel/Model.h"
#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"
#include "gui/FileChooserSeam.h"
#include "remote/CalvoraBackupManager.h"
#include "remote/FactoryResetCommand.h"
#include "remote/FirmwareUpdateManager.h"
#include "remote/FirmwareUpgradeResultHandler.h"
#include "remote/LegacyFirmwareManager.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"
#include "remote/UpgradeFirmwareCommand.h"
#include "remote/panels/SetupComponent.h"

namespace vq
{
namespace
{
constexpr const char* menuFactoryResetScope = "Dialogs/FactoryReset";

juce::String menuWord(const char* id)
{
    return common::UserMessageScope("Words").getString(id);
}

// The rack of the main window, which the box about missing firmware belongs to; null without
// a main window.
juce::Component* menuRackView()
{
    // Either step may give null, and callers then show their box without a rack to belong to.
    if (auto* app = CalvoraRemoteApplication::getInstance())
        if (auto* main = app->getMainWindow())
            return main->getRack();
    return nullptr;
}
} // namespace

// Only a reference is kept, and the menu actions capture this object, so the window must outlive
// the menu and the menu must outlive its items.
CalvoraMainMenu::CalvoraMainMenu(CalvoraWindow& w) : window(w) {}

CalvoraMainMenu::~CalvoraMainMenu() = default;

void CalvoraMainMenu::createMenus()
{
    auto item = [](const common::UserMessageScope& texts, const char* key, std::function<void()> action)
    {
        MenuItem made;
        made.text = texts.getString(key);
        made.action = std::move(action);
        return made;
    };
    // Each menu has its own branch of texts: the menu's name is appended to menuScope after a
    // slash, and the item keys are looked up inside it.
    auto scope = [](const char* menu) { return common::UserMessageScope(juce::String(menuScope) + "/" + menu); };

    const auto edit = scope("Edit");
    addMenu({edit.getString("Title"), {item(edit, "Setup", [this] { showSetup(); })}});

    if (common::FeatureFlagChecker::isFeatureEnabled(backupFeature))
    {
        const auto backup = scope("Backup");
        addMenu({backup.getString("Title"),
                 {item(backup, "Preset", [this] { backupPresets(); }), item(backup, "IR", [this] { backupIRs(); }),
                  item(backup, "Full", [this] { backupFull(); })}});
    }

    // The Firmware menu depends on what the unit is. Without a unit the method ends here, with
    // Edit and perhaps Backup already added.
    const auto* unit = window.getSession().getModelUnit();
    if (unit == nullptr)
        return;
    const auto& description = unit->getHardwareDescription();
    const auto firmware = scope("Firmware");
    std::vector<MenuItem> items;
    // Units without this flag get none of the three firmware items but can still be offered a
    // factory reset below.
    if (description.notPartnerUnit)
    {
        items.push_back(item(firmware, "Upgrade", [this] { upgradeFirmware(); }));
        items.push_back(item(firmware, "InstallFromPackage", [this] { installFromPackage(); }));
        // A downgrade needs both the feature flag and a unit of type 3 or 4; either one alone
        // leaves the item out.
        if (common::FeatureFlagChecker::isFeatureEnabled(downgradeFeature) &&
            (description.type == 3 || description.type == 4))
            items.push_back(item(firmware, "Downgrade", [this] { downgradeFirmware(); }));
    }
    // Empty reset data means there is nothing to reset this unit with, so the item is left out.
    // factoryReset makes the same test again.
    if (!remote::FactoryResetCommand::getFactoryResetData(*unit).isEmpty())
        items.push_back(item(firmware, "FactoryReset", [this] { factoryReset(); }));
    // Avoids an empty Firmware menu, for example for a partner unit without reset data.
    if (!items.empty())
        addMenu({firmware.getString("Title"), std::move(items)});
}

void CalvoraMainMenu::showSetup()
{
    remote::SetupComponent::showDialog(window.getSession(), &window);
}

void CalvoraMainMenu::backupPresets()
{
    backUp(remote::CalvoraBackupManager::presets);
}

void CalvoraMainMenu::backupIRs()
{
    backUp(remote::CalvoraBackupManager::userIRs);
}

void CalvoraMainMenu::backupFull()
{
    backUp(remote::CalvoraBackupManager::full);
}

void CalvoraMainMenu::backUp(int kind)
{
    // The manager is a temporary that ends with this statement, so nothing launch leaves running
    // may refer to it.
    remote::CalvoraBackupManager(window.getSession(), kind).launch(&window);
}

void CalvoraMainMenu::upgradeFirmware()
{
    remote::FirmwareUpdateManager manager(window.getSession());
    // With a valid newer firmware the manager takes over and the method returns; otherwise the
    // user gets a notice that there is none.
    if (manager.getNewFirmwareForCalvora().isValid())
    {
        manager.launchUpgrade(&window, {}, false);
        return;
    }
    const common::UserMessageScope none("Dialogs/FirmwareUpgrade/NoNewFirmware");
    gui::boxseam::show(gui::boxicon::information, none.getString("Title"), none.getString("Message"), {menuWord("Ok")},
                       menuRackView());
}

// Works in three stages, each of which can end it: choosing a file, reading it as a package, and
// sending it to the unit. The package is read before a context is created, so an unreadable file
// never starts an installation.
void CalvoraMainMenu::installFromPackage()
{
    const common::UserMessageScope texts(packageScope);
    gui::FileChooserRequest request;
    request.title = texts.getString("Title");
    request.instructions = texts.getString("Message");
    request.browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    request.initialLocation = juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
    request.filePatterns = packagePatterns;
    request.filterDescription = texts.getString("FileType");
    request.warnAboutOverwriting = false;
    request.background = juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::AlertWindow::backgroundColourId);
    request.parent = &window;
    const auto chosen = gui::chooserseam::runModal(request);
    // An empty result means that no file was chosen, so the method ends without a message.
    if (chosen.isEmpty())
        return;
    const auto file = chosen.getFirst();
    // existsAsFile also turns away folders and a file that has vanished since it was chosen.
    if (file == juce::File() || !file.existsAsFile())
        return;

    calvora::FirmwarePackage package(file);
    const auto read = package.load();
    // Two separate failures: the file cannot be read, or it reads well but holds no usable
    // firmware. Only the first has an error text of its own, so the second gets a fixed reason.
    if (read.failed() || !package.isValid())
    {
        const auto reason = read.failed() ? read.getErrorMessage() : juce::String("the package holds no firmware");
        VQ_LOG_WARNING("Firmware package " + file.getFullPathName() + " refused: " + reason);
        gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"), texts.format("InvalidPackage", reason),
                           {menuWord("Ok")}, &window);
        return;
    }

    auto& session = window.getSession();
    auto context = session.create(remote::progress::overallOnly());
    if (context == nullptr)
        return;
    // Taken while context still owns its object: the pointer is moved away in the call below and
    // could not be used to reach the model there.
    auto& model = *context->getModel();
    model::ExecutionContextOptions options;
    options.title = texts.getString("Installing");
    options.parentComponent = &window;
    // The end is told as every firmware upgrade tells it: the command's error text, or the
    // notice of success when parts were sent (not for a package refused or older firmware
    // declined).
    remote::ModalExecutionContext::execute<remote::UpgradeFirmwareCommand>(
        std::move(context), options,
        remote::FirmwareUpgradeResultHandler<remote::UpgradeFirmwareCommand>(&window, model, {}, true),
        std::move(package), false);
}

void CalvoraMainMenu::downgradeFirmware()
{
    // Only puts the path together; whether the folder exists is not checked here.
    const auto folder = common::RuntimeEnvironment::getInstance().getFirmwareDirectory().getChildFile(
        remote::LegacyFirmwareManager::legacyFolderName);
    model::ExecutionContextOptions options;
    options.title = common::UserMessageScope(remote::LegacyFirmwareManager::downgradeMessages).getString("Title");
    options.parentComponent = &window;
    remote::LegacyFirmwareManager(window.getSession()).downgradeFrom4To3(folder, options, {});
}

// Repeats the checks made when the menu was built, because the unit may have gone or changed
// between then and the click.
void CalvoraMainMenu::factoryReset()
{
    auto& session = window.getSession();
    const auto* unit = session.getModelUnit();
    auto* unitModel = session.getModel();
    if (unit == nullptr || unitModel == nullptr)
        return;
    // Not const, as the data is moved into the command below; the test for emptiness has to come
    // before that.
    auto data = remote::FactoryResetCommand::getFactoryResetData(*unit);
    if (data.isEmpty())
        return;
    const common::UserMessageScope scope(menuFactoryResetScope);
    const model::ExecutionContextOptions options{scope.getString("Title"), nullptr, false, false};
    auto command = std::make_unique<remote::FactoryResetCommand>(std::move(data), scope);
    // The factory cabinets are looked up in the session's library; without it every one of them
    // would count as missing.
    command->setCabinetLibrary(&session.getCabinetLibrary());
    // The command is prepared in full first, since launch takes ownership of it and of the
    // context.
    remote::ModalExecutionContext::launch<remote::FactoryResetCommand>(
        std::make_unique<remote::ModalExecutionContext>(*unitModel, remote::progress::overallAndDetail()), options, {},
        std::move(command));
}
} // namespace vq
