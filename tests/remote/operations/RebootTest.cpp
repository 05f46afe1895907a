// The firmware upgrade's pieces beside the queue: the synchronous reboot, on a unit that comes
// back and on one that never answers, the firmware part sent after it, and the reconnecting
// mark, cleared however the command that holds it ends.
#include "UnitProbe.h"

#include "units/TransferFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;

struct ReconnectedCounter : common::Observer<calvora::Calvora::ReconnectedEvent>
{
    void observe(const calvora::Calvora::ReconnectedEvent&) override { ++count; }
    int count = 0;
};

int identifications(const sim::SimulatedUnit& unit)
{
    int count = 0;
    for (const auto& report : unit.receivedMessages())
        if (report.size() > 1 && report[0] == 4 && report[1] == 1)
            ++count;
    return count;
}

juce::MemoryBlock mainPart(int major, int minor)
{
    sim::fixtures::FirmwarePartSpec spec;
    spec.targetCode = 3;
    spec.major = major;
    spec.minor = minor;
    spec.bodySize = 981;
    return blockOf(sim::fixtures::firmwarePart(spec));
}

// A step that waits for something that never comes.
Status waitForever(ProbeCommand& command)
{
    return command.then([&command] { return waitForever(command); });
}

class Reboot : public ::testing::Test
{
protected:
    sim::BusScope bus;
};

// The upgrade's road: the mark taken, the reboot into the loader, a firmware part, and the mark
// released with the command, upon which the unit identifies itself again.
TEST_F(Reboot, AUnitThatRebootsTakesAFirmwarePartAndIdentifiesItselfAfterTheMark)
{
    sim::FaultProfile faults;
    faults.upgradeModeAfterReboot = true;
    faults.rebootDownMs = 200;
    MessageUnit unit("OPSBOOT", faults);
    ASSERT_TRUE(unit.ready());
    ReconnectedCounter reconnected;
    unit.unit->getReconnectedSubject().addObserver(&reconnected);
    auto& bar = unit.unitModel->getDefaultProgressProvider().getProgressBar("overall");
    const auto image = mainPart(4, 20);
    bool rebooted = false, markedDuringReboot = false;
    int identificationsBeforeRelease = -1;
    auto outcome = unit.run(std::make_unique<ProbeCommand>(
                                [&](ProbeCommand& p)
                                {
                                    p.reconnecting = std::make_unique<remote::ReconnectingScope>(*p.getCalvora());
                                    markedDuringReboot = p.getCalvora()->isReconnecting();
                                    auto reboot = p.rebootUnit(10000);
                                    if (reboot->isFailed())
                                        return p.failed("Fail to reboot in upgrade mode: " + reboot->getErrorMessage());
                                    rebooted = true;
                                    return p.sendFirmwarePart(20000, image, &bar)
                                        .then(
                                            [&]
                                            {
                                                identificationsBeforeRelease = identifications(*unit.simulated);
                                                return p.done();
                                            });
                                }),
                            40000);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_TRUE(rebooted);
    EXPECT_TRUE(markedDuringReboot);
    ASSERT_EQ(unit.transfers->firmware().size(), 1u);
    EXPECT_TRUE(unit.transfers->firmware()[0].inUpgradeMode);
    // The command is gone and with it the mark; the unit was asked who it is, then said so.
    EXPECT_FALSE(unit.unit->isReconnecting());
    EXPECT_GT(identifications(*unit.simulated), identificationsBeforeRelease);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reconnected.count >= 1; }));
    EXPECT_EQ(unit.unit->getHardwareDescription().firmwareVersion, common::VersionNumber(4, 20, 0));
}

