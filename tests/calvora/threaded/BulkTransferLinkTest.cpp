// Records and firmware over the USB channel to a simulated unit that checks, stores and reads
// back what it gets, with faults at single reports of a transfer.
#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/FirmwareFile.h"
#include "calvora/protocol/RebootableCommand.h"
#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/UpdateFirmwareCommand.h"
#include "calvora/protocol/UploadAudioDataCommand.h"
#include "ecosystem/ImpulseResponse.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

namespace
{
using calvora::ASyncCalvora;
using calvora::protocol::OutgoingMessage;
using calvora::protocol::SendAudioDataCommand;
using calvora::protocol::UpdateFirmwareCommand;
using calvora::protocol::UploadAudioDataCommand;

juce::MemoryBlock blockOf(const std::vector<std::uint8_t>& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// Fixture with one simulated unit on a bus and a real unit object connected to it. Destruction
// runs in reverse order of the members, so the unit and its loop go first, then the transfer and
// bank stores, the simulated unit and last the bus.
class BulkTransferLink : public ::testing::Test
{
protected:
    void SetUp() override { calvora::initializeModule(); }

    void plugUnit(const std::string& serial, int type = 3, sim::FaultProfile faults = {})
    {
        auto description = sim::UnitDescription::forType(type, serial);
        // The firmware version before any update; the drop-off test finds it again as 4.12.0 when
        // an image was not applied.
        description.firmware = {4, 12};
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        ASSERT_NE(simulated, nullptr) << error;
        // Faults, banks and transfers are in place before the connection is made, so even the
        // first exchange meets them.
        simulated->setFaults(faults);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);

        unit = sim::connectToBusUnit(serial);
        ASSERT_TRUE(unit->isRunning());
    }

    void run(OutgoingMessage& message, int timeoutMs = 10000) { unit->execute(message, timeoutMs); }

    sim::BusScope bus;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<ASyncCalvora> unit;
};

TEST_F(BulkTransferLink, AUserIRSentAndReadBackKeepsItsSamplesAndName)
{
    plugUnit("BULK1");
    std::vector<int> samples = sim::fixtures::testSamples(896, 11);
    juce::MemoryBlock record;
    // The name has a double space and a trailing space, so trimming or collapsing of blanks on the
    // way to the unit or back would show in the comparisons below.
    ecosystem::ImpulseResponse(juce::String("Bass DI  2 ")).toDeviceUserIR(samples, record);

    SendAudioDataCommand send(record, 2, 4, SendAudioDataCommand::userIRVersion2);
    run(send);
    ASSERT_FALSE(send.isFailed()) << send.getErrorMessage();
    const auto stored = transfers->stored(2, 4);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "Bass DI  2 ");
    EXPECT_EQ(stored->samples, samples);
    ASSERT_EQ(banks->userIRs(2).size(), 1u);
    EXPECT_EQ(banks->userIRs(2)[0].slot, 4);

    // Fetches the same slot over the channel. The checks above looked into the simulated unit;
    // these cover the way back, including that the result carries the bank and slot asked for.
    UploadAudioDataCommand readBack(2, 4);
    run(readBack);
    ASSERT_FALSE(readBack.isFailed()) << readBack.getErrorMessage();
    ASSERT_NE(readBack.getResult(), nullptr);
    EXPECT_EQ(readBack.getResult()->name, "Bass DI  2 ");
    EXPECT_EQ(readBack.getResult()->samples, samples);
    EXPECT_EQ(readBack.getResult()->bank, 2);
    EXPECT_EQ(readBack.getResult()->slot, 4);
}

TEST_F(BulkTransferLink, RecordsOfEveryKindAreStoredOrSelected)
{
    plugUnit("BULK2");
    const struct
    {
        std::vector<std::uint8_t> record;
        int bank;
        int slot;
        int kind;
    } cases[] = {
        {sim::fixtures::userIRVersion3("Long", sim::fixtures::testSamples(1792, 2)), 1, 0,
         SendAudioDataCommand::userIR},
        {sim::fixtures::userIRVersion3("Preview", sim::fixtures::testSamples(896, 3)), 5, 0,
         SendAudioDataCommand::userIR},
        {sim::fixtures::cabinetRecord("Room", 4), 0, 3, SendAudioDataCommand::cabinet},
        {sim::fixtures::cabinetRecord("Store", 4), 7, 0, SendAudioDataCommand::cabinet},
    };
    for (const auto& c : cases)
    {
        SendAudioDataCommand send(blockOf(c.record), c.bank, c.slot, c.kind);
        run(send);
        ASSERT_FALSE(send.isFailed()) << send.getErrorMessage();
        const auto stored = transfers->stored(c.bank, c.slot);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->record, c.record);
    }
    // Two cabinets were sent, yet one is listed: "Room" from bank 0. The one sent to bank 7 is
    // kept as a record, as the loop has checked, without becoming an entry of the list.
    ASSERT_EQ(banks->cabinets().size(), 1u);
    EXPECT_EQ(banks->cabinets()[0].name, "Room");
}

