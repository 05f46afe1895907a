// A unit in the rack against strict simulated units: its plate, what a click does (the login
// question, the connection with its progress window, the unit window shown and hidden), the
// factory content offered to an empty unit, the window closed by a login change or a reboot,
// and the boxes that tell a failed connection or installation.
#include "RackedCalvora.h"

#include "GuiTestSupport.h"
#include "ResourcePack.h"

#include "cabinets/CabinetFileGenerator.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "common/Configuration.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/UserSession.h"
#include "editorkit/RuntimeRoot.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/ProgressBarComponent.h"
#include "gui/ProgressWindow.h"
#include "model/DefaultComponentModelService.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "remote/CabinetHandler.h"
#include "remote/ModalExecutionContext.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"
#include "usb/USBDeviceScanner.h"

#include <gtest/gtest.h>

namespace
{
using vq::RackedCalvora;

// Reports a successful save without writing anything, so a test that changes settings leaves no
// file behind.
class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

// What a unit holds when it is plugged.
struct Holding
{
    // Tests fill these fields by position: {false, true, 0, true} means no cabinet, one preset, no
    // user IRs, and transfers stored. Inserting or reordering fields would silently change what
    // those tests plug.
    bool cabinets = true;
    bool userPreset = true;
    // The count applies to each bank, so 80 makes the unit list 4 x 80 = 320 user IRs.
    int irsPerBank = 0;          // in each of the four user-IR banks
    bool takesTransfers = false; // records sent to the unit are stored (transfers)
};

// Shared ground for the tests: plug() puts a simulated unit on the bus, rack() builds the
// component under test for it, and click() or clickAndConnect() drives it. Each test plugs before
// it racks, because rack() looks the device up by serial number.
class RackedUnit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(
            editortest::ResourcePack::buildResources().getFullPathName()));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        calvoramodel::initializeModule();
        auto& registry = common::ServiceRegistry::getInstance();
        // The services are registered by address and are members of this fixture, so they have to
        // live as long as anything that looks them up.
        registry.registerService<common::Configuration>("common::Configuration", &configuration, false);
        registry.registerService<model::ComponentModelService>("model::ComponentModelService", &componentModels, false);
        registry.registerService<ecosystem::UserSession>(ecosystem::UserSession::serviceName, &user, false);
        // Signed in is the starting state, so a click goes straight to the connection. The logout
        // test changes it on this same object.
        user.setStatus(ecosystem::UserSession::LoggedIn);
        runner.enable();
    }
    void TearDown() override
    {
        // The racked units go first, while the runner, the services and the resource source they
        // were built with are still in place.
        racked.clear();
        runner.disable();
        common::ResourceStore::getInstance().clearSource();
    }

    // Returns null, with a failure already recorded, when the bus refuses the unit, so callers
    // assert on the result before going on. The holding and the firmware come last because most
    // tests are content with one cabinet, one preset and firmware 4.13.
    std::shared_ptr<sim::SimulatedUnit> plug(int type, const std::string& serial, int subType = -1,
                                             Holding holding = {}, sim::Version firmware = {4, 13})
    {
        auto description = sim::UnitDescription::forType(type, serial, subType);
        description.firmware = firmware;
        auto unit = sim::UnitBus::instance().plug(description);
        EXPECT_NE(unit, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so the check above only
        // records the failure and the early return is written out.
        if (unit == nullptr)
            return nullptr;
        auto content = sim::UnitContent::create(description);
        // Without this the content gets no user preset, which is one half of what makes a unit
        // count as empty in the installation tests.
        if (holding.userPreset)
            content->setPreset(0, {0, "Crunch Lead", {}, {}});
        content->install(*unit);
        // The unit takes what changes its presets and confirms the end of a batch.
        sim::PresetStore::create(content)->install(*unit);
        auto banks = sim::UnitBanks::create();
        // When cabinets is false the list is never set, the other half of an empty unit.
        if (holding.cabinets)
        {
            sim::StoredCabinet cabinet;
            cabinet.name = "Brit 4x12 Vintage";
            banks->setCabinets({cabinet});
        }
        // Banks count from 1 and slots from 0, while the name counts both from 1: slot 0 of bank 2
        // is "Hall 2-1". With irsPerBank at 0, each bank is given an empty list.
        for (int bank = 1; bank <= 4; ++bank)
        {
            std::vector<sim::StoredUserIR> irs;
            for (int i = 0; i < holding.irsPerBank; ++i)
            {
                sim::StoredUserIR ir;
                ir.slot = i;
                ir.name = "Hall " + std::to_string(bank) + "-" + std::to_string(i + 1);
                irs.push_back(ir);
            }
            banks->setUserIRs(bank, irs);
        }
        banks->install(*unit);
        // The transfers work on the same banks object the unit lists from, so a test can look at
        // what was stored and also at what the editor reads back. The member is replaced by each
        // such unit and stays null if none was plugged.
        if (holding.takesTransfers)
        {
            transfers = sim::UnitTransfers::create(banks);
            transfers->install(*unit);
        }
        return unit;
    }

    // When no device has the serial number, the failure is recorded and an empty description is
    // returned, so the caller carries on with a device that matches nothing.
    static usb::USBDeviceDescription deviceOf(const std::string& serial)
    {
        for (const auto& device : usb::USBDeviceScanner::getInstance().requestDevices())
            if (device.serialNumber == juce::String(serial))
                return device;
        ADD_FAILURE() << "no device " << serial;
        return {};
    }

    // The array owns the unit and stores a pointer to it, so the returned reference survives
    // further calls to rack() but not racked.clear().
    RackedCalvora& rack(const std::string& serial)
    {
        racked.add(new RackedCalvora(rackModel, deviceOf(serial)));
        return *racked.getLast();
    }

    // Only the release of the mouse is sent. A drag is a release 60 pixels to the right of the
    // press: down at (20, 10), up at (80, 10).
    static void click(RackedCalvora& unit, bool dragged = false)
    {
        const juce::Point<float> down(20.0f, 10.0f);
        unit.mouseUp(guitest::mouseEvent(unit, dragged ? down + juce::Point<float>(60.0f, 0.0f) : down, down, dragged));
    }

    // Clicks the unit and waits for the connection to end.
    static bool clickAndConnect(RackedCalvora& unit)
    {
        click(unit);
        // True means only that no connection is running any more. It is also the result when the
        // connection failed or never started, so callers check the window or the boxes shown as
        // well.
        return testsupport::pumpUntil([&] { return !unit.isConnecting(); }, 60000);
    }

    // Members are destroyed in reverse order: the racked units first, then the bus and the runner,
    // then the rack model they work with, and the scope last. Keep that order when adding a
    // member.
    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    // The firmware folder the check before a connection reads lies below it.
    editortest::RuntimeRoot root;
    MemoryConfiguration configuration;
    model::DefaultComponentModelService componentModels;
    ecosystem::UserSession user;
    model::ParameterSetModel rackModel;
    model::ModelCommandRunner runner{rackModel};
    sim::BusScope bus;
    std::shared_ptr<sim::UnitTransfers> transfers; // of the last unit plugged with them
    juce::OwnedArray<RackedCalvora> racked;
};
} // namespace

