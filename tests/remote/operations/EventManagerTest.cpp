// The unit model's command runner: what the unit's loop queued for the message thread during a
// command step reaches its observers before the next step, not only when the slice ends.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/EventManager.h"

#include "calvora/async/MessageManagerNotifier.h"
#include "calvora/protocol/IncomingMessage.h"
#include "units/Report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace operationstest;

// The program's notifier, counting the unsolicited reports the unit's loop hands it.
class CountingNotifier : public calvora::async::MessageManagerNotifier
{
public:
    CountingNotifier(calvora::Calvora& unit, std::atomic<int>& counter) : MessageManagerNotifier(unit), queued(counter)
    {
    }
    void notifyIncomingMessage(std::unique_ptr<calvora::protocol::IncomingMessage> message) override
    {
        MessageManagerNotifier::notifyIncomingMessage(std::move(message));
        ++queued;
    }

private:
    std::atomic<int>& queued;
};

class CountingNotifierBuilder : public calvora::async::NotifierBuilder
{
public:
    explicit CountingNotifierBuilder(std::atomic<int>& counter) : queued(counter) {}
    std::unique_ptr<calvora::async::Notifier> build(calvora::Calvora& unit) const override
    {
        return std::make_unique<CountingNotifier>(unit, queued);
    }

private:
    std::atomic<int>& queued;
};

// Step 1 has the unit report a knob turned on its front panel and returns once the unit's
// loop has queued that report for the message thread; step 2 records whether the report's
// observer has heard it by then.
class KnobTurnedDuringStep : public model::Command
{
public:
    struct Record
    {
        int steps = 0;
        bool queuedInStepOne = false;
        bool heardBeforeStepTwo = false;
    };

    KnobTurnedDuringStep(sim::SimulatedUnit& unit, std::atomic<int>& queued, const int& heard, Record& record)
        : unit(unit), queued(queued), heard(heard), record(record)
    {
    }

    Status execute(model::Model*, common::ProgressBarProvider*) override
    {
        if (++record.steps == 1)
        {
            unit.reply(sim::makeReport({1, 2, 7}));
            // The loop reads the unit every millisecond; a bounded wait for it on this thread.
            const auto deadline = juce::Time::getMillisecondCounter() + 5000;
            while (queued.load() == 0 && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::yield();
            record.queuedInStepOne = queued.load() > 0;
            return pending();
        }
        record.heardBeforeStepTwo = heard > 0;
        return done();
    }
    bool supersedes(const model::Command&) const override { return false; }

private:
    sim::SimulatedUnit& unit;
    std::atomic<int>& queued;
    const int& heard;
    Record& record;
};

TEST(EventManager, DeliversTheUnitsQueuedEventsAfterEveryStep)
{
    // The plain runner is the control: without the step listener the report waits for the
    // message loop, after the slice.
    for (const bool withEventManager : {true, false})
    {
        SCOPED_TRACE(withEventManager ? "event manager" : "plain runner");
        calvoramodel::initializeModule();
        const std::string serial = withEventManager ? "EVM00001" : "EVM00002";
        auto description = sim::UnitDescription::forType(3, serial);
        description.firmware = {4, 13};
        sim::BusScope bus;
        auto simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        auto content = sim::UnitContent::create(description);
        content->install(*simulated);

        std::atomic<int> queued{0};
        auto unit =
            std::make_unique<calvora::ASyncCalvora>(sim::openBusChannel(serial), CountingNotifierBuilder(queued));
        ASSERT_TRUE(unit->isRunning());
        int heard = 0;
        common::ObserverFunction<calvora::MessageEvent<calvora::protocol::IncomingMessage>> knob([&heard](const auto&)
                                                                                                 { ++heard; });
        unit->getIncomingMessageSubject().addObserver(&knob);

        calvoramodel::Model unitModel(*unit, 0);
        std::unique_ptr<model::ModelCommandRunner> runner;
        if (withEventManager)
            runner = std::make_unique<remote::EventManager>(unitModel);
        else
            runner = std::make_unique<model::ModelCommandRunner>(unitModel);
        runner->enable();

        KnobTurnedDuringStep::Record record;
        unitModel.beginTransaction()->push(std::make_unique<KnobTurnedDuringStep>(*simulated, queued, heard, record));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !unitModel.hasQueuedCommands(); }));
        EXPECT_EQ(record.steps, 2);
        EXPECT_TRUE(record.queuedInStepOne);
        EXPECT_EQ(record.heardBeforeStepTwo, withEventManager);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return heard == 1; }));
        unit->getIncomingMessageSubject().removeObserver(&knob);
    }
}

TEST(EventManager, StartsNothingUntilEnabled)
{
    calvoramodel::initializeModule();
    auto description = sim::UnitDescription::forType(3, "EVM00003");
    description.firmware = {4, 13};
    sim::BusScope bus;
    auto simulated = sim::UnitBus::instance().plug(description);
    ASSERT_NE(simulated, nullptr);
    sim::UnitContent::create(description)->install(*simulated);
    auto unit = sim::connectToBusUnit("EVM00003");
    ASSERT_TRUE(unit->isRunning());
    calvoramodel::Model unitModel(*unit, 0);
    remote::EventManager runner(unitModel);
    EXPECT_FALSE(runner.isEnabled());

    auto gate = std::make_shared<GatedCommand::Gate>();
    gate->open = true;
    CommandLog log;
    unitModel.beginTransaction()->push(std::make_unique<GatedCommand>(gate, log));
    testsupport::pumpFor(30);
    EXPECT_EQ(log.steps, 0);
    EXPECT_FALSE(runner.isTimerRunning());

    runner.enable();
    unitModel.beginTransaction()->push(std::make_unique<GatedCommand>(gate, log));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.deleted == 2; }));
    EXPECT_EQ(log.steps, 2);
}
} // namespace
