/*
 * Runs a command whose work happens on a worker thread and checks that the progress steps made
 * there reach a bar owned by the test's own thread. The command starts its worker in start() and
 * then stays pending through repeated poll() steps, while the worker drives the bar and finally
 * raises an atomic flag. The test pumps messages until the end observer fires, then compares the
 * bar's count, percentage and drawing thread.
 */
#include "model/ASyncCommand.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "model/ProgressProviderRegistration.h"

#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultProgressBarRefreshingService.h"
#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Status = model::Command::Status;

// A drawn bar: counts its steps on the owner thread.
class CountingBar : public common::ProgressBar
{
public:
    std::atomic<int> progressedCount{0};
    std::atomic<bool> offOwnerThread{false};

protected:
    void messageChanged(int, const juce::String&) override {}
    // The thread check comes before the count, so a poll that sees the full count also sees a
    // wrong thread noted by any of those steps.
    void progressed() override
    {
        if (!isOwnerThreadCurrent())
            offOwnerThread = true;
        ++progressedCount;
    }
    void started() override {}
    void shownChanged() override {}
};

// Hands a transfer to a worker thread, as the unit operations do with the unit's
// communication thread, and stays pending until the worker has finished and its progress
// has been drawn.
class TransferCommand : public model::ASyncCommand
{
public:
    explicit TransferCommand(int count) : steps(count) {}
    // Destroying a joinable std::thread terminates the program, and the worker writes to finished,
    // a member of this object. The join covers a command deleted before poll() has joined.
    ~TransferCommand() override
    {
        if (worker.joinable())
            worker.join();
    }

    bool supersedes(const model::Command&) const override { return false; }

    int stepsRun = 0;

protected:
    Status start() override
    {
        bar = &getProgressProvider()->getProgressBar("overall");
        auto* target = bar;
        const int count = steps;
        worker = std::thread(
            [this, target, count]
            {
                target->start(0, count - 1);
                for (int i = 0; i < count; ++i)
                    target->increment();
                // Set after the last increment(), so true means every step was issued, though some
                // may still wait to be drawn. That is why poll() also compares the drawn count.
                finished = true;
            });
        return then([this] { return poll(); });
    }

private:
    Status poll()
    {
        ++stepsRun;
        auto* drawn = dynamic_cast<CountingBar*>(bar);
        if (finished.load() && drawn != nullptr && drawn->progressedCount.load() == steps)
        {
            // After this join the thread is no longer joinable, so the destructor skips its own.
            worker.join();
            return done();
        }
        return then([this] { return poll(); });
    }

    int steps;
    common::ProgressBar* bar = nullptr;
    std::thread worker;
    std::atomic<bool> finished{false};
};

class TestModel : public model::ParameterSetModel
{
};
} // namespace

TEST(RunnerProgressThreads, ProgressPostedFromAnotherThreadReachesTheBarWhileCommandsRun)
{
    common::ScopedServiceScope scope;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);

    TestModel model;
    common::DefaultProgressBarProvider provider;
    auto ownedBar = std::make_unique<CountingBar>();
    auto* bar = ownedBar.get();
    provider.registerProgressBar(std::move(ownedBar), "overall");
    // Declared after model and provider, so it is destroyed before either of them.
    model::ProgressProviderRegistration registration(model, provider);

    model::ModelCommandRunner runner(model);
    runner.enable();
    bool ended = false;
    Status status = Status::notRun;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
        });
    {
        // The inner block ends the transaction before the message pump starts.
        auto transaction = model.beginTransaction();
        transaction->push(std::make_unique<TransferCommand>(500), &end);
    }

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ended; }, 20000));
    EXPECT_EQ(status, Status::done);
    EXPECT_EQ(bar->progressedCount.load(), 500);
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_FALSE(bar->offOwnerThread.load());
    EXPECT_FALSE(service.isCollecting());
}