TEST_F(RackedUnit, ThePlateFollowsTheUnitTypeAndOnlyHexadecimalDigitsOfTheSubType)
{
    // The sub-type is written in lower-case hexadecimal without prefix or padding: 3 gives "3" and
    // 0x1A2B gives "1a2b". Rows with an empty path are types without a plate.
    const struct
    {
        int type, subType;
        const char* path;
    } table[] = {{1, -1, "rack_main_kx300.png"},
                 {3, -1, "rack_main_arvo.jpg"},
                 {4, -1, "rack_main_vantor.jpg"},
                 {6, -1, "rack_main_senn.jpg"},
                 {7, -1, "rack_main_vantor_m.jpg"},
                 {9, 3, "embedded/3.png"},
                 {9, 0x1A2B, "embedded/1a2b.png"},
                 {14, -1, "rack_main_ostrid_dravik.png"},
                 {5, -1, ""},
                 {0, -1, ""}};
    // For a type without a plate the expected result is an empty string, not the bare picture
    // folder.
    for (const auto& row : table)
        EXPECT_EQ(RackedCalvora::picturePathFor(row.type, row.subType),
                  juce::String(row.path).isEmpty() ? juce::String()
                                                   : RackedCalvora::pictureFolder + juce::String(row.path))
            << row.type << "/" << row.subType;
}

