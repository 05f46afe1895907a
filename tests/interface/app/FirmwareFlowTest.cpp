// The window manager's firmware check end to end on the simulated driver and a local feed server:
// Check for Updates, the chooser, the warning, the run, the reboot message, the interface taken up
// again and, after the interface's reboot, the mixer back as it was.
#include "CommandIds.h"
#include "WindowManager.h"

#include "support/TestSupport.h"

#include "KivoProduct/ProductRegistration.h"
#include "KivoUpdate/ProductUpdateFeed.h"
#include "UacLib/DriverLocator.h"
#include "UacLib/UsbDevices.h"
#include "httpserver/HttpTestServer.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace
{
constexpr uint16_t newRelease = 0x0203;

class FirmwareFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UACSIM_Reset();
        UACSIM_SetDfuPacing(0, 2);
        registerProducts();
        ASSERT_TRUE(server.start());
        previousAddress = getProductFeedAddress();
        setProductFeedAddress(server.urlFor("/products.json"));
        serveRelease(newRelease);

        manager = std::make_unique<WindowManager>(commands);
        manager->quitProgram = [this] { ++quits; };
        manager->showMessage = [this](const juce::String& title, const juce::String&, bool)
        {
            messages.add(title);
            return answer;
        };
        // The chooser's panel is worked as a user would: the web option's Next.
        manager->runSourceChooser = [this](UpdateSourceDialogueWindow& chooser)
        {
            ++chooserRuns;
            // Nothing else takes the interface or opens the mixer while the chooser is up.
            manager->openConsoleWindow();
            EXPECT_EQ(nullptr, manager->getConsoleWindow());
            if (chooseNothing)
                chooser.getPanel()->cancel();
            else
            {
                if (chosenFile != juce::File())
                {
                    chooser.getPanel()->getFileOption().setToggleState(true, juce::sendNotification);
                    chooser.getPanel()->getPathEditor().setText(chosenFile.getFullPathName());
                }
                chooser.getPanel()->next();
            }
            return chooser.getChosenPath();
        };
        manager->firmwareDialogueCreated = [](FirmwareUpdateDialogue& dialogue)
        { dialogue.pause = [](int milliseconds) { juce::Thread::sleep(juce::jmax(1, milliseconds / 500)); }; };
        devices = std::make_unique<UacLib::UsbDevices>(UacLib::DriverLocator::defaultPlaces());
        manager->setDeviceList(devices.get());
        devices->addListener(manager.get());
    }

    void TearDown() override
    {
        if (devices != nullptr && manager != nullptr)
            devices->removeListener(manager.get());
        manager.reset();
        devices.reset();
        setProductFeedAddress(previousAddress);
        EXPECT_EQ(0u, UACSIM_GetRefusalCount());
        UACSIM_Reset();
    }

    void serveRelease(uint16_t deviceNumber)
    {
        std::vector<uint8_t> bytes(48 * 1024);
        UACSIM_MakeFirmwareImage(newRelease, bytes.data(), (uint32_t) bytes.size());
        const std::string image(bytes.begin(), bytes.end());
        server.addRoute(sim::makeRoute("/files/dravik-fw.bin", image));
        const auto md5 = juce::MD5(image.data(), image.size()).toHexString();
        const auto feed = R"({"products": [{"name": "dravik", "components": [{"name": "firmware", "latest_release": )"
                          R"({"version": "2.3", "device_release_number": )" +
                          juce::String(deviceNumber) + R"(, "checksum": ")" + md5 + R"(", "binary": {"url": ")" +
                          juce::String(server.urlFor("/files/dravik-fw.bin")) + R"("}}}]}]})";
        server.addRoute(sim::makeRoute("/products.json", feed.toStdString(), 200, "application/json"));
    }

    void plug(uint16_t release = UACSIM_DEFAULT_RELEASE)
    {
        UacSimDeviceSpec spec{};
        spec.releaseNumber = release;
        spec.meterMode = UACSIM_METERS_STATIC;
        deviceId = UACSIM_Plug(&spec);
    }

    void checkForUpdates() { commands.invokeDirectly(CommandIds::checkForUpdates, false); }
    void wholeFlow(bool leavesBus);

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironmentVariable home{"HOME", folder.get().getFullPathName().toRawUTF8()};
    testsupport::ScopedEnvironmentVariable tmpdir{"TMPDIR", folder.get().getFullPathName().toRawUTF8()};
    sim::HttpTestServer server;
    juce::String previousAddress;
    juce::ApplicationCommandManager commands;
    juce::StringArray messages;
    int answer = 1;
    int quits = 0;
    int chooserRuns = 0;
    bool chooseNothing = false;
    juce::File chosenFile; // the file option with this file instead of the web option
    std::unique_ptr<WindowManager> manager;
    std::unique_ptr<UacLib::UsbDevices> devices;
    int32_t deviceId = 0;
};

// Both ways the interface may behave during the download: leaving the bus and coming back with
// a new handle (and the new release), or staying with its handle until it is rebooted.
TEST_F(FirmwareFlowTest, CheckForUpdatesRunsTheUpdateAndTheRebootBringsTheMixerBack)
{
    ASSERT_EQ(0, UACSIM_SetDfuReenumeration(1));
    wholeFlow(true);
}

TEST_F(FirmwareFlowTest, TheWholeFlowWithAnInterfaceThatStaysOnTheBus)
{
    ASSERT_EQ(0, UACSIM_SetDfuReenumeration(0));
    wholeFlow(false);
}

