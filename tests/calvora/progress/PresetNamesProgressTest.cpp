// Progress of a preset-name listing, advanced on the unit's loop thread, drawn by a bar that
// the model's command runner refreshes between its steps.
#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultProgressBarRefreshingService.h"
#include "common/ServiceRegistry.h"
#include "model/ASyncCommand.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "model/ProgressProviderRegistration.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Status = model::Command::Status;
using calvora::MessageEvent;
using calvora::protocol::OutgoingMessage;
using calvora::protocol::PresetNamesQuery;

// A drawn bar: counts what reaches it, and whether it came while the runner was collecting
// updates (inside a slice, when the message queue does not run).
class DrawnBar : public common::ProgressBar
{
public:
    explicit DrawnBar(common::DefaultProgressBarRefreshingService& refreshing) : service(refreshing) {}

    int startedCount = 0;
    int progressedCount = 0;
    int outsideSlices = 0;
    bool offOwnerThread = false;

protected:
    void messageChanged(int, const juce::String&) override {}
    void started() override
    {
        ++startedCount;
        note();
    }
    void progressed() override
    {
        ++progressedCount;
        note();
    }
    void shownChanged() override {}

private:
    void note()
    {
        offOwnerThread = offOwnerThread || !isOwnerThreadCurrent();
        if (!service.isCollecting())
            ++outsideSlices;
    }

    common::DefaultProgressBarRefreshingService& service;
};

// Lists the unit's preset names with the "overall" bar, as the session initialisation does:
// the query is queued on the unit and the command goes on when it has ended.
class ListPresetNames : public model::ASyncCommand
{
public:
    explicit ListPresetNames(calvora::Calvora& target) : unit(target) {}

    bool supersedes(const model::Command&) const override { return false; }

    int progressedAtFirstStepAfterStart = -1;
    int entries = 0;

protected:
    Status start() override
    {
        bar = &getProgressProvider()->getProgressBar("overall");
        auto query = std::make_unique<PresetNamesQuery>(bar);
        query->addObserver(&ended);
        const int last = unit.getHardwareDescription().starPresetPosition;
        unit.enqueue(30000, std::move(query));

        // Stay in this step until the loop thread has advanced the bar to its end, so that
        // every update it posted was posted during this slice.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (bar->getCurrentStep() < last && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        return then([this] { return afterStart(); });
    }

private:
    Status afterStart()
    {
        progressedAtFirstStepAfterStart = dynamic_cast<DrawnBar&>(*bar).progressedCount;
        return then([this] { return poll(); });
    }

    Status poll()
    {
        if (!finished)
            return then([this] { return poll(); });
        return failedText.isEmpty() ? done() : failed(failedText);
    }

    calvora::Calvora& unit;
    common::ProgressBar* bar = nullptr;
    bool finished = false;
    juce::String failedText;
    common::ObserverFunction<MessageEvent<OutgoingMessage>> ended{
        [this](const MessageEvent<OutgoingMessage>& e)
        {
            finished = true;
            auto* query = dynamic_cast<PresetNamesQuery*>(e.message);
            if (query != nullptr && query->getResult() != nullptr)
                entries = (int) query->getResult()->size();
            else
                failedText = e.message->getErrorMessage().isEmpty() ? "no result" : e.message->getErrorMessage();
        }};
};

class TestModel : public model::ParameterSetModel
{
};
} // namespace

TEST(PresetNamesProgress, UpdatesFromTheLoopThreadReachTheBarBetweenRunnerSteps)
{
    calvora::initializeModule();
    common::ScopedServiceScope scope;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);

    sim::BusScope bus;
    auto description = sim::UnitDescription::forType(3, "PROGRES1");
    description.firmware = {4, 13};
    auto simulated = sim::UnitBus::instance().plug(description);
    ASSERT_NE(simulated, nullptr);
    auto content = sim::UnitContent::create(description);
    content->install(*simulated);
    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == "PROGRES1")
            device = d;
    calvora::ASyncCalvora unit(std::make_unique<usb::USBChannel>(device),
                               calvora::async::MessageManagerNotifierBuilder());
    ASSERT_TRUE(unit.isRunning());

    TestModel model;
    common::DefaultProgressBarProvider provider;
    auto ownedBar = std::make_unique<DrawnBar>(service);
    auto* bar = ownedBar.get();
    provider.registerProgressBar(std::move(ownedBar), "overall");
    model::ProgressProviderRegistration registration(model, provider);
    model::ModelCommandRunner runner(model);
    runner.enable();

    bool ended = false;
    Status status = Status::notRun;
    ListPresetNames* command = nullptr;
    int entries = 0, progressedAtFirstStep = -1;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
            entries = command->entries;
            progressedAtFirstStep = command->progressedAtFirstStepAfterStart;
        });
    {
        auto owned = std::make_unique<ListPresetNames>(unit);
        command = owned.get();
        auto transaction = model.beginTransaction();
        transaction->push(std::move(owned), &end);
    }

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ended; }, 20000));
    EXPECT_EQ(status, Status::done);
    EXPECT_EQ(entries, 129);
    // Started at the first answer, advanced by the 128 others: all of it drawn by the runner
    // between the command's steps, none through the message queue.
    EXPECT_EQ(progressedAtFirstStep, 128);
    EXPECT_EQ(bar->startedCount, 1);
    EXPECT_EQ(bar->progressedCount, 128);
    EXPECT_EQ(bar->outsideSlices, 0);
    EXPECT_FALSE(bar->offOwnerThread);
    EXPECT_EQ(bar->getLast(), 128);
    EXPECT_FALSE(service.isCollecting());
}