TEST_F(RackedUnit, AnIdentifiedUnitShowsItsPlateAndLabelAndTakesItsSize)
{
    for (auto [type, subType, serial, name] :
         {std::tuple<int, int, const char*, const char*>{3, -1, "RCK00003", "Calvora Arvo"},
          {9, 3, "RCK00093", "Fennor IR"}})
    {
        SCOPED_TRACE(serial);
        ASSERT_NE(plug(type, serial, subType), nullptr);
        // The unit of the first round stays plugged and racked during the second, so the lookup by
        // serial number has to pick the right one of two devices.
        auto& unit = rack(serial);
        ASSERT_TRUE(unit.canOpen());
        EXPECT_EQ(unit.getLabel(), juce::String(name) + " #" + serial);
        EXPECT_EQ(unit.getSerialNumber(), juce::String(serial));
        ASSERT_TRUE(unit.getPicture().getImage().isValid());
        EXPECT_GT(unit.getWidth(), 0);
        // The picture's bounds are relative to the unit, so equality with the unit's own bounds
        // moved to the origin means that the plate fills it exactly.
        EXPECT_EQ(unit.getBounds().withZeroOrigin(), unit.getPicture().getBounds());
        // Equal widths mean that the plate is shown unscaled.
        EXPECT_EQ(unit.getPicture().getWidth(), unit.getPicture().getImageWidth());
        // Clicks on the plate come to the unit itself, once.
        bool clicks = true, childClicks = true;
        // Both flags are filled in by reference. They start as true so that the check below cannot
        // pass on an untouched value.
        unit.getPicture().getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks);
    }
}

TEST_F(RackedUnit, AUnitThatNeverAnswersIsRackedWithoutPlateAndIgnoresClicks)
{
    auto unit = plug(3, "RCKMUTE1");
    ASSERT_NE(unit, nullptr);
    sim::FaultProfile faults;
    // The fault is set before rack(), because identification happens while the component is being
    // built: canOpen() and the label are checked right after it.
    faults.busy = true;
    unit->setFaults(faults);
    gui::BoxScript script;
    auto& racked = rack("RCKMUTE1");
    EXPECT_FALSE(racked.canOpen());
    EXPECT_TRUE(racked.getLabel().isEmpty());
    EXPECT_FALSE(racked.getPicture().getImage().isValid());
    click(racked);
    // Called directly as well as through the click, so that the refusal is shown to hold in open()
    // itself and not only in the mouse handling.
    racked.open();
    // The condition is never met, so this just handles messages for 100 ms, giving a late box or
    // connection time to appear before the checks.
    testsupport::pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_FALSE(racked.isConnecting());
    EXPECT_EQ(racked.getWindow(), nullptr);
}

TEST_F(RackedUnit, AClickConnectsThroughTheProgressWindowOpensTheWindowAndThenTogglesIt)
{
    ASSERT_NE(plug(3, "RCK00103"), nullptr);
    auto& unit = rack("RCK00103");
    gui::BoxScript script;
    // One scripted answer for the one expected box, the progress window, which is left to the
    // connection to close.
    script.leaveOpen();

    click(unit, true);
    EXPECT_FALSE(unit.isConnecting()) << "a drag does not open the unit";
    EXPECT_EQ(unit.getOpenCount(), 0);

    ASSERT_TRUE(clickAndConnect(unit));
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Connecting to Calvora");
    auto window = unit.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getBaseName(), "Calvora Arvo #RCK00103");
    // The window is registered as the component of the unit's model and is the parent for the
    // cabinet handler's dialogs, so both have to follow when a window is replaced or closed.
    EXPECT_EQ(model::ComponentModelService::getComponentModel(unit.getUnitSession().getModel()), window.get());
    EXPECT_EQ(unit.getUnitSession().getCabinetHandler()->getDialogParent(), window.get());
    // The connection runs in an execution context of the rack's model, and none may remain once it
    // has ended.
    EXPECT_EQ(rackModel.getNumExecutionContexts(), 0u);

    click(unit);
    EXPECT_FALSE(window->isVisible());
    click(unit, true);
    EXPECT_FALSE(window->isVisible()) << "a drag does not show it";
    click(unit);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(unit.getWindow(), window) << "the same window, not a new one";
    // Three plain clicks count: the one that connected, the one that hid the window and the one
    // that showed it. The two drags do not.
    EXPECT_EQ(unit.getOpenCount(), 3);
    EXPECT_EQ(script.getShown().size(), 1u);
}