TEST_F(BulkTransferLink, TheUnitRefusesWhatItCannotTake)
{
    plugUnit("BULK3");
    auto record = sim::fixtures::userIRVersion2("Bad", sim::fixtures::testSamples(896, 4));
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> record;
        int bank;
        int kind;
        const char* error;
    } cases[] = {
        {"a bank that does not exist", record, 9, SendAudioDataCommand::userIRVersion2,
         "Fail to send audio data. (header is probably invalid)"},
        {"a version-2 record with the longer header", record, 1, SendAudioDataCommand::userIR,
         "Fail to send audio data:20.3"}, // its first sample byte is taken for the header
        {"a changed sample",
         [&]
         {
             // Works on a copy, so the other cases keep the good record. Flipping one bit of a
             // sample without touching the checksums makes the data disagree with them.
             auto r = record;
             r[1000] ^= 0x10;
             return r;
         }(),
         1, SendAudioDataCommand::userIRVersion2, "Fail to send audio data:20.3"},
        {"a changed data checksum",
         [&]
         {
             auto r = record;
             r[2786] ^= 0x10;
             r[93] = 0;
             return r;
         }(),
         1, SendAudioDataCommand::userIRVersion2, "Fail to send audio data:20."},
    };
    for (const auto& c : cases)
    {
        SendAudioDataCommand send(blockOf(c.record), c.bank, 0, c.kind);
        run(send);
        EXPECT_TRUE(send.isFailed()) << c.what;
        // The table holds the start of each message: "20.3" fixes the number after the dot, while
        // "20." leaves it open.
        EXPECT_TRUE(send.getErrorMessage().startsWith(c.error)) << c.what << ": " << send.getErrorMessage();
        // Three of the cases aim at bank 1, slot 0, so that slot must still be empty after each of
        // them.
        EXPECT_FALSE(transfers->stored(c.bank, 0).has_value()) << c.what;
    }

    // Nothing was sent to this slot, so the unit answers the read with an error status and the
    // command passes it on as 20.7.
    UploadAudioDataCommand empty(3, 3);
    run(empty);
    EXPECT_EQ(empty.getErrorMessage(), "Fail to read audio data:20.7");
}

TEST_F(BulkTransferLink, FaultsAtSingleReportsOfATransfer)
{
    plugUnit("BULK4");
    const auto record = sim::fixtures::userIRVersion2("Faults", sim::fixtures::testSamples(896, 6));
    using Kind = sim::TransferFault::Kind;
    // atReport counts from 0. A version-2 record of 896 samples takes 48 reports, as the
    // disconnect test adds up, so 47 is the last one. The expected failure of the sender and the
    // expected storage in the unit are separate columns because they can differ.
    const struct
    {
        Kind kind;
        int atReport;
        bool expectDone;
        bool expectStored;
        const char* error;
    } cases[] = {
        {Kind::delayAnswer, 1, true, true, ""},
        {Kind::delayAnswer, 20, true, true, ""},
        {Kind::refuse, 10, false, false, "Fail to send audio data:20.5"},
        {Kind::garbleReport, 30, false, false, "Fail to send audio data:20."},
        {Kind::garbleReport, 0, false, false, "Fail to send audio data"},
        {Kind::dropAnswer, 5, false, false, "Timeout"},
        // The unit kept the record; only its confirmation was lost.
        {Kind::dropAnswer, 47, false, true, "Timeout"},
    };
    int slot = 10;
    for (const auto& c : cases)
    {
        transfers->setFault(sim::TransferFault{c.kind, c.atReport, 100});
        // Each case gets a slot of its own, 11 to 17, so that stored() cannot find the record of
        // an earlier case. Slot 0 is left to the follow-up transfers.
        SendAudioDataCommand send(blockOf(record), 1, ++slot, SendAudioDataCommand::userIRVersion2);
        // Both dropAnswer cases run until the time-out, hence the shorter one here; the delayed
        // answers must still fit into it.
        run(send, 1500);
        EXPECT_EQ(send.isFailed(), !c.expectDone)
            << (int) c.kind << " at " << c.atReport << ": " << send.getErrorMessage();
        EXPECT_TRUE(send.getErrorMessage().startsWith(c.error)) << send.getErrorMessage();
        const auto stored = transfers->stored(1, slot);
        ASSERT_EQ(stored.has_value(), c.expectStored) << (int) c.kind << " at " << c.atReport;
        if (stored)
        {
            EXPECT_EQ(stored->record, record);
        }
        transfers->setFault(std::nullopt);

        // The link still works: whatever the unit still had to say about the failed transfer has
        // passed, and the next one goes through.
        SendAudioDataCommand next(blockOf(record), 1, 0, SendAudioDataCommand::userIRVersion2);
        run(next);
        ASSERT_FALSE(next.isFailed()) << next.getErrorMessage();
    }
}

