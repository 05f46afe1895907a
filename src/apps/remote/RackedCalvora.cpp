/*
 * Puts a unit into the rack as a clickable picture and takes it from a click to an open window.
 * The constructor builds the session over a USB channel, then picks the front or the error plate.
 * A click runs through open, which toggles an existing window or checks login and firmware before
 * it launches the session initialisation. The end of that command comes back through a callback,
 * which fills an empty unit and creates the window. The session, the window and the pending
 * connection are shared by these steps. The window's raw pointer is lent to the model service and
 * the handlers, so it must be withdrawn there before the window goes.
 */
#include "RackedCalvora.h"

#include "ShellTables.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UnitTypes.h"
#include "calvora/UserContent.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "ecosystem/UserSession.h"
#include "gui/BoxSeam.h"
#include "model/ComponentModelService.h"
#include "model/ExecutionContextOptions.h"
#include "model/ParameterSetModel.h"
#include "remote/CabinetHandler.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/FactoryResetCommand.h"
#include "remote/FailureBox.h"
#include "remote/FirmwareUpdateManager.h"
#include "remote/LegacyFirmwareManager.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/SessionInitializationCommand.h"
#include "usb/USBChannel.h"

namespace vq
{
namespace
{
constexpr int embeddedType = 9;
const juce::String connectionScope = "Windows/CalvoraConnection";
const juce::String factoryResetScope = "Dialogs/FactoryReset";
const juce::String notLoggedScope = "Windows/CalvoraWindow/UserNotLogged";
const juce::String notSupportedScope = "Dialogs/CalvoraNotSupported";
const juce::String tooOldScope = "Dialogs/V3FirmwareTooOld";
const juce::String generation3Scope = "Dialogs/FirmwareTooOld";
const juce::String dspBootScope = "Dialogs/FirmwareUpgrade/DspBootMode";
const juce::String olderTypesBootLoaderScope = "Dialogs/FirmwareUpgrade/ArvoVantorConfirmBootLoader";
const juce::String bootLoaderScope = "Dialogs/FirmwareUpgrade/ConfirmBootLoader";
// The editor version named in the box for too old firmware.
const common::VersionNumber applicationVersion{5, 0, 9};

// Splits a number of the form major * 10000 + minor * 100 + patch, so 31600 becomes 3.16.0 and
// 40300 becomes 4.3.0. The modulo in the middle term drops the major digits: 31600 / 100 is 316,
// and 316 % 100 is 16.
common::VersionNumber versionOf(int firmwareNumber)
{
    return {firmwareNumber / 10000, firmwareNumber / 100 % 100, firmwareNumber % 100};
}

juce::File firmwareFolder()
{
    // Asked for at the time of use and not kept, so an upgrade works with the folder the runtime
    // environment names at that moment.
    return common::RuntimeEnvironment::getInstance().getFirmwareDirectory();
}

// The result can be null, and callers test it: without the service there is no status observer,
// and the user counts as not logged in.
ecosystem::UserSession* userSession()
{
    return common::ServiceRegistry::getInstance().getService<ecosystem::UserSession>(
        ecosystem::UserSession::serviceName);
}

model::ComponentModelService* componentModels()
{
    return common::ServiceRegistry::getInstance().getService<model::ComponentModelService>(
        "model::ComponentModelService");
}
} // namespace

// A type without a picture gives an empty path, which the caller tests before loading. For the
// embedded type the sub-type selects the file: 26 gives "embedded/1a.png", in lower case and
// without leading zeros.
juce::String RackedCalvora::picturePathFor(int type, int subType)
{
    const juce::String folder(pictureFolder);
    switch (type)
    {
        case 1:
            return folder + "rack_main_kx300.png";
        case 3:
            return folder + "rack_main_arvo.jpg";
        case 4:
            return folder + "rack_main_vantor.jpg";
        case 6:
            return folder + "rack_main_senn.jpg";
        case 7:
            return folder + "rack_main_vantor_m.jpg";
        case embeddedType:
            // Only hexadecimal digits come from the unit, so the path stays in the folder.
            return folder + "embedded/" + juce::String::toHexString(subType).toLowerCase() + ".png";
        case 14:
            return folder + "rack_main_ostrid_dravik.png";
        default:
            return {};
    }
}

RackedCalvora::RackedCalvora(model::ParameterSetModel& model, const usb::USBDeviceDescription& device)
    : picture(juce::String()), session(std::make_unique<remote::UnitSession>()),
      userStatusObserver([this](const ecosystem::UserStatusChangedEvent& e) { onUserStatusChanged(e); }),
      reconnectionObserver([this](const calvora::Calvora::ReconnectedEvent& e) { onUnitReconnected(e); }),
      rackModel(model)
{
    // Taken from the USB description and not from the unit's answer, so the rack can key a unit
    // that never responds. The label, in contrast, stays empty in that case.
    serialNumber = device.serialNumber;
    // The session and both observers are initialised before the constructor body runs, which this
    // call relies on: it reads the session and registers the reconnection observer.
    createCalvora(device);
    addAndMakeVisible(picture);
    // Clicks on the picture (or any later child) reach mouseUp once: the children let them
    // through to this component instead of reporting them to it as a listener, which would
    // deliver a click on the component itself twice.
    picture.setInterceptsMouseClicks(false, false);
    if (auto* user = userSession())
        user->addObserver(&userStatusObserver);
}

RackedCalvora::~RackedCalvora()
{
    if (auto* user = userSession())
        user->removeObserver(&userStatusObserver);
    // getUnit goes through the session, so the observer has to be removed before the session is
    // moved into a running connection further down.
    if (auto* unit = getUnit())
        unit->getReconnectedSubject().removeObserver(&reconnectionObserver);
    unregisterComponentModel();
    setHandlersDialogParent(nullptr);
    window.reset();
    // A connection still running reads into the session: it keeps the session until it ends.
    if (connection != nullptr)
        connection->orphanedSession = std::move(session);
    // From here on the weak references held by the completion callbacks give null, so a command
    // that ends later does not call into this object. The session has already been handed over by
    // then, where the connection callback looks for it.
    masterReference.clear();
}

void RackedCalvora::createCalvora(const usb::USBDeviceDescription& device)
{
    session->useMessageManagerNotifier(std::make_unique<usb::USBChannel>(device));
    auto* unit = getUnit();
    if (unit == nullptr || !unit->isRunning())
    {
        VQ_LOG_ERROR("Fail to connect to Calvora #" + device.serialNumber);
        return;
    }
    // Registered before the model is examined, so a unit that ends up with the error plate is
    // observed too.
    unit->getReconnectedSubject().addObserver(&reconnectionObserver);
    label = session->getUnitIdentifier() + " #" + unit->getHardwareDescription().serialNumber;

    // Reading the identification above can take time in which the unit drops out, so running is
    // tested again together with the model. Both are needed for the real front; otherwise the
    // error plate is shown.
    if (session->getModel() != nullptr && unit->isRunning())
    {
        const auto& description = unit->getHardwareDescription();
        const auto path = picturePathFor(description.type, description.subType);
        if (path.isNotEmpty())
            picture.setImage(path, true);
        // The component takes the picture's size, so the clickable area matches the front that is
        // drawn.
        setSize(picture.getWidth(), picture.getHeight());
        return;
    }
    picture.setImage(juce::String(errorPicture), false);
    // A unit racked without a size of its own would not show its error plate at all.
    if (getWidth() == 0 || getHeight() == 0)
    {
        picture.setSize(picture.getImageWidth(), picture.getImageHeight());
        setSize(picture.getWidth(), picture.getHeight());
    }
}

bool RackedCalvora::canOpen() const
{
    auto* unit = getUnit();
    return session->getModel() != nullptr && unit != nullptr && unit->isRunning();
}

void RackedCalvora::mouseUp(const juce::MouseEvent& event)
{
    if (canOpen() && !event.mouseWasDraggedSinceMouseDown())
        open();
}

// With a window present this is a plain toggle: a visible window is hidden, a hidden one is shown
// and brought to the front, without a new connection. Without a window the checks run in order,
// from a running connection over the login to the firmware, and the first that refuses ends the
// attempt.
void RackedCalvora::open()
{
    // Counts requests and not successes: a toggle, a refused login and a click during a connection
    // are included.
    ++openCount;
    if (window != nullptr)
    {
        window->setVisible(!window->isVisible());
        if (window->isVisible())
            window->toFront(true);
        return;
    }
    // The progress window normally keeps a second click away while the unit connects; a
    // posted open meanwhile must not start a second connection either.
    if (isConnecting())
        return;
    if (!isUserLoggedIn())
    {
        const common::UserMessageScope texts(notLoggedScope);
        gui::boxseam::show(gui::boxicon::information, texts.getString("Title"), texts.getString("Message"),
                           {common::UserMessageScope("Words").getString("Ok")}, nullptr);
        return;
    }
    // Placed after the login check, so an attempt without a user leaves the flag set for the next
    // one. It also has to precede canOpen, which must judge the session as initialize leaves it.
    if (reinitialise)
    {
        session->initialize();
        reinitialise = false;
    }
    if (canOpen() && checkFirmwareCompatibility())
        connect();
}

bool RackedCalvora::isUserLoggedIn() const
{
    auto* user = userSession();
    return user != nullptr && loggedInUserStatuses.count(user->getStatus()) != 0;
}

int RackedCalvora::minimumFirmwareFor(int unitType)
{
    return unitType == 3 || unitType == 4 ? olderTypesMinimumFirmware : minimumFirmware;
}

bool RackedCalvora::checkFirmwareCompatibility()
{
    auto* unit = getUnit();
    if (unit == nullptr)
        return false;
    const auto& description = unit->getHardwareDescription();
    const common::UserMessageScope words("Words");

    // The type is settled before any firmware number is compared, because minimumFirmwareFor gives
    // a minimum for unknown types as well.
    if (calvora::supportedUnitTypes.count(description.type) == 0)
    {
        const common::UserMessageScope texts(notSupportedScope);
        gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"),
                           texts.format("Message", session->getUnitIdentifier()), {texts.getString("Button")}, this);
        return false;
    }

