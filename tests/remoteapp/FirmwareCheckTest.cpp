// What a click on a racked unit does before it connects, by the unit's type, firmware and what
// runs on it, against strict simulated units: the refusal of a type the editor does not edit, the
// boxes for too old firmware, the move to firmware generation 4, the questions for a unit that
// runs a loader instead of its firmware, and the offer of a newer firmware. Boxes are answered
// through the box seam; each case ends in what the simulated unit received.
#include "RackedCalvora.h"

#include "GuiTestSupport.h"

#include "calvora/Calvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "common/Configuration.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserSession.h"
#include "editorkit/RuntimeRoot.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "model/DefaultComponentModelService.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"
#include "units/Wire.h"
#include "usb/USBDeviceScanner.h"

#include <gtest/gtest.h>

namespace
{
using vq::RackedCalvora;

class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

// One unit on the bus with what it needs to take firmware and content.
struct PluggedUnit
{
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitTransfers> transfers;

    // The reports the editor sent beyond asking the unit who it is.
    std::vector<sim::Report> requests() const
    {
        std::vector<sim::Report> found;
        for (const auto& report : simulated->receivedMessages())
            if (!(report.size() > 1 && report[0] == sim::wire::commandMode &&
                  report[1] == sim::wire::identificationCommand))
                found.push_back(report);
        return found;
    }
    // The target codes of the firmware parts the unit took, in order.
    std::vector<int> firmwareTargets() const
    {
        std::vector<int> targets;
        for (const auto& part : transfers->firmware())
        {
            const auto header = sim::fixtures::decodePartHeader(part.image);
            targets.push_back(header.size() > 1 ? header[1] : -1);
        }
        return targets;
    }
};

// With VQ_SCREENSHOT_DIR set, a box as the user sees it is written there.
void writePicture(juce::Component& component, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File(folder).getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(
                                      component.createComponentSnapshot(component.getLocalBounds()), out));
}

class FirmwareCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        calvoramodel::initializeModule();
        auto& registry = common::ServiceRegistry::getInstance();
        registry.registerService<common::Configuration>("common::Configuration", &configuration, false);
        registry.registerService<model::ComponentModelService>("model::ComponentModelService", &componentModels, false);
        registry.registerService<ecosystem::UserSession>(ecosystem::UserSession::serviceName, &user, false);
        user.setStatus(ecosystem::UserSession::LoggedIn);
        runner.enable();
        firmwareFolder = common::RuntimeEnvironment::getInstance().getFirmwareDirectory();
        ASSERT_TRUE(firmwareFolder.isDirectory());
    }
    void TearDown() override
    {
        racked.clear();
        runner.disable();
        common::ResourceStore::getInstance().clearSource();
    }

    // A unit of the type with the firmware, reporting the identification code (2: its own
    // software, 1: the upgrade loader, 3: the sound processor's loader). Restarted by the
    // editor, it goes into its upgrade loader, as before a main firmware part.
    PluggedUnit plug(int type, const std::string& serial, sim::Version firmware, int code = sim::wire::userModeCode)
    {
        auto description = sim::UnitDescription::forType(type, serial);
        description.firmware = firmware;
        description.answerCode = code;
        PluggedUnit unit;
        unit.simulated = sim::UnitBus::instance().plug(description);
        EXPECT_NE(unit.simulated, nullptr);
        if (unit.simulated == nullptr)
            return unit;
        auto content = sim::UnitContent::create(description);
        content->setPreset(0, {0, "Crunch Lead", {}, {}});
        content->install(*unit.simulated);
        auto store = sim::PresetStore::create(content);
        store->install(*unit.simulated);
        auto banks = sim::UnitBanks::create();
        sim::StoredCabinet cabinet;
        cabinet.name = "Brit 4x12 Vintage";
        banks->setCabinets({cabinet});
        banks->install(*unit.simulated);
        unit.transfers = sim::UnitTransfers::create(banks);
        unit.transfers->install(*unit.simulated);
        unit.simulated->setHandler(sim::wire::commandMode, sim::wire::rebootCommand,
                                   [](sim::SimulatedUnit& u, const sim::Report&)
                                   {
                                       auto faults = u.faults();
                                       faults.upgradeModeAfterReboot = true;
                                       faults.rebootDownMs = 100;
                                       u.setFaults(faults);
                                       u.reboot();
                                   });
        return unit;
    }

    RackedCalvora& rack(const std::string& serial)
    {
        for (const auto& device : usb::USBDeviceScanner::getInstance().requestDevices())
            if (device.serialNumber == juce::String(serial))
            {
                racked.add(new RackedCalvora(rackModel, device));
                return *racked.getLast();
            }
        ADD_FAILURE() << "no device " << serial;
        racked.add(new RackedCalvora(rackModel, {}));
        return *racked.getLast();
    }

    // Clicks the unit and waits until every operation it started has ended.
    void click(RackedCalvora& unit)
    {
        const juce::Point<float> at(20.0f, 10.0f);
        unit.mouseUp(guitest::mouseEvent(unit, at, at, false));
        ASSERT_TRUE(testsupport::pumpUntil(
            [&]
            {
                // The connection replaces the unit's model.
                auto* unitModel = unit.getUnitSession().getModel();
                return !unit.isConnecting() && rackModel.getNumExecutionContexts() == 0 &&
                       (unitModel == nullptr || unitModel->getNumExecutionContexts() == 0);
            },
            120000));
        testsupport::pumpFor(50);
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "a box left open";
    }

    // A loose firmware set in the firmware folder: for type 3 a main part and its DSP add-on,
    // for type 4 the same, for type 7 a main part and its DSP and BLE add-ons.
    void writeSet(int type, int major, int minor)
    {
        std::vector<std::pair<juce::String, int>> parts;
        juce::String stem;
        if (type == 7)
        {
            stem = "VantorM_v";
            parts = {{"_MCU.kvf", 7}, {"_DSP.kvf", 8}, {"_BLE.kvf", 11}};
        }
        else
        {
            stem = type == 4 ? "Calvora_Vantor_" : "Calvora_Arvo_";
            parts = {{"_MCU.kvf", type}, {"_DSP.kvf", type == 4 ? 13 : 12}};
        }
        stem << major << "_" << minor;
        for (const auto& [suffix, target] : parts)
        {
            sim::fixtures::FirmwarePartSpec spec;
            spec.targetCode = target;
            spec.major = major;
            spec.minor = minor;
            spec.bodySize = 600;
            const auto bytes = sim::fixtures::firmwarePart(spec);
            ASSERT_TRUE(firmwareFolder.getChildFile(stem + suffix).replaceWithData(bytes.data(), bytes.size()));
        }
    }

    // The two generation-3 main parts of a type in the firmware folder's "Legacy".
    void writeLegacySet(int type)
    {
        const auto legacy = firmwareFolder.getChildFile("Legacy");
        ASSERT_TRUE(legacy.createDirectory().wasOk());
        for (int minor : {29, 32})
        {
            sim::fixtures::FirmwarePartSpec spec;
            spec.targetCode = type;
            spec.major = 3;
            spec.minor = minor;
            spec.bodySize = 600;
            const auto bytes = sim::fixtures::firmwarePart(spec);
            const auto name = juce::String("Calvora_") + (type == 4 ? "Vantor" : "Arvo") + "_v3_" + juce::String(minor);
            ASSERT_TRUE(legacy.getChildFile(name + ".kvf").replaceWithData(bytes.data(), bytes.size()));
        }
    }

    static juce::StringArray titles(const gui::BoxScript& script)
    {
        juce::StringArray found;
        for (const auto& box : script.getShown())
            found.add(box.title);
        return found;
    }

    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    editortest::RuntimeRoot root;
    MemoryConfiguration configuration;
    model::DefaultComponentModelService componentModels;
    ecosystem::UserSession user;
    model::ParameterSetModel rackModel;
    model::ModelCommandRunner runner{rackModel};
    sim::BusScope bus;
    juce::File firmwareFolder;
    juce::OwnedArray<RackedCalvora> racked;
};
} // namespace