TEST_F(RackedUnit, LoggedOutAClickAsksToSignInAndALogoutClosesEveryUnitWindow)
{
    ASSERT_NE(plug(3, "RCK00203"), nullptr);
    ASSERT_NE(plug(7, "RCK00207"), nullptr);
    auto& first = rack("RCK00203");
    auto& second = rack("RCK00207");
    {
        // This script lives in its own block so that it is gone before the second one, further
        // down, starts to take the boxes.
        gui::BoxScript script;
        script.leaveOpen().leaveOpen();
        ASSERT_TRUE(clickAndConnect(first));
        ASSERT_TRUE(clickAndConnect(second));
        ASSERT_NE(first.getWindow(), nullptr);
        ASSERT_NE(second.getWindow(), nullptr);
    }
    // A SafePointer becomes null when its component is deleted and does not keep it alive. Holding
    // the result of getWindow() instead could delay the deletion that is checked below.
    juce::Component::SafePointer<juce::Component> firstWindow(first.getWindow().get());

    // The checks follow without handling any messages, so the windows have to be closed within the
    // logout call itself.
    user.logout();
    EXPECT_EQ(first.getWindow(), nullptr);
    EXPECT_EQ(second.getWindow(), nullptr);
    EXPECT_EQ(firstWindow, nullptr) << "the window is gone, not hidden";
    EXPECT_EQ(model::ComponentModelService::getComponentModel(first.getUnitSession().getModel()), nullptr);
    EXPECT_TRUE(first.needsReinitialisation());

    gui::BoxScript script;
    script.press(0);
    click(first);
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Sign in first");
    EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::information);
    EXPECT_FALSE(first.isConnecting());

    // Signed in again, the next click reads the unit afresh and opens a new window.
    user.setStatus(ecosystem::UserSession::Guest);
    // The answer given for the sign-in question is used up, so the same script needs one for the
    // progress window. Guest status is enough for the click to connect.
    script.leaveOpen();
    ASSERT_TRUE(clickAndConnect(first));
    EXPECT_NE(first.getWindow(), nullptr);
    EXPECT_FALSE(first.needsReinitialisation());
}

TEST_F(RackedUnit, AFailedConnectionIsLoggedAndShownAndTheNextClickTriesAgain)
{
    auto simulated = plug(3, "RCK00303");
    ASSERT_NE(simulated, nullptr);
    auto& unit = rack("RCK00303");
    // The unit stops answering before the editor reads it: the first query fails.
    sim::FaultProfile faults;
    faults.disconnectAfterReceived = 0;
    simulated->setFaults(faults);
    gui::BoxScript script;
    // Two boxes in order: the progress window, left open, and the warning, answered with its
    // button.
    script.leaveOpen().press(0);
    ASSERT_TRUE(clickAndConnect(unit));
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].title, "Cannot connect the unit");
    // Only the fixed beginning is compared, since the cause of the failure follows it.
    EXPECT_TRUE(script.getShown()[1].message.startsWith("The unit could not be read: "));
    EXPECT_EQ(script.getShown()[1].icon, gui::boxicon::warning);
    EXPECT_EQ(unit.getWindow(), nullptr);
}

TEST_F(RackedUnit, AnEmptyUnitGetsTheFactoryInstallationUnderTheTitleOfWhatItLacks)
{
    const struct
    {
        Holding holding;
        const char* serial;
        const char* title;
    } table[] = {{{true, false}, "RCK00403", "Installing the factory presets"},
                 {{false, true}, "RCK00503", "Installing the factory cabinets"},
                 {{false, false}, "RCK00603", "Installing the factory cabinets and presets"}};
    // Each row needs its own serial number, because the units of earlier rows stay on the bus.
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.serial);
        ASSERT_NE(plug(3, row.serial, -1, row.holding), nullptr);
        auto& unit = rack(row.serial);
        gui::BoxScript script;
        // The connection's progress, the installation's progress, and the installation's
        // question of what to install, declined here: nothing is installed and no box follows.
        script.leaveOpen().leaveOpen().press(0);
        ASSERT_TRUE(clickAndConnect(unit));
        ASSERT_NE(unit.getWindow(), nullptr) << "the window opens whatever the installation does";
        auto* unitModel = unit.getUnitSession().getModel();
        // clickAndConnect() returns when the connection ends, while the installation still runs.
        // That one has its context on the unit's own model, not on the rack's, so it is waited for
        // separately.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return unitModel->getNumExecutionContexts() == 0; }, 30000));
        ASSERT_EQ(script.getShown().size(), 3u);
        EXPECT_EQ(script.getShown()[1].kind, "progress");
        EXPECT_EQ(script.getShown()[1].title, row.title);
        EXPECT_EQ(script.getShown()[2].kind, "alert");
        EXPECT_EQ(script.getShown()[2].icon, gui::boxicon::question);
        EXPECT_EQ(script.getShown()[2].title, row.title);
        EXPECT_TRUE(script.getShown()[2].message.contains(juce::String("(") + row.serial + ")"))
            << script.getShown()[2].message;
    }
}