    const int firmware = description.firmwareVersion.getCode();
    const int minimum = minimumFirmwareFor(description.type);
    const bool olderGeneration = description.type == 3 || description.type == 4;
    // Firmware 0 means no version was given and goes to the boot loader part whatever the code
    // says. A type 1 unit with code 3 and firmware 40300 goes there too, as it is neither the
    // application nor below its minimum. With firmware 32900 the same unit enters this branch and
    // is refused as too old, despite its boot loader code.
    if ((description.code == applicationCode || firmware < minimum) && firmware != 0)
    {
        if (firmware >= firstGeneration4Firmware)
            return checkForNewFirmware();
        // Only types 3 and 4 can get past this test, since for the others the minimum equals the
        // first generation 4 firmware. A type 3 unit with 32900 lies above its minimum of 31600
        // and below 40300, so it is offered the move; with 31500 it is refused.
        if (firmware < minimum)
        {
            const common::UserMessageScope texts(tooOldScope);
            gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"),
                               texts.format("Message", description.firmwareVersion.toShortString(),
                                            applicationVersion.toString(), versionOf(minimum).toShortString()),
                               {words.getString("Ok")}, this);
            return false;
        }
        // Generation-3 firmware of at least the minimum: the move to generation 4.
        const common::UserMessageScope texts(generation3Scope);
        const int answer =
            gui::boxseam::show(gui::boxicon::information, texts.getString("Title"),
                               texts.format("Message", versionOf(firstGeneration4Firmware).toShortString()),
                               {texts.getString("Upgrade"), words.getString("Cancel")}, this);
        if (answer == 1)
        {
            const model::ExecutionContextOptions options{
                common::UserMessageScope(remote::LegacyFirmwareManager::upgradeMessages).getString("Title"), this,
                false, false};
            remote::LegacyFirmwareManager(*session).upgradeFrom3To4(firmwareFolder(), options);
        }
        return false;
    }

    // A boot loader runs on the unit (or it gave no firmware version).
    if (description.code == dspBootLoaderCode)
    {
        // This box only informs. Control then continues to the question below, so a unit in this
        // mode shows two boxes in a row.
        VQ_LOG(common::Logger::information, " Calvora is started in DSP bootload mode");
        const common::UserMessageScope texts(dspBootScope);
        gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"), texts.getString("Message"),
                           {words.getString("Ok")}, nullptr);
    }
    int answer = 0;
    if (olderGeneration)
    {
        const common::UserMessageScope texts(olderTypesBootLoaderScope);
        answer = gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"), texts.getString("Message"),
                                    {texts.getString("V4"), texts.getString("V3"), words.getString("Cancel")}, this);
    }
    else
    {
        const common::UserMessageScope texts(bootLoaderScope);
        answer = gui::boxseam::show(gui::boxicon::warning, texts.getString("Title"), texts.getString("Message"),
                                    {words.getString("Yes"), words.getString("No")}, this);
    }
    if (answer == 1)
    {
        // The box above has already asked, so the upgrade is launched as confirmed and does not
        // ask a second time.
        upgradeFirmware(true);
    }
    else if (answer == 2)
    {
        const model::ExecutionContextOptions options{
            common::UserMessageScope(remote::LegacyFirmwareManager::downgradeMessages).getString("Title"), this, false,
            false};
        remote::LegacyFirmwareManager(*session).downgradeFrom4To3(
            firmwareFolder().getChildFile(remote::LegacyFirmwareManager::legacyFolderName), options);
    }
    return false;
}