// A type the editor does not edit: one box naming the unit, nothing sent to it, no connection.
TEST_F(FirmwareCheck, AnUnsupportedTypeIsRefusedWithItsNameAndNothingElse)
{
    auto unit = plug(6, "CHK00006", {4, 13});
    auto& racked = rack("CHK00006");
    ASSERT_TRUE(racked.canOpen());
    const auto name = racked.getUnitSession().getUnitIdentifier();
    ASSERT_TRUE(name.isNotEmpty());
    const auto before = unit.requests().size();
    gui::BoxScript script;
    script.press(0);
    click(racked);
    ASSERT_EQ(script.getShown().size(), 1u);
    const auto& box = script.getShown()[0];
    EXPECT_EQ(box.title, "Unit not supported");
    EXPECT_EQ(box.message, "This editor does not work with the " + name + ".");
    EXPECT_EQ(box.icon, gui::boxicon::warning);
    EXPECT_EQ(box.buttons, juce::StringArray{"OK"});
    EXPECT_EQ(unit.requests().size(), before);
    EXPECT_EQ(racked.getWindow(), nullptr);
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(script.getMismatchCount(), 0);
}

// Firmware below the model's minimum in the unit's own software: the box naming the firmware,
// the editor's version and the minimum; nothing sent.
TEST_F(FirmwareCheck, FirmwareBelowTheMinimumIsToldWithTheMinimumOfTheModel)
{
    const struct
    {
        int type;
        sim::Version firmware;
        const char* serial;
        const char* message;
    } table[] = {{3,
                  {3, 10},
                  "CHK00310",
                  "The unit runs firmware 3.10. Version 5.0.9 of the editor needs firmware 3.16 or later: update "
                  "the unit's firmware first."},
                 {4,
                  {3, 15},
                  "CHK00315",
                  "The unit runs firmware 3.15. Version 5.0.9 of the editor needs firmware "
                  "3.16 or later: update the unit's firmware first."},
                 {7,
                  {4, 2},
                  "CHK00402",
                  "The unit runs firmware 4.02. Version 5.0.9 of the editor needs firmware "
                  "4.03 or later: update the unit's firmware first."}};
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.serial);
        auto unit = plug(row.type, row.serial, row.firmware);
        auto& racked = rack(row.serial);
        const auto before = unit.requests().size();
        gui::BoxScript script;
        script.press(0);
        click(racked);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].title, "Firmware too old");
        EXPECT_EQ(script.getShown()[0].message, row.message);
        EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
        EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray{"OK"});
        EXPECT_EQ(unit.requests().size(), before);
        EXPECT_EQ(racked.getWindow(), nullptr);
    }
}

// Generation-3 firmware of at least 3.16 on the two older models: the offer of generation 4;
// "Cancel" leaves the unit alone, "Upgrade" runs the move (a backup, then the generation-4
// firmware), and neither connects.
TEST_F(FirmwareCheck, Generation3FirmwareIsOfferedTheMoveToGeneration4)
{
    writeSet(3, 4, 20);
    {
        auto unit = plug(3, "CHK03321", {3, 32});
        auto& racked = rack("CHK03321");
        const auto before = unit.requests().size();
        gui::BoxScript script;
        script.then(
            [](gui::ModalBox& box)
            {
                writePicture(box.getBoxComponent(), "h71-firmware-too-old");
                EXPECT_TRUE(box.pressButtonWithResult(0));
            });
        click(racked);
        ASSERT_EQ(script.getShown().size(), 1u);
        const auto& box = script.getShown()[0];
        EXPECT_EQ(box.title, "Firmware generation 4 needed");
        EXPECT_TRUE(box.message.contains("works with firmware 4.03 and later")) << box.message;
        EXPECT_EQ(box.icon, gui::boxicon::information);
        EXPECT_EQ(box.buttons, juce::StringArray({"Upgrade", "Cancel"}));
        EXPECT_EQ(unit.requests().size(), before);
        EXPECT_TRUE(unit.transfers->firmware().empty());
        EXPECT_EQ(racked.getWindow(), nullptr);
    }
    auto unit = plug(3, "CHK03322", {3, 32});
    auto& racked = rack("CHK03322");
    gui::BoxScript script;
    script.press(1).leaveOpen().press(0);
    click(racked);
    EXPECT_EQ(titles(script),
              juce::StringArray({"Firmware generation 4 needed", "Firmware generation 4", "Firmware generation 4"}));
    ASSERT_EQ(script.getShown().size(), 3u);
    EXPECT_EQ(script.getShown()[1].kind, "progress");
    EXPECT_EQ(script.getShown()[2].message,
              "The firmware of generation 4 is installed. The unit's presets, cabinet list and impulse responses are "
              "kept in the backup folder.");
    EXPECT_EQ(unit.firmwareTargets(), std::vector<int>({3, 12}));
    EXPECT_EQ(unit.simulated->description().firmware.majorNumber, 4);
    // The backup the move made of the unit's content.
    const auto backups = common::RuntimeEnvironment::getInstance().getBackupsDirectory().getChildFile("Legacy");
    EXPECT_EQ(backups.findChildFiles(juce::File::findDirectories, false, "CHK03322-*.kvl").size(), 1);
    EXPECT_EQ(racked.getWindow(), nullptr) << "the user opens the unit again afterwards";
}

