/*
 * Runs a USB channel against simulated units and compares what the caller sees with what the unit
 * recorded. A channel is built from the description the scanner lists at that moment and opens its
 * device during construction, so a unit has to be plugged before its channel is made. Reports go
 * out through the channel and come back as the unit's replies, while faults set on the unit bring
 * about busy, garbled, short, lost and rebooting cases. Once an exchange has failed, the channel's
 * error flag turns away later reads and writes before they reach the unit.
 */
#include "UsbTestSupport.h"

#include "common/FeatureFlagChecker.h"
#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"
#include "usb/USBChannel.h"

#include <thread>

using sim::makeReport;
using sim::Report;
using usb::USBChannel;

namespace
{
class USBChannelTest : public usbtest::UsbTest
{
protected:
    // Hands over just the listed bytes and leaves padding to the channel: {4, 1} goes in as 2
    // bytes and the unit records a report of 64.
    static bool writeReport(USBChannel& channel, std::initializer_list<std::uint8_t> bytes)
    {
        const std::vector<std::uint8_t> data(bytes);
        return channel.writePacket(data.data(), data.size());
    }

    // Cuts the buffer to the number of bytes read. A timeout (0) and an error (-1) both come back
    // as an empty report, so a test that must tell them apart calls read directly.
    static Report readReport(USBChannel& channel, int timeoutMs = 2000, size_t size = 64)
    {
        Report buffer(size, 0);
        const int n = channel.readPacket(buffer.data(), buffer.size(), timeoutMs);
        buffer.resize(n > 0 ? (size_t) n : 0);
        return buffer;
    }
};
} // namespace

TEST_F(USBChannelTest, DescribesTheLink)
{
    plug(3, "ARVO0001");
    USBChannel channel(describe("ARVO0001"));
    EXPECT_TRUE(channel.supportsPreview());
    EXPECT_FALSE(channel.isHighLatency());
    EXPECT_EQ(channel.getTimeoutFactor(), 1);
    EXPECT_EQ(channel.getPath(), "ARVO0001");
    EXPECT_FALSE(channel.isDisconnected());
    EXPECT_FALSE(channel.isWaitingForReconnection());
}

TEST_F(USBChannelTest, ChannelToAMissingUnitIsDisconnected)
{
    USBChannel channel(describe("GONE0001"));
    EXPECT_TRUE(channel.isDisconnected());
    EXPECT_EQ(channel.getLastError(), "Device not connected");
    EXPECT_FALSE(writeReport(channel, {4, 1}));
    std::uint8_t buffer[64];
    EXPECT_EQ(channel.read(buffer, sizeof(buffer), 10), 0);
    EXPECT_EQ(channel.getPath(), "GONE0001");
}

TEST_F(USBChannelTest, IdentificationExchangeWithAcknowledgement)
{
    auto unit = plug(7, "VANTM001");
    USBChannel channel(describe("VANTM001"));
    ASSERT_FALSE(channel.isDisconnected());

    EXPECT_TRUE(writeReport(channel, {4, 1}));
    EXPECT_EQ(readReport(channel), sim::SimulatedUnit::identificationAnswer(unit->description()));
    // The answer stays unacknowledged after it has been read; only the 0x7E report below brings
    // the count back to 0.
    EXPECT_EQ(unit->unacknowledgedCount(), 1);
    EXPECT_TRUE(writeReport(channel, {0x7E}));
    EXPECT_EQ(unit->unacknowledgedCount(), 0);
    EXPECT_EQ(unit->acknowledgementCount(), 1);

    // The leading all-zero report is the probe sent when the channel opened the device, ahead of
    // the test's own two reports.
    EXPECT_EQ(unit->received(), (std::vector<Report>{Report(64, 0), makeReport({4, 1}), makeReport({0x7E})}));
    EXPECT_EQ(unit->receivedSizes(), (std::vector<size_t>{64, 64, 64}));
}

