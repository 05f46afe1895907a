/*
 * Drives progress bars from worker threads and checks that their reactions run on the owner
 * thread, which here is the test's own. Updates travel either through the message queue, which the
 * tests pump, or through a collecting service, which holds them until refresh is called.
 * CountingBar notes its reactions in a Counters object. driveFromWorker joins its thread before
 * returning, so all updates of a run are posted before the test pumps or refreshes.
 */
#include "common/DefaultProgressBarRefreshingService.h"
#include "common/ProgressBar.h"
#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Counts its reactions in counters that outlive it, and notes any reaction that ran off
// the owner thread.
struct Counters
{
    std::atomic<int> started{0}, progressed{0}, messages{0};
    std::atomic<bool> offOwnerThread{false};
    juce::String lastMessage; // written by reactions only, which run on the owner thread
};

// Turns each reaction into a count the tests can compare. It keeps a reference to the counters, so
// they have to be declared before the bar.
class CountingBar : public common::ProgressBar
{
public:
    explicit CountingBar(Counters& c) : counters(c) {}

protected:
    void messageChanged(int, const juce::String& text) override
    {
        check();
        counters.lastMessage = text;
        ++counters.messages;
    }
    void progressed() override
    {
        check();
        ++counters.progressed;
    }
    void started() override
    {
        check();
        ++counters.started;
    }
    void shownChanged() override {}

private:
    void check()
    {
        // The flag is set and not cleared again, so a single reaction on a wrong thread is enough
        // to fail a test.
        if (!isOwnerThreadCurrent())
            counters.offOwnerThread = true;
    }
    Counters& counters;
};

// Drives a bar the way a unit operation does from its communication thread.
void driveFromWorker(common::ProgressBar& bar, int steps)
{
    std::thread worker(
        [&bar, steps]
        {
            // With 20 steps the range is 0 to 19, while increment is called 20 times; the first
            // test expects 20 reactions and 100 percent.
            bar.start(0, steps - 1, "Transfer");
            for (int i = 0; i < steps; ++i)
                bar.increment();
            bar.setMessage("Done");
        });
    // The owner thread is blocked here and cannot work through its message queue, so the queued
    // updates are still waiting when this returns.
    worker.join();
}
} // namespace

TEST(ProgressBarThreads, UpdatesFromAnotherThreadReachTheOwnerThroughTheMessageQueue)
{
    Counters counters;
    CountingBar bar(counters);
    driveFromWorker(bar, 20);

    // The message is the last update posted, so once it has arrived the start and the steps before
    // it have been handled too.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return counters.messages.load() == 1; }));
    EXPECT_EQ(counters.started.load(), 1);
    EXPECT_EQ(counters.progressed.load(), 20);
    EXPECT_EQ(counters.lastMessage, "Done");
    EXPECT_EQ(bar.getPercent(), 100);
    EXPECT_FALSE(counters.offOwnerThread.load());
}

TEST(ProgressBarThreads, UpdatesForADestroyedBarAreDropped)
{
    Counters counters;
    {
        CountingBar bar(counters);
        // Nothing pumps the queue before the block ends, so the bar is destroyed with its updates
        // still waiting.
        driveFromWorker(bar, 5);
    }
    // Everything was queued before the bar went away; a later message shows that the queue
    // has been worked through.
    std::atomic<bool> drained{false};
    juce::MessageManager::callAsync([&drained] { drained = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return drained.load(); }));
    EXPECT_EQ(counters.started.load(), 0);
    EXPECT_EQ(counters.progressed.load(), 0);
    EXPECT_EQ(counters.messages.load(), 0);
}

TEST(ProgressBarThreads, ACollectingServiceHoldsUpdatesUntilRefreshed)
{
    common::ScopedServiceScope scope;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);

    Counters counters;
    CountingBar bar(counters);
    service.setCollecting(true);
    driveFromWorker(bar, 3);
    EXPECT_EQ(service.getNumPending(), 5u); // start, three steps, message
    EXPECT_EQ(counters.progressed.load(), 0);

    // Runs the held updates right here on the owner thread, so the counts can be checked without
    // pumping messages.
    EXPECT_TRUE(service.refresh());
    EXPECT_EQ(counters.started.load(), 1);
    EXPECT_EQ(counters.progressed.load(), 3);
    EXPECT_EQ(counters.lastMessage, "Done");
    EXPECT_FALSE(counters.offOwnerThread.load());
    service.setCollecting(false);
}

TEST(ProgressBarThreads, AServiceThatIsNotCollectingLeavesUpdatesToTheMessageQueue)
{
    common::ScopedServiceScope scope;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);

    Counters counters;
    CountingBar bar(counters);
    driveFromWorker(bar, 4);
    // The service is registered but was not told to collect, so it holds nothing and the updates
    // arrive by pumping.
    EXPECT_EQ(service.getNumPending(), 0u);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return counters.messages.load() == 1; }));
    EXPECT_EQ(counters.progressed.load(), 4);
}

TEST(ProgressBarThreads, WorkerPostsWhileTheOwnerRefreshes)
{
    // Used directly and not registered: the worker posts to the service itself, with a callback
    // that counts, while this thread refreshes.
    common::DefaultProgressBarRefreshingService service;
    Counters counters;
    CountingBar bar(counters);
    service.setCollecting(true);

    constexpr int steps = 200;
    std::atomic<bool> finished{false};
    std::thread worker(
        [&]
        {
            for (int i = 0; i < steps; ++i)
                service.post(bar.getWeakReference(), [&counters] { ++counters.progressed; });
            finished = true;
        });
    while (!finished.load())
        service.refresh();
    worker.join();
    // Picks up what was posted after the loop's last refresh. If the 200th post and the finished
    // flag both come just after a refresh, the loop ends with that post still pending. After the
    // join no further post can arrive.
    service.refresh();
    EXPECT_EQ(counters.progressed.load(), steps);
}
