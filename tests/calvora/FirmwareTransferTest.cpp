// Sending one firmware part, stepped by hand against a scripted channel: the reports, the
// pacing, the acceptance, the restart and the check after a silent restart.
#include "support/FakeUnit.h"
#include "support/LogCapture.h"
#include "support/StepRunner.h"

#include "calvora/protocol/UpdateFirmwareCommand.h"
#include "common/ProgressBar.h"
#include "units/TransferFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeChannel;
using calvoratest::FakeUnit;
using calvoratest::report;

// A step that returns pending asks to be called again, while done and failed end the command.
constexpr int done = OutgoingMessage::done;
constexpr int failed = OutgoingMessage::failed;
constexpr int pending = OutgoingMessage::pending;

// Builds an image of total bytes: 19 leading bytes that the header report carries, then a body of
// total - 19, so the default 1000 gives a body of 981. Keep total at 19 or more, because the
// unsigned subtraction would wrap round to a huge body size.
juce::MemoryBlock partImage(int major, int minor, std::size_t total = 1000)
{
    sim::fixtures::FirmwarePartSpec spec;
    spec.major = major;
    spec.minor = minor;
    spec.bodySize = total - 19;
    const auto bytes = sim::fixtures::firmwarePart(spec);
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// Plays a unit in upgrade mode: [4, 0x70] for the header and each data report, [4, 5] after the
// end report.
FakeChannel::Responder upgradingUnit()
{
    return [](FakeChannel& channel, const Bytes& written)
    {
        // Reading written[0] of an empty message would be undefined behaviour.
        if (written.empty())
            return;
        if (written[0] == 'n' || written[0] == 'o')
            channel.push(report({4, 0x70}));
        else if (written[0] == 'p')
            channel.push(report({4, 5}));
    };
}

// Of the 1000 bytes, 19 travel in the header report and 981 are left over: 16 full data reports of
// 60 take 960 and a 17th takes the last 21.
TEST(UpdateFirmware, AThousandByteImageGoesOutInSeventeenDataReports)
{
    const auto image = partImage(4, 20);
    const auto* bytes = static_cast<const std::uint8_t*>(image.getData());
    FakeUnit unit;
    unit.channel.setResponder(upgradingUnit());
    common::ProgressBar bar;
    UpdateFirmwareCommand command(image, &bar);
    ASSERT_EQ(calvoratest::runSteps(command, unit), done) << command.getErrorMessage();

    const auto written = unit.channel.writtenMessages();
    ASSERT_EQ(written.size(), 1u + 17u + 1u);
    // 0x03, 0xE8 is 1000, the image size with its high byte first. This report is not padded to 61
    // bytes as the others are: 9 + 19 makes 28.
    Bytes header{'n', 0, 4, 0, 0, 0x03, 0xE8, 0, 0};
    header.insert(header.end(), bytes, bytes + 19);
    EXPECT_EQ(written[0], header);
    std::size_t offset = 19;
    for (int i = 0; i < 17; ++i)
    {
        // The last 21 bytes start at offset 19 + 16 * 60 = 979. The 39 bytes behind them stay
        // zero, since a data report keeps its full length.
        const std::size_t count = i < 16 ? 60 : 21;
        Bytes data(61, 0);
        data[0] = 'o';
        std::copy(bytes + offset, bytes + offset + count, data.begin() + 1);
        ASSERT_EQ(written[1 + (size_t) i], data) << "data report " << i;
        offset += count;
    }
    Bytes end(61, 0);
    end[0] = 'p';
    EXPECT_EQ(written.back(), end);
    // The bar runs over the data reports, 0 to 16, and ends one past its last value once all 17
    // are out.
    EXPECT_EQ(bar.getFirst(), 0);
    EXPECT_EQ(bar.getLast(), 16);
    EXPECT_EQ(bar.getCurrentStep(), 17);
    EXPECT_FALSE(command.droppedOffSilently());
    // The loop was paused while the unit restarted, and let go again.
    ASSERT_FALSE(unit.pausedChanges.empty());
    EXPECT_TRUE(unit.pausedChanges.front());
    EXPECT_FALSE(unit.pausedChanges.back());
}

TEST(UpdateFirmware, TheEndReportFollowsTheLastDataReportWithoutWaiting)
{
    FakeUnit unit;
    UpdateFirmwareCommand command(partImage(4, 20, 19 + 60));
    EXPECT_EQ(command.step(unit, 0), pending); // header
    // This answers the header and is the sole report the command gets. The 60 body bytes fit one
    // data report, and the end report has to follow although that data report is never
    // acknowledged.
    unit.channel.push(report({4, 0x70}));
    for (int i = 0; i < 5; ++i)
        command.step(unit, 0);
    const auto written = unit.channel.writtenMessages();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1][0], 'o');
    EXPECT_EQ(written[2][0], 'p');
    EXPECT_EQ(command.getState(), UpdateFirmwareCommand::waitingAcceptance);
}