TEST_F(RackedUnit, TheFactoryInstallationTakesTheFactoryCabinetsFromTheSessionsLibrary)
{
    // A unit with presets and no cabinets: asked to install the factory cabinets.
    auto simUnit = plug(3, "RCK01103", -1, {false, true, 0, true});
    ASSERT_NE(simUnit, nullptr);
    auto& unit = rack("RCK01103");
    testsupport::TempFolder folder;
    // The order matters: the slots are compared with this list by index at the end of the test.
    const juce::StringArray factoryCabinets{"Brit 4x12 Vintage", "Open 2x12 Blackface", "Bass 8x10 Classic"};
    gui::BoxScript script;
    script.leaveOpen().leaveOpen().then(
        [&](gui::ModalBox& box)
        {
            // Meanwhile the computer's library has the factory cabinets ready.
            auto& library = unit.getUnitSession().getCabinetLibrary();
            for (const auto& name : factoryCabinets)
            {
                sim::CabinetFileDescription description;
                description.name = name.toStdString();
                description.withPictures = false;
                const auto meta = sim::CabinetFileGenerator::makeFile(description);
                const auto lusk = sim::CabinetFileGenerator::makeImpulseSet(description.name, 11);
                const auto metaFile = folder.file(name + ".cabmeta");
                const auto luskFile = folder.file(name + ".lusk");
                // A failed assertion leaves only this callback, so the box then stays unanswered
                // and the installation does not go on.
                ASSERT_TRUE(metaFile.replaceWithData(meta.data(), meta.size()));
                ASSERT_TRUE(luskFile.replaceWithData(lusk.data(), lusk.size()));
                auto* cabinet = library.tryToCreateCabinetFromFile(metaFile.getFullPathName());
                ASSERT_NE(cabinet, nullptr) << name;
                // A file in the library is not enough: the cabinet is also marked as present on
                // the computer and ready, and pointed to its impulse file.
                cabinet->location.setValue(ecosystem::Cabinet::Computer);
                cabinet->status.setValue(ecosystem::Cabinet::Ready);
                cabinet->luskUri.setValue(common::URIInfo(juce::URL(luskFile).toString(false)));
            }
            // Pressed only after the loop, so that the library is complete before the installation
            // looks for its cabinets.
            box.pressButtonWithResult(1); // install them
        });
    script.press(0); // the end notice
    testsupport::LogCapture log;
    ASSERT_TRUE(clickAndConnect(unit));
    // The installation ends with its notice once the unit's lists were read again.
    auto* unitModel = unit.getUnitSession().getModel();
    ASSERT_NE(unitModel, nullptr);
    // Both conditions are needed: a finished script says that the end notice was answered, and the
    // context count says that the installation has let go of the model.
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return script.isFinished() && unitModel->getNumExecutionContexts() == 0; }, 60000))
        << script.getShown().size() << " boxes shown";
    // The three cabinets went to the unit in the archive's order: found in the session's library
    // (without it every one of them counts as missing and the installation fails at once).
    ASSERT_NE(transfers, nullptr);
    // Slots 0 to 2 must be filled and slot 3 empty, so neither a missing nor a surplus cabinet
    // goes unnoticed.
    for (int slot = 0; slot < factoryCabinets.size(); ++slot)
        EXPECT_TRUE(transfers->stored(0, slot).has_value()) << slot;
    EXPECT_FALSE(transfers->stored(0, factoryCabinets.size()).has_value());
    // The four are the connection's progress, the installation's progress, the question and the
    // end notice.
    ASSERT_EQ(script.getShown().size(), 4u); // no box naming missing cabinets
    EXPECT_EQ(script.getShown()[2].title, "Installing the factory cabinets");
    EXPECT_EQ(script.getShown()[3].kind, "alert");
    EXPECT_EQ(script.getShown()[3].icon, gui::boxicon::information);
    EXPECT_EQ(script.getShown()[3].message, "The factory content is installed.");
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(script.getMismatchCount(), 0);
    // The unit took every report (its end of batch confirmed) and the editor's copy of its
    // cabinet list holds what was sent.
    EXPECT_TRUE(simUnit->unhandled().empty());
    EXPECT_TRUE(simUnit->violations().empty());
    EXPECT_FALSE(log.text().contains("RESOURCE NOT FOUND")) << "every text of the progress bars is there";
    const auto& onUnit = unit.getUnit()->getCabinetBankManager().getCabinets();
    ASSERT_EQ((int) onUnit.size(), factoryCabinets.size());
    for (int slot = 0; slot < factoryCabinets.size(); ++slot)
        EXPECT_EQ(onUnit[(size_t) slot].name, factoryCabinets[slot]) << slot;
}