void RackedCalvora::upgradeFirmware(bool confirmed)
{
    remote::FirmwareUpdateManager manager(*session);
    manager.setFirmwareFolder(firmwareFolder());
    manager.launchUpgrade(this, {}, confirmed);
}

bool RackedCalvora::checkForNewFirmware()
{
    remote::FirmwareUpdateManager manager(*session);
    manager.setFirmwareFolder(firmwareFolder());
    if (!manager.getNewFirmwareForCalvora().isValid())
        return true;
    // launchUpgrade answers whether an upgrade was started, and the result is inverted: a started
    // upgrade gives false, which keeps open from connecting to a unit whose firmware is being
    // replaced.
    return !manager.launchUpgrade(this, {}, false);
}

bool RackedCalvora::connect()
{
    auto* user = userSession();
    if (user == nullptr)
        return true;
    const common::UserMessageScope scope(connectionScope);
    auto context = std::make_unique<remote::ModalExecutionContext>(rackModel, remote::progress::overallAndDetail());
    const model::ExecutionContextOptions options{connectionTitle, nullptr, false, false};

    // Set before the command is launched, so isConnecting holds from the start and a further open
    // is turned away. The callback keeps its own reference, which lets this small object outlive
    // the racked unit and carry the session.
    connection = std::make_shared<Connection>();
    auto done = [self = juce::WeakReference<RackedCalvora>(this),
                 keep = connection](const remote::SessionInitializationCommand& command)
    {
        if (auto* racked = self.get())
        {
            // Cleared before the result is handled, so that after a failure the next click is not
            // mistaken for one during a running connection.
            racked->connection.reset();
            racked->sessionInitializeCommandDone(command);
            return;
        }
        // The racked unit went while the unit connected: its session goes once the command
        // that read into it is out of the way.
        if (keep->orphanedSession != nullptr)
        {
            // The callback is still running inside the command that used the session, so
            // destruction is put off to a later message: the empty function merely holds the last
            // reference. A shared pointer is needed because a function passed to callAsync must be
            // copyable, which a captured unique pointer would prevent.
            std::shared_ptr<remote::UnitSession> orphan(std::move(keep->orphanedSession));
            juce::MessageManager::callAsync([orphan] {});
        }
    };
    remote::ModalExecutionContext::execute<remote::SessionInitializationCommand>(
        std::move(context), options, std::move(done), *user, *session, scope);
    return true;
}