TEST(UpdateFirmware, StatusReportsDuringTheTransfer)
{
    FakeUnit unit;
    // Two data reports of 60 bytes. The answers are all queued up front: the first [4, 0x70]
    // releases the first data report, the second releases the last one.
    UpdateFirmwareCommand command(partImage(4, 20, 19 + 120));
    command.step(unit, 0);
    unit.channel.push(report({8, 1, 4, 4})); // acknowledged and ignored
    unit.channel.push(report({4, 0x70}));
    unit.channel.push(report({8, 2, 5, 5})); // not ours: handed to the unit's dispatcher
    unit.channel.push(report({4, 0x70}));
    unit.channel.push(report({4, 0x70})); // the last data report's late acknowledgement
    unit.channel.push(report({4, 5}));
    EXPECT_EQ(calvoratest::runSteps(command, unit), done) << command.getErrorMessage();
    ASSERT_EQ(unit.dispatched.size(), 1u);
    // The second byte tells the two [8, ...] reports apart: 2 is the one that reaches the
    // dispatcher.
    EXPECT_EQ(unit.dispatched[0][1], 2);
    // Six reports were queued, so one of them goes without an acknowledgement.
    EXPECT_EQ(unit.channel.acknowledgementCount(), 5);
}

TEST(UpdateFirmware, FailuresOfHeaderAndRestart)
{
    {
        FakeUnit unit;
        unit.channel.setWriteFails(true);
        UpdateFirmwareCommand command(partImage(4, 20));
        EXPECT_EQ(command.step(unit, 0), failed);
        EXPECT_EQ(command.getErrorMessage(), "Fail to send firmware header");
    }
    {
        FakeUnit unit;
        unit.channel.setResponder(upgradingUnit());
        // One result is used up per wait. Neither 2 ends the waiting, the 0 does, which makes
        // three waits before the command fails.
        unit.channel.setReconnectionResults({2, 2, 0});
        UpdateFirmwareCommand command(partImage(4, 20));
        EXPECT_EQ(calvoratest::runSteps(command, unit), failed);
        EXPECT_EQ(command.getErrorMessage(), "Calvora reboot failed");
        EXPECT_EQ(unit.channel.reconnectionWaitCount(), 3);
        // The pause taken for the restart must be released on failure too, or the unit's loop
        // would stay stopped.
        EXPECT_FALSE(unit.isPaused());
    }
    {
        FakeUnit unit;
        // One byte short of the 19 that the header report needs, so the image is refused before
        // anything is written.
        UpdateFirmwareCommand command(juce::MemoryBlock(18, true));
        EXPECT_EQ(command.step(unit, 0), failed);
        EXPECT_EQ(command.getErrorMessage(), "Invalid firmware image size: 18");
        EXPECT_TRUE(unit.channel.written().empty());
    }
}

// A unit that leaves without [4, 5]: waited for, then asked for its version.
TEST(UpdateFirmware, ASilentRestartIsCheckedByTheVersionTheUnitReports)
{
    // The image is version 4.20, so a unit that reports minor 20 has taken the update and one that
    // still reports 12 has not.
    const struct
    {
        int reportedMinor;
        int expected;
        const char* error;
    } cases[] = {{20, done, ""}, {12, failed, "Firmware update not applied: the unit reports 4.12.0, expect: 4.20.0"}};
    for (const auto& c : cases)
    {
        FakeUnit unit;
        // The header and data reports are answered as usual, but the end report cuts the
        // connection. The last branch serves the version question that comes after the restart.
        unit.channel.setResponder(
            [&](FakeChannel& channel, const Bytes& written)
            {
                if (written[0] == 'n' || written[0] == 'o')
                    channel.push(report({4, 0x70}));
                else if (written[0] == 'p')
                    channel.setDisconnected(true); // gone without a word
                else if (written[0] == 4 && written[1] == 1)
                    channel.push(calvoratest::identificationAnswer(3, 0, 4, c.reportedMinor));
            });
        unit.channel.setReconnectionResults({2});
        testsupport::LogCapture log;
        UpdateFirmwareCommand command(partImage(4, 20));
        int result = pending;
        // Stops as soon as the command waits for the restart, so that the test can bring the
        // channel back itself. The limit of 200 steps keeps a command that never gets there from
        // hanging the test.
        for (int i = 0; i < 200 && result == pending && command.getState() != UpdateFirmwareCommand::waitingRestart;
             ++i)
            result = command.step(unit, 0);
        ASSERT_EQ(result, pending);
        EXPECT_TRUE(command.droppedOffSilently());
        unit.channel.setDisconnected(false); // back on the bus
        EXPECT_EQ(calvoratest::runSteps(command, unit), c.expected);
        EXPECT_EQ(command.getErrorMessage(), c.error);
        // The missing acceptance is logged in both cases, even when the version check then ends in
        // done.
        EXPECT_TRUE(log.text().contains("Fail to receive update ok"));
    }
}
} // namespace