TEST_F(BulkTransferLink, ADisconnectAtAnyReportEndsTheTransferWithAFailure)
{
    const auto record = sim::fixtures::userIRVersion2("Gone", sim::fixtures::testSamples(896, 8));
    // Two, 45 and one make 48 reports, so the loop disconnects at each index from 0 to 47.
    const int reports = 2 + 45 + 1;
    for (int at = 0; at < reports; ++at)
    {
        plugUnit("GONE" + std::to_string(at));
        transfers->setFault(sim::TransferFault{sim::TransferFault::Kind::disconnect, at, 0});
        SendAudioDataCommand send(blockOf(record), 1, 0, SendAudioDataCommand::userIRVersion2);
        run(send, 5000);
        EXPECT_TRUE(send.isFailed()) << "at " << at;
        // The text depends on where the loss is noticed: by the loop between two steps or by a
        // read inside a step.
        EXPECT_TRUE(send.getErrorMessage() == "Not connected" ||
                    send.getErrorMessage().startsWith("Fail to get response"))
            << "at " << at << ": " << send.getErrorMessage();
        // Holds even for index 47: the disconnect comes before the unit stores the record, unlike
        // an answer dropped at the same report, which leaves the record stored.
        EXPECT_FALSE(transfers->stored(1, 0).has_value());
        unit.reset();
        sim::UnitBus::instance().unplug(simulated);
    }
}

TEST_F(BulkTransferLink, ReadBackFaultsGiveClearFailures)
{
    sim::FaultProfile faults;
    faults.exchangeFaults.push_back({4, 21, 20, sim::ExchangeFault::Kind::corruptReply, 0});
    plugUnit("BULK5", 3, faults);
    transfers->storeUserIR(1, 2, "Kept", sim::fixtures::testSamples(896, 9));

    UploadAudioDataCommand corrupted(1, 2);
    run(corrupted);
    EXPECT_EQ(corrupted.getErrorMessage(), "Invalid data checksum");

    sim::FaultProfile dropping;
    dropping.exchangeFaults.push_back({4, 21, 30, sim::ExchangeFault::Kind::dropReply, 0});
    simulated->setFaults(dropping);
    UploadAudioDataCommand dropped(1, 2);
    run(dropped, 1500);
    EXPECT_TRUE(dropped.isFailed());
    // A lost reply shows up in one of two ways: the command waits for it until the time-out, or it
    // ends short and the size check fails.
    EXPECT_TRUE(dropped.getErrorMessage() == "Timeout" || dropped.getErrorMessage().startsWith("Invalid file size:"))
        << dropped.getErrorMessage();

    UploadAudioDataCommand clean(1, 2);
    run(clean);
    ASSERT_FALSE(clean.isFailed()) << clean.getErrorMessage();
    EXPECT_EQ(clean.getResult()->name, "Kept");
}

// ---- firmware