void RackedCalvora::sessionInitializeCommandDone(const remote::SessionInitializationCommand& command)
{
    if (command.getStatus() == model::Command::Status::failed)
    {
        VQ_LOG_ERROR("Failed to initialize calvora session:" + command.getErrorText());
        // Only logging it would leave a click that seems to do nothing.
        remote::showFailureBox(rackModel, common::UserMessageScope(connectionScope), command);
        return;
    }
    auto* unit = getUnit();
    if (unit == nullptr)
        return;

    // One missing kind is enough to start the installation: a unit with its own presets but no
    // cabinets still gets factory content.
    const bool noUserPreset = !calvora::hasNonDefaultPresets(*unit);
    const bool noCabinet = !calvora::hasCabinets(*unit);
    if (noUserPreset || noCabinet)
        installFactoryContent();

    window = std::make_shared<CalvoraWindow>(label, *session);
    // The handlers and the model service receive the window's raw pointer, so both calls come
    // after its creation; registerComponentModel does nothing while there is no window.
    setHandlersDialogParent(window.get());
    registerComponentModel();
    window->setLookAndFeel(&getLookAndFeel());
}

void RackedCalvora::installFactoryContent()
{
    auto* unit = getUnit();
    auto* unitModel = session->getModel();
    if (unit == nullptr || unitModel == nullptr)
        return;
    auto data = remote::FactoryResetCommand::getFactoryResetData(*unit);
    if (data.isEmpty())
    {
        VQ_LOG_WARNING("Empty calvora but no factory reset data available for " + session->getUnitIdentifier() + " #" +
                       unit->getHardwareDescription().serialNumber);
        return;
    }
    const common::UserMessageScope scope(factoryResetScope);
    // Names what is missing, relying on the caller having found at least one gap. Cabinets present
    // means the presets are missing; presets present without cabinets gives "TitleCabinets"; with
    // neither, the title names both.
    const char* titleKey = calvora::hasCabinets(*unit)            ? "TitlePresets"
                           : calvora::hasNonDefaultPresets(*unit) ? "TitleCabinets"
                                                                  : "TitleCabinetsAndPresets";
    auto context = std::make_unique<remote::ModalExecutionContext>(*unitModel, remote::progress::overallAndDetail());
    const model::ExecutionContextOptions options{scope.getString(titleKey), nullptr, false, false};
    // The reset fails without a box of its own: its end shows one, so a failed installation
    // is never silent.
    auto done = [self = juce::WeakReference<RackedCalvora>(this)](const remote::FactoryResetCommand& command)
    {
        if (auto* racked = self.get())
            racked->factoryInstallDone(command);
    };
    // The factory cabinets are looked up in the session's library (without one, every one of
    // them would count as missing).
    auto command = std::make_unique<remote::FactoryResetCommand>(std::move(data), scope, 1);
    // Must happen before the launch below, which moves the command away and leaves this pointer
    // empty.
    command->setCabinetLibrary(&session->getCabinetLibrary());
    remote::ModalExecutionContext::launch<remote::FactoryResetCommand>(std::move(context), options, std::move(done),
                                                                       std::move(command));
}