TEST_F(USBChannelTest, PayloadsAreSentAsFullReports)
{
    sim::ExpectedViolations arbitraryPayloads; // the channel carries any bytes; the unit refuses them
    struct Case
    {
        size_t length;
        size_t carried;
    };
    // The lengths lie on both sides of the 64-byte report. Shorter payloads are filled up with
    // zeros; longer ones are cut, so 65 and 200 bytes each give one report with the first 64 bytes
    // and no second report.
    const Case cases[] = {{1, 1}, {3, 3}, {63, 63}, {64, 64}, {65, 64}, {200, 64}};
    auto unit = plug(3, "ARVO0001");
    USBChannel channel(describe("ARVO0001"));
    for (const auto& c : cases)
    {
        // Drops the opening probe in the first round and the previous case's report in later ones,
        // so that exactly one report is expected below.
        unit->clearRecords();
        // The first 64 values run from 0x40 to 0x7F, so none of them can be mistaken for zero
        // padding. In the 200-byte case the values wrap past 0xFF, but only after the part that is
        // compared.
        std::vector<std::uint8_t> payload(c.length);
        for (size_t i = 0; i < c.length; ++i)
            payload[i] = (std::uint8_t)(0x40 + i);
        ASSERT_TRUE(channel.write(payload.data(), payload.size())) << c.length;

        Report expected(64, 0);
        std::copy(payload.begin(), payload.begin() + (long) c.carried, expected.begin());
        EXPECT_EQ(unit->received(), std::vector<Report>{expected}) << c.length;
        EXPECT_EQ(unit->receivedSizes(), std::vector<size_t>{64}) << c.length;
    }
}

TEST_F(USBChannelTest, FailedWriteSetsTheErrorFlagForGood)
{
    auto unit = plug(3, "ARVO0001");
    USBChannel channel(describe("ARVO0001"));
    ASSERT_FALSE(channel.isDisconnected());

    // The fault is set after the channel has opened. A unit that is busy from the start would fail
    // the opening probe, and the write would not be what raises the flag.
    sim::FaultProfile busy;
    busy.busy = true;
    unit->setFaults(busy);
    EXPECT_FALSE(writeReport(channel, {4, 1}));
    EXPECT_TRUE(channel.isDisconnected());
    EXPECT_EQ(channel.getLastError(), "Device or resource busy");

    // The flag stays: nothing reaches the unit even when it would take reports again.
    unit->setFaults({});
    unit->clearRecords();
    EXPECT_FALSE(writeReport(channel, {4, 1}));
    EXPECT_TRUE(unit->received().empty());
    // A reply is ready, so a read that still asked the unit would return it. The result 0 with one
    // reply still pending shows that the flag stops the read first.
    unit->reply(makeReport({8, 2, 5, 0}));
    std::uint8_t buffer[64];
    EXPECT_EQ(channel.read(buffer, sizeof(buffer), 1000), 0);
    EXPECT_EQ(unit->pendingReplyCount(), 1);
}

TEST_F(USBChannelTest, GarbageShortAndEmptyReadsLeaveTheChannelWorking)
{
    sim::FaultProfile faults;
    // Replies are numbered from 0: reply 0 is garbled, 1 is cut to 3 bytes, 2 to none, and 3 is
    // dropped. Of the six replies requested below, only 4 and 5 arrive whole.
    faults.garbleReplies = {0};
    faults.truncateReplies = {{1, 3}, {2, 0}};
    faults.dropReplies = {3};
    auto unit = plug(3, "ARVO0001", faults);
    USBChannel channel(describe("ARVO0001"));
    const auto answer = sim::SimulatedUnit::identificationAnswer(unit->description());
    // All requests go out before the first read, so the replies wait in order and the reads below
    // must follow that order.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(writeReport(channel, {4, 1}));

    const auto garbled = readReport(channel);
    EXPECT_EQ(garbled.size(), 64u);
    EXPECT_NE(garbled, answer);
    EXPECT_EQ(readReport(channel), Report(answer.begin(), answer.begin() + 3));
    EXPECT_EQ(readReport(channel, 0), Report());             // the empty report
    // This takes reply 4 with room for one byte. The other 63 bytes are lost with it: the next
    // read starts at the beginning of reply 5, not in the middle of this one.
    EXPECT_EQ(readReport(channel, 1, 1), Report{answer[0]}); // a buffer smaller than the report
    EXPECT_EQ(readReport(channel, 2000, 64), answer);
    EXPECT_EQ(readReport(channel, 20), Report()); // the dropped one never comes
    std::uint8_t none[1];
    // A null buffer or a size of 0 gives 0 and is not an error, so the channel still writes
    // afterwards.
    EXPECT_EQ(channel.read(nullptr, 64, 10), 0);
    EXPECT_EQ(channel.read(none, 0, 10), 0);
    EXPECT_FALSE(channel.isDisconnected());
    EXPECT_TRUE(writeReport(channel, {0x7E}));
}