TEST_F(RackedUnit, AUnitWithContentOpensWithoutInstallation)
{
    ASSERT_NE(plug(7, "RCK00707"), nullptr);
    auto& unit = rack("RCK00707");
    gui::BoxScript script;
    script.leaveOpen();
    ASSERT_TRUE(clickAndConnect(unit));
    ASSERT_NE(unit.getWindow(), nullptr);
    // An installation would start after the connection has ended, so it gets 100 ms to show itself
    // before the boxes are counted.
    testsupport::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(unit.getUnitSession().getModel()->getNumExecutionContexts(), 0u);
}

TEST_F(RackedUnit, AnEmptyUnitWithoutFactoryDataIsLoggedAndOpens)
{
    testsupport::TempFolder folder;
    editortest::ResourcePack withoutData(folder.get().getChildFile("resources"));
    // The archive left out is the one for type 3, the type plugged below, so the unit is empty and
    // there is nothing to install on it.
    withoutData.leaveOut("factory_reset/3.kvl.zip");
    ASSERT_TRUE(withoutData.install());
    // Replaces the source chosen in SetUp and has to come before the unit connects. TearDown
    // clears it again.
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(withoutData.getFolder().getFullPathName()));
    ASSERT_NE(plug(3, "RCK00803", -1, {false, false}), nullptr);
    auto& unit = rack("RCK00803");
    gui::BoxScript script;
    script.leaveOpen();
    testsupport::LogCapture log;
    ASSERT_TRUE(clickAndConnect(unit));
    EXPECT_NE(unit.getWindow(), nullptr);
    EXPECT_EQ(script.getShown().size(), 1u);
    const auto& text = log.text();
    const juce::String message = "Empty calvora but no factory reset data available for Calvora Arvo #RCK00803";
    // Exactly one line may carry the message, so the loop below checks the level of that single
    // line.
    ASSERT_EQ(guitest::countLines(text, message), 1) << text;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        if (line.contains(message))
        {
            EXPECT_TRUE(line.contains("[Warning]")) << line;
        }
    }
}

TEST_F(RackedUnit, AReconnectionClosesTheWindowUnlessTheUnitCameBackWithTheFirmwareThatKeepsIt)
{
    // The two units differ only in firmware, 3.29 against 4.13, so a different outcome after the
    // same notification comes from the version.
    ASSERT_NE(plug(3, "RCK00903", -1, {}, {3, 29}), nullptr);
    ASSERT_NE(plug(3, "RCK01003", -1, {}, {4, 13}), nullptr);
    auto& kept = rack("RCK00903");
    auto& closed = rack("RCK01003");
    gui::BoxScript script;
    script.leaveOpen().leaveOpen();
    // The firmware that keeps the window is one of generation 3, which the check before a click
    // sends to the upgrade: the unit is connected directly, as after a firmware change.
    ASSERT_TRUE(kept.connect());
    // connect() only starts the connection, so the wait that clickAndConnect() would do is written
    // out here.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !kept.isConnecting(); }, 60000));
    ASSERT_TRUE(clickAndConnect(closed));
    ASSERT_NE(kept.getWindow(), nullptr);
    ASSERT_NE(closed.getWindow(), nullptr);

    // As the unit's notifier tells it once the unit is identified again after a reboot.
    for (auto* unit : {&kept, &closed})
        unit->getUnit()->getReconnectedSubject().notify({unit->getUnit()});
    EXPECT_NE(kept.getWindow(), nullptr);
    EXPECT_FALSE(kept.needsReinitialisation());
    EXPECT_EQ(closed.getWindow(), nullptr);
    EXPECT_TRUE(closed.needsReinitialisation());
}

