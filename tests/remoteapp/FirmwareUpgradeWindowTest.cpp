// A firmware upgrade launched over a unit window, as a person sees it: the progress window while
// the first of two add-ons goes to the unit, and the question before older firmware. With
// VQ_SCREENSHOT_DIR set, both are written there as pictures.
#include "CalvoraWindow.h"

#include "GuiTestSupport.h"

#include "calvora/Calvora.h"
#include "calvora/FirmwarePackage.h"
#include "calvoramodel/Model.h"
#include "common/Configuration.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/ProgressBarComponent.h"
#include "gui/ProgressComponent.h"
#include "gui/ProgressWindow.h"
#include "panelrig/PanelRig.h"
#include "remote/FirmwareUpdateManager.h"
#include "remote/FirmwareUpgradeResultHandler.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"
#include "remote/UpgradeFirmwareCommand.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/SimulatedUnit.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

namespace
{
// Configuration service for the tests. save() reports success without writing anything, so
// settings changed during a run are not kept through it.
class InMemorySettings : public common::Configuration
{
public:
    InMemorySettings() : common::Configuration("settings") {}
    bool save() override { return true; }
};

// Does nothing when VQ_SCREENSHOT_DIR is unset or empty. Otherwise the folder has to exist
// already, because opening the stream does not create it and the check below then fails.
void writePicture(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File(folder).getChildFile(name + ".png");
    // A juce::FileOutputStream on an existing file starts at its end, so without this a second run
    // would append its picture behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // The && keeps the encoder away from a stream that did not open. As an EXPECT, a failed
    // picture marks the test as failed but lets the rest of it run.
    EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
}

// Prepares resources and configuration in SetUp. A test then calls open(), which builds the rig,
// the session on the rig's model and the window on the session; until then those pointers are
// null.
class FirmwareUpgradeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                      &configuration, false);
    }
    // Takes down in the reverse order of open(): the window was built on the session, and the
    // session on the rig's model. The resource source is cleared last, once no window is left.
    void TearDown() override
    {
        window.reset();
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // A type-7 unit on the bus that takes firmware and reboots into its boot loader, its window open.
    void open(const std::string& serial)
    {
        rig = std::make_unique<sim::PanelRig>(serial, 7);
        ASSERT_TRUE(rig->isReady());
        auto& unit = *rig->getSimulatedUnit();
        banks = sim::UnitBanks::create();
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(unit);
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = true;
        // The faults and the transfers are in place before the session is made, so the unit
        // already behaves this way when the window opens.
        unit.setFaults(faults);
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        window = std::make_unique<vq::CalvoraWindow>("Calvora Vantor M #1", *session);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return window->isShowing(); }, 5000));
    }

    // A loose type-7 set: the main part and its DSP and BLE add-ons.
    void writeSet(int major, int minor)
    {
        // writeSet(4, 20) gives the stem VantorM_v4_20 and so files such as VantorM_v4_20_MCU.kvf.
        // The second test spells these names out by hand, so a change of the pattern has to be
        // made there too.
        const auto stem = "VantorM_v" + juce::String(major) + "_" + juce::String(minor);
        const std::pair<const char*, int> parts[] = {{"_MCU.kvf", 7}, {"_DSP.kvf", 8}, {"_BLE.kvf", 11}};
        for (const auto& [suffix, target] : parts)
        {
            sim::fixtures::FirmwarePartSpec spec;
            spec.targetCode = target;
            spec.major = major;
            spec.minor = minor;
            spec.bodySize = target == 7 ? 6000 : 24000; // the add-ons long enough to be seen going
            const auto bytes = sim::fixtures::firmwarePart(spec);
            folder.get().getChildFile(stem + suffix).replaceWithData(bytes.data(), bytes.size());
        }
    }

    // Members are destroyed from the last to the first. The banks and transfers, which TearDown
    // leaves alone, therefore go while the bus and the folder still exist.
    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    InMemorySettings configuration;
    sim::BusScope bus;
    testsupport::TempFolder folder;
    std::unique_ptr<sim::PanelRig> rig;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
    std::unique_ptr<vq::CalvoraWindow> window;
};

