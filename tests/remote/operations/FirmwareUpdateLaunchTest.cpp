// The firmware update of a connected unit from its session: the firmware folder, the offer of
// newer firmware, and the launch with its question, its progress window and its end box,
// against a strict simulated unit that reboots into its boot loader.
#include "OperationsTestSupport.h"

#include "remote/FirmwareUpdateManager.h"
#include "remote/RemoteModule.h"
#include "remote/UnitSession.h"
#include "remote/UpgradeFirmwareCommand.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/support/FirmwareFixtures.h"
#include "common/RuntimeEnvironment.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::FirmwareUpdateManager;

class FirmwareUpdateLaunch : public ::testing::Test
{
protected:
    void SetUp() override { remote::initializeModule(); }
    void TearDown() override { session.reset(); }

    // A type-3 unit on 4.13, upgraded through its boot loader, with its session and model.
    void open(const std::string& serial)
    {
        auto description = sim::UnitDescription::forType(3, serial);
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = true;
        simulated->setFaults(faults);
        session = std::make_unique<remote::UnitSession>();
        session->useMessageManagerNotifier(sim::openBusChannel(serial));
        ASSERT_TRUE(session->getUnit()->isRunning());
        ASSERT_TRUE(session->createModel(remote::UnitSession::templateFolder));
    }

    void writeSet(int major, int minor)
    {
        sim::fixtures::FirmwarePartSpec spec;
        spec.major = major;
        spec.minor = minor;
        spec.bodySize = 400;
        const auto stem = "Arvo_v" + juce::String(major) + "_" + juce::String(minor);
        spec.targetCode = 3;
        folder.part(stem + "_MCU.kvf", spec);
        spec.targetCode = 12;
        folder.part(stem + "_DSP.kvf", spec);
    }

    sim::BusScope bus;
    ShippedMessages messages;
    calvoratest::FirmwareFolder folder;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
};

TEST_F(FirmwareUpdateLaunch, TheFolderIsTheApplicationDataFirmwareFolderUntilReplaced)
{
    open("FUL00001");
    FirmwareUpdateManager manager(*session);
    EXPECT_EQ(manager.getFirmwareFolder(),
              common::RuntimeEnvironment::getInstance().getApplicationDataDirectory().getChildFile("Firmware"));
    manager.setFirmwareFolder(folder.get());
    EXPECT_EQ(manager.getFirmwareFolder(), folder.get());
    EXPECT_FALSE(manager.hasNewFirmware());
    writeSet(4, 10);
    EXPECT_FALSE(manager.hasNewFirmware()); // older than the unit's
    ASSERT_TRUE(session->getUnit()->getHardwareDescription().hasBuildDate);
    writeSet(4, 13);
    // The unit's own version, built after the unit's firmware (2024 against 2021).
    EXPECT_TRUE(manager.hasNewFirmware());
    writeSet(4, 20);
    EXPECT_TRUE(manager.hasNewFirmware());
    EXPECT_EQ(manager.getNewFirmwareForCalvora().getVersion(), common::VersionNumber(4, 20, 0));
}

// The launch as the unit menu runs it: asked first unless confirmed; nothing to install tells so;
// otherwise the newest firmware of at least the unit's version is installed in a progress window,
// "Done" is shown, and then the completion runs.
TEST_F(FirmwareUpdateLaunch, AsksInstallsAndTellsTheEnd)
{
    const struct
    {
        const char* name;
        bool confirmed;
        int confirmAnswer; // -1: no question expected
        int setMinor;      // 0: no firmware in the folder
        bool started;
        std::vector<const char*> titles; // the boxes shown, in order
        const char* lastMessage;
    } rows[] = {
        {"declined", false, 0, 20, false, {"Firmware upgrade"}, nullptr},
        {"nothing to install",
         true,
         -1,
         0,
         false,
         {"Firmware upgrade"},
         "No firmware for this unit was found on this computer."},
        {"asked and installed",
         false,
         1,
         20,
         true,
         {"Firmware upgrade", "Upgrading the firmware", "Firmware upgrade"},
         "The new firmware is installed and the unit has restarted."},
        {"the unit's own version, confirmed already",
         true,
         -1,
         13,
         true,
         {"Upgrading the firmware", "Firmware upgrade"},
         "The new firmware is installed and the unit has restarted."},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        folder.get().deleteRecursively();
        folder.get().createDirectory();
        open("FUL1000" + std::to_string(n++));
        if (row.setMinor > 0)
            writeSet(4, row.setMinor);
        FirmwareUpdateManager manager(*session);
        manager.setFirmwareFolder(folder.get());

        gui::BoxScript boxes;
        if (row.confirmAnswer >= 0)
            boxes.press(row.confirmAnswer);
        if (row.started)
            boxes.leaveOpen(); // the progress window
        boxes.press(0);        // the end box
        int completions = 0;
        bool installed = false;
        const bool started = manager.launchUpgrade(
            nullptr,
            [&](const remote::UpgradeFirmwareCommand& command)
            {
                ++completions;
                installed = command.hasSentParts() && command.getStatus() == Status::done;
            },
            row.confirmed);

        EXPECT_EQ(started, row.started);
        if (row.started)
        {
            ASSERT_TRUE(testsupport::pumpUntil(
                [&] { return completions == 1 && session->getModel()->getNumExecutionContexts() == 0; }, 60000));
        }
        testsupport::pumpFor(20);
        EXPECT_EQ(installed, row.started);
        EXPECT_EQ(transfers->firmware().size(), row.started ? 2u : 0u); // the main part and its DSP part
        const auto& shown = boxes.getShown();
        ASSERT_EQ(shown.size(), row.titles.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].title, row.titles[i]);
        if (row.lastMessage != nullptr)
        {
            EXPECT_EQ(shown.back().message, row.lastMessage);
        }
        if (row.confirmAnswer >= 0)
        {
            EXPECT_EQ(shown[0].buttons, juce::StringArray("Yes", "No"));
        }
        EXPECT_FALSE(session->getUnit()->isReconnecting());
        EXPECT_EQ(boxes.getUnexpectedCount(), 0);
        session.reset();
    }
}
} // namespace