// Generation-4 firmware in the unit's own software connects, after the offer of a newer firmware
// when the firmware folder has one: declined, the unit connects; accepted, the upgrade runs
// instead.
TEST_F(FirmwareCheck, CurrentFirmwareConnectsAfterTheOfferOfANewerOne)
{
    {
        SCOPED_TRACE("nothing newer");
        auto unit = plug(3, "CHK04051", {4, 5});
        auto& racked = rack("CHK04051");
        gui::BoxScript script;
        script.leaveOpen();
        click(racked);
        EXPECT_EQ(titles(script), juce::StringArray{RackedCalvora::connectionTitle});
        EXPECT_NE(racked.getWindow(), nullptr);
        EXPECT_TRUE(unit.transfers->firmware().empty());
    }
    writeSet(3, 4, 20);
    {
        SCOPED_TRACE("declined");
        auto unit = plug(3, "CHK04052", {4, 5});
        auto& racked = rack("CHK04052");
        gui::BoxScript script;
        script.press(0).leaveOpen();
        click(racked);
        EXPECT_EQ(titles(script), juce::StringArray({"Firmware upgrade", RackedCalvora::connectionTitle}));
        ASSERT_FALSE(script.getShown().empty());
        EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray({"Yes", "No"}));
        EXPECT_NE(racked.getWindow(), nullptr);
        EXPECT_TRUE(unit.transfers->firmware().empty());
    }
    {
        SCOPED_TRACE("accepted");
        auto unit = plug(3, "CHK04053", {4, 5});
        auto& racked = rack("CHK04053");
        gui::BoxScript script;
        script.press(1).leaveOpen().press(0);
        click(racked);
        EXPECT_EQ(titles(script),
                  juce::StringArray({"Firmware upgrade", "Upgrading the firmware", "Firmware upgrade"}));
        ASSERT_EQ(script.getShown().size(), 3u);
        EXPECT_EQ(script.getShown()[2].message, "The new firmware is installed and the unit has restarted.");
        EXPECT_EQ(unit.firmwareTargets(), std::vector<int>({3, 12}));
        EXPECT_EQ(racked.getWindow(), nullptr);
    }
}