// The progress window over the unit window while the first add-on is on its way, then "Done".
TEST_F(FirmwareUpgradeWindow, TheProgressWindowNamesTheAddOnOnItsWay)
{
    open("FWW00071");
    writeSet(4, 20);
    remote::FirmwareUpdateManager manager(*session);
    manager.setFirmwareFolder(folder.get());
    // Makes sure that 4.20 counts as newer than what the simulated unit reports; otherwise there
    // would be nothing to launch below.
    ASSERT_TRUE(manager.hasNewFirmware());

    // The unit holds its answer halfway through the first add-on (the main part has fewer
    // reports than that), so the window is seen there however slowly this machine runs.
    transfers->setFault(sim::TransferFault{sim::TransferFault::Kind::delayAnswer, 200, 3000});

    // The steps are used up in the order in which boxes appear: the progress window is left open,
    // then button 0 of the closing message is pressed. The script has to be ready before the
    // launch.
    gui::BoxScript boxes;
    boxes.leaveOpen().press(0);
    bool ended = false;
    juce::String endError;
    // This only starts the upgrade. The callback fills ended and endError later, while the waits
    // below run, and both are locals of this test.
    ASSERT_TRUE(manager.launchUpgrade(
        window.get(),
        [&](const remote::UpgradeFirmwareCommand& command)
        {
            ended = true;
            endError = command.getErrorText();
        },
        true));
    auto& model = *rig->getModel();
    // Yields null when no context is active or when it is of another kind; only the modal one is
    // asked for its progress component and window here.
    auto* context = dynamic_cast<remote::ModalExecutionContext*>(model.getActiveExecutionContext());
    ASSERT_NE(context, nullptr);
    const auto& bars = context->getProgressComponent().getBars();
    ASSERT_EQ(bars.size(), 1u);
    auto* overall = bars[0];
    // Watching ended as well stops the wait at once if the upgrade finishes or fails early,
    // instead of using up the 60 seconds. The check after the wait tells the two outcomes apart.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            return ended || (overall->getLabel().getText() == "Sending firmware add-on 1/2" &&
                             overall->getValue() > 0.25 && overall->getValue() < 0.9);
        },
        60000));
    ASSERT_FALSE(ended) << "the upgrade ended before its first add-on was on its way";
    auto* progressWindow = context->getWindow();
    ASSERT_NE(progressWindow, nullptr);
    EXPECT_TRUE(progressWindow->isShowing());
    EXPECT_EQ(progressWindow->getName(), "Upgrading the firmware");
    writePicture(progressWindow->createComponentSnapshot(progressWindow->getLocalBounds()),
                 "h65-firmware-progress-add-on");

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ended; }, 60000));
    EXPECT_TRUE(endError.isEmpty()) << endError;
    // Box 0 is the progress window and box 1 the closing message. A further question or error box
    // would change the count.
    ASSERT_EQ(boxes.getShown().size(), 2u);
    EXPECT_EQ(boxes.getShown()[1].message, "The new firmware is installed and the unit has restarted.");
    // One entry for each file of writeSet: the main part, the DSP and the BLE add-on.
    EXPECT_EQ(transfers->firmware().size(), 3u);
    EXPECT_FALSE(rig->getModel()->getCalvora().isReconnecting());
}

// Older firmware from a package chosen by the user: the question over the unit window; "No"
// installs nothing and announces nothing.
TEST_F(FirmwareUpgradeWindow, OlderFirmwareIsInstalledOnlyAfterTheQuestion)
{
    open("FWW00072");
    writeSet(3, 30);
    calvora::FirmwarePackage older(std::vector<juce::File>{folder.get().getChildFile("VantorM_v3_30_MCU.kvf"),
                                                           folder.get().getChildFile("VantorM_v3_30_DSP.kvf"),
                                                           folder.get().getChildFile("VantorM_v3_30_BLE.kvf")});
    // Checked here because the package is moved into the command further down and must not be used
    // after that.
    ASSERT_TRUE(older.isValid());

    gui::BoxScript boxes;
    juce::String question;
    // First step: the progress window stays open. Second step: the question is recorded, drawn and
    // answered by the function.
    boxes.leaveOpen().then(
        [&](gui::ModalBox& box)
        {
            // The text and the picture are taken before the button is pressed, while the box is
            // still up.
            question = box.describeBox().message;
            auto& component = box.getBoxComponent();
            writePicture(component.createComponentSnapshot(component.getLocalBounds()), "h65-older-firmware-question");
            EXPECT_TRUE(box.pressButtonWithResult(0)); // "No"
        });
    // sent starts as true, so the check for false at the end can pass only if the callback ran and
    // the command reported that no part was sent.
    bool ended = false, sent = true;
    auto& model = *rig->getModel();
    model::ExecutionContextOptions options;
    options.title = "Upgrading the firmware";
    options.parentComponent = window.get();
    // Runs the command directly with the chosen package, without the FirmwareUpdateManager and its
    // search for newer firmware that the other test goes through.
    remote::ModalExecutionContext::execute<remote::UpgradeFirmwareCommand>(
        std::make_unique<remote::ModalExecutionContext>(model, remote::progress::overallOnly()), options,
        remote::FirmwareUpgradeResultHandler<remote::UpgradeFirmwareCommand>(
            window.get(), model,
            [&](const remote::UpgradeFirmwareCommand& command)
            {
                ended = true;
                sent = command.hasSentParts();
            },
            true),
        std::move(older), false);
    // Waits for the context to be gone as well as for the callback, so that nothing of the command
    // still runs when the results are checked and the locals go out of scope.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ended && model.getNumExecutionContexts() == 0; }, 30000));
    // The version is read from the unit's own description, so the expected question follows the
    // simulated unit instead of a number written here.
    const auto unitVersion = model.getCalvora().getHardwareDescription().firmwareVersion.toShortString();
    EXPECT_EQ(question,
              "The firmware 3.30 is older than the firmware " + unitVersion + " on the unit. Install it anyway?");
    EXPECT_FALSE(sent);
    EXPECT_EQ(boxes.getShown().size(), 2u); // the progress window and the question, no "Done"
    // Seen from the unit's side: no firmware part arrived, which backs up what the command says
    // about itself.
    EXPECT_TRUE(transfers->firmware().empty());
    EXPECT_EQ(boxes.getUnexpectedCount(), 0);
}
} // namespace