TEST_F(USBChannelTest, UnitVanishingMidReadSetsTheErrorFlag)
{
    auto unit = plug(3, "ARVO0001");
    USBChannel channel(describe("ARVO0001"));
    int result = 0;
    // The read blocks for up to 60 seconds, so it needs its own thread while this one pulls out
    // the unit.
    std::thread reader(
        [&]
        {
            std::uint8_t buffer[64];
            result = channel.read(buffer, sizeof(buffer), 60000);
        });
    // Unplugging has to wait until the reader is inside the unit's read. Done earlier, the read
    // could start on a unit already gone, which is a different case.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return unit->waitingReaders() == 1; }));
    sim::UnitBus::instance().unplug(unit);
    // The join also makes it safe to look at result, which the other thread writes without a lock.
    reader.join();

    EXPECT_EQ(result, -1);
    EXPECT_TRUE(channel.isDisconnected());
    EXPECT_EQ(channel.getLastError(), "Device disconnected");
    std::uint8_t buffer[64];
    // The loss is reported as -1 once, to the read that met it; with the flag set, later reads
    // give 0.
    EXPECT_EQ(channel.read(buffer, sizeof(buffer), 10), 0);
    EXPECT_FALSE(writeReport(channel, {4, 1}));
}

TEST_F(USBChannelTest, UnitDisconnectingAfterAReportFailsTheNextWrite)
{
    sim::FaultProfile faults;
    faults.disconnectAfterReceived = 2; // the open probe and one report
    auto unit = plug(3, "ARVO0001", faults);
    USBChannel channel(describe("ARVO0001"));
    EXPECT_TRUE(writeReport(channel, {4, 1}));
    // The unit is already gone here, but the channel learns of it only from its next exchange.
    EXPECT_FALSE(channel.isDisconnected());
    EXPECT_FALSE(writeReport(channel, {4, 1}));
    EXPECT_TRUE(channel.isDisconnected());
}

TEST_F(USBChannelTest, ReconnectionWaitFollowsTheUnitThroughAReboot)
{
    sim::FaultProfile faults;
    faults.rebootDownMs = -1; // back when the test says so
    faults.firmwareAfterReboot = sim::Version{4, 15};
    auto unit = plug(7, "VANTM001", faults);
    USBChannel channel(describe("VANTM001"));
    // Kept as a copy for the comparison after the reboot, when the channel holds a new
    // description.
    const auto pathBefore = channel.getDevice().getDescription().path;

    ASSERT_TRUE(writeReport(channel, {4, 3}));
    EXPECT_TRUE(unit->isRebooting());

    // The wait answers 2 for not back yet and 1 for back. A unit that is away is a state of its
    // own, waiting but not disconnected.
    EXPECT_EQ(channel.waitForReconnection(100), 2);
    EXPECT_TRUE(channel.isWaitingForReconnection());
    EXPECT_FALSE(channel.isDisconnected());
    std::uint8_t buffer[64];
    // A read during the wait gives 0 and leaves the error flag alone; otherwise the reconnection
    // could not be followed by normal traffic.
    EXPECT_EQ(channel.read(buffer, sizeof(buffer), 10), 0);
    EXPECT_EQ(channel.waitForReconnection(100), 2);

    unit->finishReboot();
    EXPECT_EQ(channel.waitForReconnection(100), 1);
    EXPECT_FALSE(channel.isWaitingForReconnection());
    EXPECT_FALSE(channel.isDisconnected());
    EXPECT_EQ(channel.getPath(), "VANTM001");
    // The unit returns under a new path, so the channel has to take over the new listing. getPath
    // stays the same because it gives the serial number.
    EXPECT_NE(channel.getDevice().getDescription().path, pathBefore);

    ASSERT_TRUE(writeReport(channel, {4, 1}));
    const auto answer = readReport(channel);
    ASSERT_EQ(answer.size(), 64u);
    // Bytes 4 and 5 of the answer carry the firmware version, here the 4.15 set to appear after
    // the reboot.
    EXPECT_EQ(answer[4], 4);
    EXPECT_EQ(answer[5], 15);
}