// A unit running its upgrade loader, or one that gave no firmware version: the yes/no question;
// "Yes" installs the folder's firmware at once (no second question), "No" leaves it alone.
TEST_F(FirmwareCheck, AUnitInItsUpgradeLoaderIsAskedOnceAndYesInstallsTheFirmware)
{
    writeSet(7, 4, 20);
    const struct
    {
        const char* serial;
        sim::Version firmware;
        int code;
        int answer;
        std::vector<int> parts;
    } table[] = {{"CHK07451", {4, 5}, sim::wire::upgradeModeCode, 1, {7, 8, 11}},
                 {"CHK07452", {4, 5}, sim::wire::upgradeModeCode, 0, {}},
                 {"CHK07001", {0, 0}, sim::wire::userModeCode, 1, {7, 8, 11}},
                 {"CHK07002", {0, 0}, sim::wire::userModeCode, 0, {}}};
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.serial);
        auto unit = plug(7, row.serial, row.firmware, row.code);
        auto& racked = rack(row.serial);
        const auto before = unit.requests().size();
        gui::BoxScript script;
        script.press(row.answer);
        if (row.answer == 1)
            script.leaveOpen().press(0);
        click(racked);
        ASSERT_FALSE(script.getShown().empty());
        const auto& question = script.getShown()[0];
        EXPECT_EQ(question.title, "Unit in upgrade mode");
        EXPECT_EQ(question.icon, gui::boxicon::warning);
        EXPECT_EQ(question.buttons, juce::StringArray({"Yes", "No"}));
        EXPECT_EQ(unit.firmwareTargets(), row.parts);
        if (row.answer == 1)
        {
            EXPECT_EQ(titles(script),
                      juce::StringArray({"Unit in upgrade mode", "Upgrading the firmware", "Firmware upgrade"}));
            ASSERT_EQ(script.getShown().size(), 3u);
            EXPECT_EQ(script.getShown()[2].message, "The new firmware is installed and the unit has restarted.");
            EXPECT_EQ(unit.simulated->description().answerCode, sim::wire::userModeCode);
        }
        else
        {
            EXPECT_EQ(script.getShown().size(), 1u);
            EXPECT_EQ(unit.requests().size(), before);
        }
        EXPECT_EQ(racked.getWindow(), nullptr);
        EXPECT_EQ(script.getUnexpectedCount(), 0);
        EXPECT_EQ(script.getMismatchCount(), 0);
    }
}

// The two older models running a loader: the three choices; in the sound processor's loader the
// box telling so comes first (and the log line). "Generation 3" starts the move back to
// generation 3 with the "Legacy" firmware; "Cancel" leaves the unit alone.
TEST_F(FirmwareCheck, AnOlderModelInALoaderChoosesTheGenerationAndGeneration3StartsTheDowngrade)
{
    writeLegacySet(4);
    {
        SCOPED_TRACE("cancelled");
        auto unit = plug(4, "CHK04030", {4, 5}, sim::wire::upgradeModeCode);
        auto& racked = rack("CHK04030");
        const auto before = unit.requests().size();
        gui::BoxScript script;
        script.press(0);
        click(racked);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].title, "Unit in upgrade mode");
        EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray({"Generation 4", "Generation 3", "Cancel"}));
        EXPECT_EQ(unit.requests().size(), before);
    }
    auto unit = plug(4, "CHK04031", {4, 5}, sim::wire::dspBootLoaderCode);
    auto& racked = rack("CHK04031");
    gui::BoxScript script;
    // The loader's box, the choice, then the downgrade: no backup of the unit (go on), its
    // progress and its end.
    script.press(0).press(2).press(1).leaveOpen().press(0);
    juce::String logged;
    {
        testsupport::LogCapture log;
        click(racked);
        logged = log.text();
    }
    const auto shown = titles(script);
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0], "Unit in recovery mode");
    EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray{"OK"});
    EXPECT_EQ(shown[1], "Unit in upgrade mode");
    EXPECT_EQ(script.getShown()[1].buttons, juce::StringArray({"Generation 4", "Generation 3", "Cancel"}));
    ASSERT_EQ(shown.size(), 5);
    for (int i = 2; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], "Firmware generation 3") << i;
    EXPECT_TRUE(script.getShown()[2].message.startsWith("No backup of this unit was found"));
    EXPECT_EQ(script.getShown()[3].kind, "progress");
    EXPECT_EQ(script.getShown().back().message, "The firmware of generation 3 is installed and the unit's content "
                                                "restored.");
    EXPECT_EQ(unit.firmwareTargets(), std::vector<int>({4, 4}));
    EXPECT_EQ(unit.simulated->description().firmware.minorNumber, 32);
    EXPECT_EQ(guitest::countLines(logged, " Calvora is started in DSP bootload mode"), 1) << logged;
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(script.getMismatchCount(), 0);
    EXPECT_EQ(racked.getWindow(), nullptr);
}