// The reboot blocks the message thread; when the unit never comes back (or never leaves) it ends
// at the caller's time-out with a failure.
TEST_F(Reboot, AUnitThatNeverAnswersEndsTheRebootAtItsTimeOut)
{
    const struct
    {
        const char* name;
        int stayMs;
        int downMs;
    } cases[] = {{"stays on the bus, silent", 60000, 300}, {"leaves and never returns", 0, -1}};
    int n = 0;
    for (const auto& c : cases)
    {
        sim::FaultProfile faults;
        faults.rebootStayMs = c.stayMs;
        faults.rebootDownMs = c.downMs;
        MessageUnit unit("OPSDEAD" + std::to_string(n++), faults);
        ASSERT_TRUE(unit.ready()) << c.name;
        std::unique_ptr<remote::UnitOperationCommand::RebootCommand> reboot;
        double seconds = 0;
        auto outcome = unit.run(std::make_unique<ProbeCommand>(
            [&](ProbeCommand& p)
            {
                remote::ReconnectingScope mark(*p.getCalvora());
                const auto started = juce::Time::getMillisecondCounterHiRes();
                reboot = p.rebootUnit(1500);
                seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
                return reboot->isFailed() ? p.failed(reboot->getErrorMessage()) : p.done();
            }));
        ASSERT_TRUE(outcome.ended) << c.name;
        EXPECT_EQ(outcome.status, Status::failed) << c.name;
        EXPECT_FALSE(outcome.error.isEmpty()) << c.name;
        EXPECT_GE(seconds, 1.0) << c.name;
        EXPECT_LT(seconds, 4.0) << c.name;
        EXPECT_FALSE(unit.unit->isReconnecting()) << c.name;
        if (c.downMs < 0)
            unit.simulated->finishReboot();
    }
}

// However the holding command ends, the mark goes with it, so a unit never stays silent.
TEST_F(Reboot, TheReconnectingMarkIsClearedHoweverTheCommandEnds)
{
    enum class End
    {
        done,
        failed,
        messageFailed,
        cancelled,
        deletedWhilePending
    };
    const struct
    {
        End end;
        const char* name;
    } cases[] = {{End::done, "done"},
                 {End::failed, "failed"},
                 {End::messageFailed, "message failed"},
                 {End::cancelled, "cancelled"},
                 {End::deletedWhilePending, "deleted while pending"}};
    int n = 0;
    for (const auto& c : cases)
    {
        MessageUnit unit("OPSMARK" + std::to_string(n++));
        ASSERT_TRUE(unit.ready()) << c.name;
        int deletions = 0;
        bool marked = false;
        auto command = std::make_unique<ProbeCommand>(
            [&](ProbeCommand& p)
            {
                p.reconnecting = std::make_unique<remote::ReconnectingScope>(*p.getCalvora());
                marked = p.getCalvora()->isReconnecting();
                switch (c.end)
                {
                    case End::done:
                        return p.done();
                    case End::failed:
                        return p.failed("the unit went away");
                    case End::messageFailed:
                        // No such bank: the read-back fails at its time-out.
                        return p.sendUploadAudioData(500, 1, 9).then([&p](const auto&) { return p.done(); });
                    case End::cancelled:
                        p.setStatus(Status::cancelled);
                        return Status::cancelled;
                    case End::deletedWhilePending:
                        return waitForever(p);
                }
                return p.done();
            },
            unit.unit.get(), &deletions);
        if (c.end == End::deletedWhilePending)
        {
            unit.unitModel->beginTransaction()->push(std::move(command));
            ASSERT_TRUE(testsupport::pumpUntil([&] { return marked; })) << c.name;
            testsupport::pumpFor(100);
            EXPECT_TRUE(unit.unit->isReconnecting()) << c.name;
            EXPECT_EQ(deletions, 0) << c.name;
            unit.runner.reset();
            unit.unitModel.reset();
        }
        else
        {
            auto outcome = unit.run(std::move(command));
            ASSERT_TRUE(outcome.ended) << c.name;
        }
        EXPECT_TRUE(marked) << c.name;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return deletions == 1; }, 5000)) << c.name;
        EXPECT_FALSE(unit.unit->isReconnecting()) << c.name;
    }
}
} // namespace