class FirmwareLink : public BulkTransferLink
{
protected:
    // Brings the unit into upgrade mode, as the upgrade does before a main part.
    void enterUpgradeMode()
    {
        // Changes a copy of the current profile and sets it back, so faults a test has set before
        // stay in force.
        auto faults = simulated->faults();
        faults.upgradeModeAfterReboot = true;
        faults.rebootDownMs = 200;
        simulated->setFaults(faults);
        // While this flag is set, the unit's absence during the reboot counts as part of a
        // reconnection; without it, commands end at once with "Not connected". Clearing it
        // afterwards makes the unit identify again.
        unit->setReconnecting(true);
        calvora::protocol::RebootableCommand<3> reboot;
        run(reboot);
        unit->setReconnecting(false);
        ASSERT_FALSE(reboot.isFailed()) << reboot.getErrorMessage();
        ASSERT_TRUE(simulated->isInUpgradeMode());
    }

    // Runs the update with the flag set, because the unit leaves the bus on its own before it
    // comes back. The identification at the end refreshes the hardware description, which is where
    // the new version is read from.
    void update(UpdateFirmwareCommand& command, int timeoutMs = 20000)
    {
        unit->setReconnecting(true);
        run(command, timeoutMs);
        unit->setReconnecting(false);
    }

    static juce::MemoryBlock mainPart(int major, int minor)
    {
        sim::fixtures::FirmwarePartSpec spec;
        spec.targetCode = 3;
        spec.major = major;
        spec.minor = minor;
        spec.bodySize = 981; // 1,000 bytes in all
        return blockOf(sim::fixtures::firmwarePart(spec));
    }
};

TEST_F(FirmwareLink, AMainPartIsTakenAndTheUnitComesBackWithItsVersion)
{
    plugUnit("FW1");
    enterUpgradeMode();
    const auto image = mainPart(4, 20);
    UpdateFirmwareCommand command(image);
    update(command);
    ASSERT_FALSE(command.isFailed()) << command.getErrorMessage();
    EXPECT_FALSE(command.droppedOffSilently());
    ASSERT_EQ(transfers->firmware().size(), 1u);
    EXPECT_EQ(blockOf(transfers->firmware()[0].image), image);
    // The flag was recorded when the image came in; the next line asks for the state now, after
    // the restart.
    EXPECT_TRUE(transfers->firmware()[0].inUpgradeMode);
    EXPECT_FALSE(simulated->isInUpgradeMode());
    EXPECT_EQ(unit->getHardwareDescription().firmwareVersion, common::VersionNumber(4, 20, 0));
}

TEST_F(FirmwareLink, ASilentDropOffCountsOnlyWhenTheNewVersionIsBack)
{
    // In both cases the unit leaves without confirming. What decides is the version it reports on
    // its return: 4.21.0 is a success, while the old 4.12.0 turns into a failure that names both
    // versions.
    const struct
    {
        sim::FirmwareOutcome outcome;
        bool expectFailed;
        const char* error;
    } cases[] = {
        {sim::FirmwareOutcome::dropOffSilently, false, ""},
        {sim::FirmwareOutcome::dropOffNotApplied, true,
         "Firmware update not applied: the unit reports 4.12.0, expect: 4.21.0"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        plugUnit("FWDROP" + std::to_string(n++));
        enterUpgradeMode();
        transfers->setFirmwareOutcome(c.outcome);
        testsupport::LogCapture log;
        UpdateFirmwareCommand command(mainPart(4, 21));
        update(command);
        EXPECT_TRUE(command.droppedOffSilently());
        EXPECT_EQ(command.isFailed(), c.expectFailed) << command.getErrorMessage();
        EXPECT_EQ(command.getErrorMessage(), c.error);
        EXPECT_TRUE(log.text().contains("Fail to receive update ok"));
        unit.reset();
        sim::UnitBus::instance().unplug(simulated);
    }
}

// Leaves out enterUpgradeMode. The simulated unit notes refusal 6 and takes no image, while the
// command only sees that no confirmation comes and ends by its time-out, which is why a short one
// is passed.
TEST_F(FirmwareLink, AMainPartOutsideUpgradeModeIsRefused)
{
    plugUnit("FW3");
    UpdateFirmwareCommand command(mainPart(4, 20));
    update(command, 1500);
    EXPECT_TRUE(command.isFailed());
    EXPECT_EQ(command.getErrorMessage(), "Timeout");
    EXPECT_EQ(transfers->refusals(), std::vector<int>{6});
    EXPECT_TRUE(transfers->firmware().empty());
}
} // namespace