TEST_F(USBChannelTest, TimedRebootIsWaitedOutByRepeatedCalls)
{
    sim::FaultProfile faults;
    faults.rebootDownMs = 300;
    auto unit = plug(4, "VANT0001", faults);
    USBChannel channel(describe("VANT0001"));
    ASSERT_TRUE(writeReport(channel, {4, 3}));

    std::vector<int> results;
    // Each call waits up to 100 ms, so a 300 ms reboot gives a few 2s and then a 1. The exact
    // number depends on timing and is not checked; the limit of 100 calls keeps a unit that never
    // returns from hanging the test.
    for (int i = 0; i < 100 && (results.empty() || results.back() == 2); ++i)
        results.push_back(channel.waitForReconnection(100));
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), 1);
    for (size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_EQ(results[i], 2);
    EXPECT_FALSE(channel.isDisconnected());
    EXPECT_EQ(unit->rebootCount(), 1);
}

TEST_F(USBChannelTest, ReconnectionWaitOnAUnitThatStaysAnswersNotYet)
{
    auto unit = plug(3, "ARVO0001");
    USBChannel channel(describe("ARVO0001"));
    // Also takes the opening probe out of the count, so the 2 below comes from the wait alone.
    unit->clearRecords();
    // The unit never goes away, so the call uses up its 100 ms and answers 2 without entering the
    // waiting state.
    EXPECT_EQ(channel.waitForReconnection(100), 2);
    EXPECT_FALSE(channel.isWaitingForReconnection());
    EXPECT_EQ(unit->probeCount(), 2); // one probe per 50 ms of the wait
    EXPECT_TRUE(writeReport(channel, {4, 1}));
}

TEST_F(USBChannelTest, TrafficIsDumpedWhenTheFeatureIsOn)
{
    testsupport::TempFolder temp;
    const auto dumpFile = temp.file("usb-traffic.txt");
    common::ScopedServiceScope scope;
    auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
    // The limit of 4 applies to each dump: the 3-byte write is logged whole, the 64-byte read only
    // up to buf[3].
    ASSERT_TRUE(checker->loadFromText("<features><feature name=\"CommunicationTrafficLog\" max-log-count=\"4\">" +
                                      dumpFile.getFullPathName() + "</feature></features>"));
    // The checker is registered before the channel is made, as the channel is expected to have its
    // probe right after construction.
    common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                       checker.release(), true);

    plug(3, "ARVO0001");
    USBChannel channel(describe("ARVO0001"));
    ASSERT_NE(channel.getProbe(), nullptr);
    ASSERT_TRUE(writeReport(channel, {4, 1, 0}));
    ASSERT_EQ(readReport(channel).size(), 64u);

    // The write is dumped as the caller passed it, 3 bytes, and not as the padded 64-byte report
    // that goes to the unit.
    EXPECT_EQ(dumpFile.loadFileAsString(), " ================= BEGIN Write DUMP (Zadovo->Calvora)\n"
                                           "3 bytes (3 logged)\n"
                                           "buf[0]: 4\n"
                                           "buf[1]: 1\n"
                                           "buf[2]: 0\n"
                                           " ================= END Write DUMP (Zadovo->Calvora)\n"
                                           " ================= BEGIN Read DUMP (Calvora->Zadovo)\n"
                                           "64 bytes (4 logged)\n"
                                           "buf[0]: 11\n"
                                           "buf[1]: 2\n"
                                           "buf[2]: 1\n"
                                           "buf[3]: 2\n"
                                           " ================= END Read DUMP (Calvora->Zadovo)\n");
}