void FirmwareFlowTest::wholeFlow(bool leavesBus)
{
    plug();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    const auto handleBefore = UACSIM_GetHandle(deviceId);
    server.clearRequests();
    messages.clear();

    checkForUpdates();
    EXPECT_EQ(1, server.getHitCount("/products.json")); // one read serves the whole check
    EXPECT_EQ(1, chooserRuns);
    EXPECT_EQ(juce::StringArray({"Warning"}), messages);
    auto* dialogue = manager->getFirmwareDialogue();
    ASSERT_NE(nullptr, dialogue);
    EXPECT_TRUE(dialogue->isVisible());
    EXPECT_EQ(nullptr, manager->getConsoleWindow());
    // The panel says what it installs: the feed's version, over the interface's release 1.2.
    EXPECT_EQ(juce::String("2.3"), dialogue->getPanel()->getNewFirmwareText());
    EXPECT_EQ(juce::String("1.2"), dialogue->getPanel()->getInstalledText());

    dialogue->getPanel()->getUpdateButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialogue->getPhase() == FirmwareUpdateDialogue::complete; }));
    EXPECT_EQ(nullptr, manager->getInterface()); // let go of before the run used the device
    EXPECT_TRUE(manager->isFirmwareDownloadStarted());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialogue->getPanel()->getOkButton().isVisible(); }));

    dialogue->getPanel()->getOkButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getFirmwareDialogue() == nullptr; }));
    EXPECT_EQ(juce::StringArray({"Warning", "Firmware Update Complete"}), messages);
    EXPECT_FALSE(manager->isFirmwareDownloadStarted());
    // The interface is taken up again, its models built only after the reboot.
    ASSERT_NE(nullptr, manager->getDevice());
    EXPECT_EQ(1, UACSIM_GetOpenCount(deviceId));
    EXPECT_EQ(nullptr, manager->getInterface());
    EXPECT_EQ(0, quits);
    if (leavesBus)
    {
        // It left in download mode (the program waited instead of quitting) and came back on a
        // new handle with the new release.
        EXPECT_NE(handleBefore, UACSIM_GetHandle(deviceId));
        EXPECT_EQ(newRelease, (*manager->getDevice())->getReleaseNumber());
    }
    else
    {
        EXPECT_EQ(handleBefore, UACSIM_GetHandle(deviceId));
        EXPECT_EQ(UACSIM_DEFAULT_RELEASE, (*manager->getDevice())->getReleaseNumber());
    }

    ASSERT_EQ(0, UACSIM_Reboot(deviceId, -1));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    // The software mixer takes over again only when the user agrees.
    EXPECT_EQ(juce::StringArray({"Warning", "Firmware Update Complete", "Warning"}), messages);
    EXPECT_EQ(newRelease, (*manager->getDevice())->getReleaseNumber());
    EXPECT_EQ(0, quits);
}

// A file chosen instead of the web's release: the panel names the file, not the feed's version.
TEST_F(FirmwareFlowTest, AFileChosenIsNamedOnTheUpdatePanel)
{
    plug(0x0420);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    chosenFile = folder.get().getChildFile("dravik-own-build.bin");
    ASSERT_TRUE(chosenFile.replaceWithText("image"));
    serveRelease(0x0500);
    checkForUpdates();
    auto* dialogue = manager->getFirmwareDialogue();
    ASSERT_NE(nullptr, dialogue);
    EXPECT_EQ(juce::String("dravik-own-build.bin"), dialogue->getPanel()->getNewFirmwareText());
    EXPECT_EQ(juce::String("4.32"), dialogue->getPanel()->getInstalledText());
    dialogue->getPanel()->getCancelButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getFirmwareDialogue() == nullptr; }));
}

TEST_F(FirmwareFlowTest, UpToDateFirmwareOffersTheChooserOnlyWithCtrlOnOk)
{
    serveRelease(UACSIM_DEFAULT_RELEASE);
    plug();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    server.clearRequests();
    messages.clear();

    checkForUpdates();
    EXPECT_EQ(juce::StringArray({"Firmware is up to date"}), messages);
    EXPECT_EQ(0, chooserRuns);
    EXPECT_NE(nullptr, manager->getConsoleWindow());

    // Ctrl held on OK goes on; a cancelled chooser reopens the mixer.
    answer = 3;
    chooseNothing = true;
    checkForUpdates();
    EXPECT_EQ(1, chooserRuns);
    EXPECT_EQ(nullptr, manager->getFirmwareDialogue());
    EXPECT_EQ(2, server.getHitCount("/products.json"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
}

TEST_F(FirmwareFlowTest, AReleaseBelowTheMinimumAtArrivalLeadsToTheChooser)
{
    chooseNothing = true;
    plug(0x0101);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chooserRuns == 1; }));
    EXPECT_EQ(juce::StringArray({"Firmware Update Required"}), messages);
    EXPECT_EQ(nullptr, manager->getInterface());
    testsupport::pumpFor(100);
    EXPECT_EQ(nullptr, manager->getConsoleWindow());
}

TEST_F(FirmwareFlowTest, AFailedRunSaysSoInsteadOfComplete)
{
    plug();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    messages.clear();
    UACSIM_SetDfuFailure(4096);
    checkForUpdates();
    auto* dialogue = manager->getFirmwareDialogue();
    ASSERT_NE(nullptr, dialogue);
    dialogue->getPanel()->getUpdateButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialogue->getPhase() == FirmwareUpdateDialogue::failed; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialogue->getPanel()->getProgressText() == "FAILED"; }));
    dialogue->getPanel()->getOkButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getFirmwareDialogue() == nullptr; }));
    EXPECT_EQ(juce::StringArray({"Warning", "Firmware Update Failed"}), messages);
    EXPECT_EQ(0, quits);
}
} // namespace