TEST_F(RackedUnit, AUnitRemovedWhileItConnectsLeavesTheConnectionToEndOnItsOwn)
{
    auto simulated = plug(3, "RCK01103");
    ASSERT_NE(simulated, nullptr);
    auto& unit = rack("RCK01103");
    gui::BoxScript script;
    script.leaveOpen();
    click(unit);
    // The test means something only if the connection is still running at this point, so it is
    // asserted before the unit is taken away.
    ASSERT_TRUE(unit.isConnecting());
    // The rack drops the unit at once (its device left the bus).
    sim::UnitBus::instance().unplug(simulated);
    // This deletes the component, so the unit reference must not be used from here on. The wait
    // below watches the rack's model instead.
    racked.clear();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rackModel.getNumExecutionContexts() == 0; }, 60000));
    // A short spell of message handling lets anything posted at the end of the connection run
    // against the deleted unit before the queue is checked.
    testsupport::pumpUntil([] { return false; }, 50);
    EXPECT_FALSE(rackModel.hasQueuedCommands());
}

TEST_F(RackedUnit, TheProgressWindowShowsTheWholeConnectionAndTheQueryInProgress)
{
    Holding holding;
    holding.irsPerBank = 80;
    auto simulated = plug(3, "RCK01303", -1, holding);
    ASSERT_NE(simulated, nullptr);
    auto& unit = rack("RCK01303");
    // Set after racking, so it bears on the connection and not on the identification.
    simulated->setLinkSettings(sim::LinkSettings::fullSpeed());
    gui::BoxScript script;
    script.leaveOpen();
    click(unit);
    // Read straight after the click, with no messages handled in between, so the connection has to
    // enter its context within the click.
    auto* context = dynamic_cast<remote::ModalExecutionContext*>(rackModel.getActiveExecutionContext());
    ASSERT_NE(context, nullptr);
    const auto& bars = context->getProgressComponent().getBars();
    ASSERT_EQ(bars.size(), 2u);
    auto* overall = bars[0];
    auto* detail = bars[1];
    // Midway through the user-IR banks, with the bank's listing partly read.
    bool running = true;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            // The context and its bars may be gone once the connection ends. The pointer is
            // therefore only compared, never followed, and the short circuit below keeps the bars
            // from being touched after that.
            running = rackModel.getActiveExecutionContext() == context;
            // Step 4 with the detail bar at 0.45 ends the wait, while step 3 or a bar at 0.7 does
            // not. The end of the connection stops it too, which is why running is asserted
            // separately afterwards.
            return !running || (overall->getCurrentStep() >= 4 && detail->getValue() > 0.3 && detail->getValue() < 0.6);
        },
        30000));
    ASSERT_TRUE(running) << "the connection ended before it was midway";
    EXPECT_EQ(overall->getLabel().getText(), "Reading the unit");
    EXPECT_TRUE(detail->getLabel().getText().startsWith("User IRs of Bank ")) << detail->getLabel().getText();
    auto* window = context->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShowing());
    // Without the variable the default is an empty string and no picture is written, so an
    // ordinary run leaves no file.
    const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
    if (folder.isNotEmpty())
    {
        const auto file = juce::File(folder).getChildFile("h49-connection-progress.png");
        // A FileOutputStream on an existing file writes after its old content, so an earlier
        // picture has to be deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(
            juce::PNGImageFormat().writeImageToStream(window->createComponentSnapshot(window->getLocalBounds()), out));
    }
    // The connection is followed to its end, so that the test also shows the window opening with
    // full user-IR banks and leaves nothing running for TearDown.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !unit.isConnecting(); }, 60000));
    EXPECT_NE(unit.getWindow(), nullptr);
}