void RackedCalvora::factoryInstallDone(const remote::FactoryResetCommand& command)
{
    if (command.getStatus() != model::Command::Status::failed)
        return;
    if (auto* unitModel = session->getModel())
        remote::showFailureBox(*unitModel, common::UserMessageScope(factoryResetScope), command);
}

void RackedCalvora::onUserStatusChanged(const ecosystem::UserStatusChangedEvent&)
{
    // The new status is not looked at: a change between two logged-in statuses closes the window
    // as well, since the session was initialised for the earlier state.
    closeWindow();
}

void RackedCalvora::onUnitReconnected(const calvora::Calvora::ReconnectedEvent&)
{
    auto* unit = getUnit();
    // Firmware 32900, that is 3.29.0, skips closeWindow altogether, so the session is not marked
    // for reinitialisation either.
    if (unit != nullptr && unit->getHardwareDescription().firmwareVersion.getCode() == windowKeepingFirmware)
        return;
    closeWindow();
}

// Also works without a window: a login change before the first opening still sets the flag, and
// the next open then initialises the session again. The service and the handlers let go of the
// window before the reference to it is dropped, so they are not left with a dangling pointer.
void RackedCalvora::closeWindow()
{
    reinitialise = true;
    unregisterComponentModel();
    setHandlersDialogParent(nullptr);
    window.reset();
}

void RackedCalvora::registerComponentModel()
{
    auto* service = componentModels();
    auto* unitModel = session->getModel();
    if (service == nullptr || unitModel == nullptr || window == nullptr)
        return;
    service->registerComponent(unitModel, window.get());
    // Remembered as the key for unregistering, and as the sign that a registration exists.
    registeredModel = unitModel;
}

// Can be called repeatedly: the pointer is cleared at the end, so the destructor does nothing here
// when closeWindow has already run.
void RackedCalvora::unregisterComponentModel()
{
    if (registeredModel == nullptr)
        return;
    if (auto* service = componentModels())
        service->unregisterComponent(registeredModel);
    registeredModel = nullptr;
}

// Null withdraws the window as dialog parent. Either handler may be absent from the session, so
// they are tested separately.
void RackedCalvora::setHandlersDialogParent(juce::Component* parent)
{
    if (session == nullptr)
        return;
    if (auto* handler = session->getCabinetHandler())
        handler->setDialogParent(parent);
    if (auto* handler = session->getUserIRHandler())
        handler->setDialogParent(parent);
}
} // namespace vq
