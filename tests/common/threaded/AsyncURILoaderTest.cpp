/*
 * Runs a DefaultAsyncURILoader against a local HTTP server, temporary files and two kinds of
 * handlers made for these tests. A call to load queues a URI with its observer, a worker begun by
 * start takes the requests in turn, and each result is posted to the message thread, where
 * observers hear it while the test pumps messages. A closed gate on the server holds a response
 * back, so a test can act while a load is known to be in progress. The lifetime tests at the end
 * stop or destroy the loader at awkward moments and check which results still arrive.
 */
#include "common/CommonModule.h"
#include "common/DefaultAsyncURILoader.h"
#include "common/URIHandlerFactory.h"
#include "httpserver/HttpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using common::AsyncURILoaderEvent;
using common::DefaultAsyncURILoader;
using common::URIInfo;
using common::URILoadedEvent;

namespace
{
// A scheme whose loads throw, as a handler hit by an allocation failure or a framework
// exception would.
class ThrowingHandler : public common::URIHandler
{
public:
    // The text of the exception must reach the observer: the loader puts its own prefix before it
    // and delivers the whole as the error of a failed load.
    bool open(const URIInfo&) override { throw std::runtime_error("handler blew up"); }
    const juce::MemoryBlock& getData() const override { return data; }
    juce::String getScheme() const override { return "throwing"; }

private:
    juce::MemoryBlock data;
};

// A scheme whose load stops the loader it runs on, from the loader's own worker, then holds the
// worker until the test is about to destroy the loader.
class StoppingHandler : public common::URIHandler
{
public:
    // The three members are static because handlers are registered by type, which leaves the test
    // no instance to talk to. They are atomic because the test and the worker use them from
    // different threads. They keep their values from one test to the next, so each test must set
    // all three before it starts its loader.
    static inline std::atomic<DefaultAsyncURILoader*> loader{nullptr};
    static inline std::atomic<bool> stopped{false};
    static inline std::atomic<bool> release{false};

    bool open(const URIInfo&) override
    {
        // This runs on the worker, which can't wait for its own end, so stop has to return here
        // without joining.
        loader.load()->stop();
        // Set only after stop has returned, so a test that sees it knows that the stop has been
        // requested and that the worker is still inside this load.
        stopped = true;
        while (!release)
            std::this_thread::yield();
        // A worker nobody joins would now run on into the loader being destroyed; give it the
        // chance to, so that the sanitizers see it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The load still succeeds after the stop, and these 7 bytes are what its observer should
        // receive.
        data.append("stopped", 7);
        return true;
    }
    const juce::MemoryBlock& getData() const override { return data; }
    juce::String getScheme() const override { return "stopping"; }

private:
    juce::MemoryBlock data;
};

// Throws an int, which a catch of std::exception doesn't match. The loader needs a catch for
// everything else too, or the exception would leave the worker thread and end the program.
class ThrowingOtherHandler : public ThrowingHandler
{
public:
    bool open(const URIInfo&) override { throw 42; }
    juce::String getScheme() const override { return "throwingother"; }
};

// Records every event it hears (on the message thread).
class Recorder : public common::Observer<URILoadedEvent>
{
public:
    void observe(const URILoadedEvent& event) override { events.push_back(event); }
    std::vector<URILoadedEvent> events;
};

// Keeps the loader's own events, which report a request being queued or delivered together with
// the number still pending. The queued events come during the call to load itself, so they can be
// checked without pumping messages.
class LoaderEvents : public common::Observer<AsyncURILoaderEvent>
{
public:
    void observe(const AsyncURILoaderEvent& event) override { events.push_back(event); }
    int count(int type) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.type == type ? 1 : 0;
        return n;
    }
    std::vector<AsyncURILoaderEvent> events;
};

// Takes the length from the block, since its bytes carry no terminating zero.
std::string textOf(const juce::MemoryBlock& block)
{
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// Gives each test a running server and a loader that is not yet started. Tests that need a fixed
// queue call load first and start afterwards; the others start the loader at once.
class AsyncURILoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        common::initializeModule();
        // The schemes are registered with a shared factory and this runs before each test, so
        // registering the same scheme again has to be accepted.
        common::URIHandlerFactory::getInstance().registerType<ThrowingHandler>("throwing");
        common::URIHandlerFactory::getInstance().registerType<ThrowingOtherHandler>("throwingother");
        ASSERT_TRUE(server.start());
        loader.getSubject().addObserver(&loaderEvents);
    }

    URIInfo uriFor(const std::string& path) const { return URIInfo(juce::String(server.urlFor(path))); }

    void serve(const std::string& path, const std::string& body) { server.addRoute(sim::makeRoute(path, body)); }

    // Serves a body that is held back until the test opens the named gate. The gate is closed
    // here, before the test can request the path, so no response slips through early. The test has
    // to open it, or the load stays in progress.
    void serveGated(const std::string& path, const std::string& body, const std::string& gate)
    {
        auto route = sim::makeRoute(path, body);
        route.responses.front().gate = gate;
        server.addRoute(route);
        server.closeGate(gate);
    }

    // Waits until the path has been requested the given number of times, for at most 20 seconds. A
    // request counts before its gate lets the response go, so for a gated path success means that
    // the load has left the queue and is in progress.
    bool waitForServer(const std::string& path, int hits = 1)
    {
        return server.waitForHits(path, hits, std::chrono::seconds(20));
    }

    // Declared first so that it outlives the loader, which may still hold requests for it.
    sim::HttpTestServer server;
    // Declared before the loader, which it observes: members are destroyed in reverse order, so
    // the loader goes first.
    LoaderEvents loaderEvents;
    DefaultAsyncURILoader loader;
};

TEST_F(AsyncURILoaderTest, DeliversLoadsOnTheMessageThreadInOrder)
{
    serve("/a", "first");
    serve("/b", "second");
    Recorder recorder;
    std::vector<std::string> order;
    common::ObserverFunction<URILoadedEvent> orderWatch(
        [&](const URILoadedEvent& e)
        {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            order.push_back(textOf(e.getData()));
        });

    // The worker already runs while the requests come in, so a second request for a URI may join
    // the first or be loaded separately. The expected results are the same either way.
    loader.start();
    loader.load(uriFor("/a"), &recorder);
    loader.load(uriFor("/a"), &orderWatch);
    loader.load(uriFor("/b"), &orderWatch);
    loader.load(uriFor("/b"), &recorder);
    // The recorder's request for /b is the last one, so once the recorder has heard two events
    // orderWatch has heard both of its own.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.events.size() == 2; }, 20000));

    ASSERT_TRUE(recorder.events[0].isSuccess()) << recorder.events[0].getError();
    EXPECT_EQ(uriFor("/a"), recorder.events[0].getURI());
    EXPECT_EQ("first", textOf(recorder.events[0].getData()));
    EXPECT_TRUE(recorder.events[0].getError().isEmpty());
    EXPECT_EQ(uriFor("/b"), recorder.events[1].getURI());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);
}

TEST_F(AsyncURILoaderTest, RequestsForAWaitingURIAreJoined)
{
    serve("/shared", "one download");
    Recorder first, second;
    // The loader is not started yet, so the three requests are sure to find the URI still waiting
    // and to share one pending entry.
    loader.load(uriFor("/shared"), &first);
    loader.load(uriFor("/shared"), &second);
    loader.load(uriFor("/shared"), &second); // the same observer twice hears once
    EXPECT_EQ(1, loader.getPendingCount());

    loader.start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.events.size() == 1 && second.events.size() == 1; }, 20000));
    EXPECT_EQ("one download", textOf(first.events[0].getData()));
    EXPECT_EQ("one download", textOf(second.events[0].getData()));
    EXPECT_EQ(1, server.getHitCount("/shared"));
    // Waits for the end of the whole delivery, so that a second call to the same observer would
    // show in the count below.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return loaderEvents.count(AsyncURILoaderEvent::delivered) == 1; }));
    EXPECT_EQ(1u, second.events.size());
}

TEST_F(AsyncURILoaderTest, ARequestForAURIBeingLoadedIsNotJoined)
{
    serveGated("/busy", "loaded twice", "busy");
    Recorder first, second;
    loader.start();
    loader.load(uriFor("/busy"), &first);
    // Without this wait the first request might still be in the queue, and the second would join
    // it.
    ASSERT_TRUE(waitForServer("/busy"));
    loader.load(uriFor("/busy"), &second);
    // The load in progress is not counted as pending; only the second request is. One opening of
    // the gate then lets both downloads through, which gives the two hits below.
    EXPECT_EQ(1, loader.getPendingCount());
    server.openGate("busy");

    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.events.size() == 1 && second.events.size() == 1; }, 20000));
    EXPECT_EQ(2, server.getHitCount("/busy"));
}

TEST_F(AsyncURILoaderTest, QueuedAndDeliveredEventsCountThePendingRequests)
{
    serve("/1", "1");
    serve("/2", "2");
    serve("/3", "3");
    Recorder recorder;
    loader.load(uriFor("/1"), &recorder);
    loader.load(uriFor("/2"), &recorder);
    loader.load(uriFor("/3"), &recorder);
    // With no worker running nothing leaves the queue, so the three events report exactly 1, 2 and
    // 3 pending requests.
    ASSERT_EQ(3u, loaderEvents.events.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(AsyncURILoaderEvent::queued, loaderEvents.events[(size_t) i].type);
        EXPECT_EQ(i + 1, loaderEvents.events[(size_t) i].pending);
    }

    loader.start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return loaderEvents.count(AsyncURILoaderEvent::delivered) == 3; }, 20000));
    EXPECT_EQ(3u, recorder.events.size());
    EXPECT_EQ(0, loaderEvents.events.back().pending);
    EXPECT_EQ(0, loader.getPendingCount());
}

TEST_F(AsyncURILoaderTest, FailuresAreDeliveredWithTheirReason)
{
    server.addRoute(sim::makeRoute("/missing", "error page", 404));
    testsupport::TempFolder temp;
    // A file URI whose file is never created, inside a folder that does exist.
    const URIInfo missingFile(juce::URL(temp.file("nothing.here")).toString(false));
    Recorder recorder;
    loader.start();
    loader.load(uriFor("/missing"), &recorder);
    loader.load(missingFile, &recorder);
    loader.load(URIInfo(juce::String("resource://not/there.xml")), &recorder);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.events.size() == 3; }, 20000));

    // The reason depends on the kind of URI: HTTP adds the status, a file gives just the URI, and
    // a resource is named without its scheme. The body of the 404 page is not passed on as data.
    const juce::String expected[] = {"Failed to open " + uriFor("/missing").toString() + " (HTTP status 404)",
                                     "Failed to open " + missingFile.toString(), "Cannot find resource not/there.xml"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(recorder.events[i].isSuccess());
        EXPECT_TRUE(recorder.events[i].getData().isEmpty());
        EXPECT_EQ(expected[i], recorder.events[i].getError());
    }
}

TEST_F(AsyncURILoaderTest, AnExceptionInTheWorkerIsDeliveredAsAFailureAndTheWorkerGoesOn)
{
    serve("/after", "still working");
    Recorder recorder;
    loader.start();
    loader.load(URIInfo(juce::String("throwing://anything")), &recorder);
    loader.load(URIInfo(juce::String("throwingother://anything")), &recorder);
    // An ordinary load queued behind both exceptions; its success shows that the worker survived
    // them.
    loader.load(uriFor("/after"), &recorder);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.events.size() == 3; }, 20000));

    EXPECT_FALSE(recorder.events[0].isSuccess());
    EXPECT_EQ(juce::String("Exception in uri loader:handler blew up"), recorder.events[0].getError());
    EXPECT_TRUE(recorder.events[0].getData().isEmpty());
    EXPECT_FALSE(recorder.events[1].isSuccess());
    EXPECT_EQ(juce::String("Unknown exception in uri loader"), recorder.events[1].getError());
    ASSERT_TRUE(recorder.events[2].isSuccess());
    EXPECT_EQ("still working", textOf(recorder.events[2].getData()));
}

TEST_F(AsyncURILoaderTest, StopFinishesTheLoadInProgressAndLeavesTheQueue)
{
    serveGated("/slow", "finished anyway", "slow");
    serve("/never1", "x");
    serve("/never2", "y");
    Recorder inProgress, queued;
    loader.start();
    loader.load(uriFor("/slow"), &inProgress);
    ASSERT_TRUE(waitForServer("/slow"));
    // These two are queued while the gate holds the worker in /slow, so they are still waiting
    // when the stop comes.
    loader.load(uriFor("/never1"), &queued);
    loader.load(uriFor("/never2"), &queued);

    // Called here, stop would wait for a load that only this thread can release, and neither would
    // ever go on. A second thread does the waiting while this one opens the gate.
    std::thread stopper([&] { loader.stop(); });
    // stop blocks until the load in progress ends; release it only once stop has begun.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return loader.isStopRequested(); }));
    server.openGate("slow");
    stopper.join();

    // The result was posted to the message thread, so it still arrives after stop has returned,
    // once messages are pumped.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return inProgress.events.size() == 1; }));
    EXPECT_TRUE(inProgress.events[0].isSuccess());
    EXPECT_EQ("finished anyway", textOf(inProgress.events[0].getData()));
    // The worker has ended: the queued requests stay and are never loaded.
    EXPECT_EQ(2, loader.getPendingCount());
    EXPECT_TRUE(queued.events.empty());
    EXPECT_EQ(0, server.getHitCount("/never1"));
    EXPECT_EQ(0, server.getHitCount("/never2"));
}

TEST_F(AsyncURILoaderTest, ALoaderNeverStartedQueuesButLoadsNothing)
{
    serve("/idle", "x");
    Recorder recorder;
    loader.load(uriFor("/idle"), &recorder);
    EXPECT_EQ(1, loader.getPendingCount());
    // With no worker to wait for, stop returns at once; it sets the request flag and leaves the
    // queue as it was.
    loader.stop();
    EXPECT_TRUE(loader.isStopRequested());
    EXPECT_EQ(1, loader.getPendingCount());
    EXPECT_EQ(0, server.getHitCount("/idle"));
}

TEST_F(AsyncURILoaderTest, ObserversMayQueueMoreLoadsFromTheirCallback)
{
    serve("/index", "list");
    serve("/item", "item");
    Recorder itemRecorder;
    // The new request is made inside the delivery of /index, on the message thread. The recorder
    // it names is declared first, because the callback captures it.
    common::ObserverFunction<URILoadedEvent> indexWatch([&](const URILoadedEvent&)
                                                        { loader.load(uriFor("/item"), &itemRecorder); });
    loader.start();
    loader.load(uriFor("/index"), &indexWatch);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return itemRecorder.events.size() == 1; }, 20000));
    EXPECT_EQ("item", textOf(itemRecorder.events[0].getData()));
}

TEST_F(AsyncURILoaderTest, AnObserverDestroyedBeforeDeliveryHearsNothing)
{
    serveGated("/late", "late", "late");
    Recorder survivor;
    // What the leaving observer hears is counted outside it, so a delivery to it shows here
    // and not only to a sanitizer.
    int heardByTheLeavingOne = 0;
    auto leaving = std::make_unique<common::ObserverFunction<URILoadedEvent>>(
        [&heardByTheLeavingOne](const URILoadedEvent&) { ++heardByTheLeavingOne; });
    loader.start();
    loader.load(uriFor("/late"), leaving.get());
    loader.load(uriFor("/late"), &survivor);
    ASSERT_TRUE(waitForServer("/late"));
    // The observer goes while its load is held at the gate, so its request is already made but
    // nothing can have been delivered. It is destroyed on the thread that also makes the
    // deliveries, so the two can't overlap.
    leaving.reset();
    server.openGate("late");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return survivor.events.size() == 1; }, 20000));
    // Both loads have ended; once a marker posted now has run, every delivery has.
    bool markerRan = false;
    juce::MessageManager::callAsync([&] { markerRan = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return markerRan; }));
    EXPECT_EQ(heardByTheLeavingOne, 0);
    EXPECT_EQ(survivor.events.size(), 1u);
}

TEST(AsyncURILoaderLifetime, DeliveriesPostedToADestroyedLoaderAreDropped)
{
    common::initializeModule();
    sim::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.addRoute(sim::makeRoute("/x", "x"));
    Recorder recorder;
    {
        DefaultAsyncURILoader loader;
        loader.start();
        loader.load(URIInfo(juce::String(server.urlFor("/x"))), &recorder);
        // The load must have begun before the stop; a request still in the queue would be left
        // there, and no delivery would be posted at all.
        ASSERT_TRUE(server.waitForHits("/x", 1, std::chrono::seconds(20)));
        // No messages are pumped between this call and the end of the block, so the delivery is
        // still waiting when the loader is destroyed.
        loader.stop(); // the load ends and its delivery is posted before stop returns
    }
    // Messages run in order: once this marker has run, so has the posted delivery.
    bool markerRan = false;
    juce::MessageManager::callAsync([&] { markerRan = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return markerRan; }));
    EXPECT_TRUE(recorder.events.empty());
}

TEST(AsyncURILoaderLifetime, AnObserverMayDestroyTheLoader)
{
    common::initializeModule();
    testsupport::TempFolder temp;
    ASSERT_TRUE(temp.file("a.txt").replaceWithText("a"));
    ASSERT_TRUE(temp.file("b.txt").replaceWithText("b"));
    auto loader = std::make_unique<DefaultAsyncURILoader>();
    int heard = 0;
    common::ObserverFunction<URILoadedEvent> destroyer(
        [&](const URILoadedEvent&)
        {
            ++heard;
            // The loader is gone when this callback returns to the delivery that called it, so
            // that delivery must not touch the loader afterwards.
            loader.reset();
        });
    // Both requests are queued before the start and name different files, so they are two separate
    // loads. The first delivery destroys the loader, and the second, if it was posted by then,
    // must be dropped; hence one call is expected.
    loader->load(URIInfo(juce::URL(temp.file("a.txt")).toString(false)), &destroyer);
    loader->load(URIInfo(juce::URL(temp.file("b.txt")).toString(false)), &destroyer);
    loader->start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return loader == nullptr; }, 20000));
    bool markerRan = false;
    juce::MessageManager::callAsync([&] { markerRan = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return markerRan; }));
    EXPECT_EQ(1, heard);
}
TEST(AsyncURILoaderLifetime, AStopOnTheWorkerLeavesTheJoinToTheOwner)
{
    common::initializeModule();
    common::URIHandlerFactory::getInstance().registerType<StoppingHandler>("stopping");
    StoppingHandler::stopped = false;
    StoppingHandler::release = false;
    auto loader = std::make_unique<DefaultAsyncURILoader>();
    // Set before the start, because the handler reads the pointer as soon as the worker opens the
    // URI.
    StoppingHandler::loader = loader.get();
    Recorder recorder;
    loader->start();
    loader->load(URIInfo(juce::String("stopping://itself")), &recorder);
    // From here on the worker is inside its load, has asked for the stop and spins until it is
    // released.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return StoppingHandler::stopped.load(); }));
    EXPECT_TRUE(loader->isStopRequested());
    // The owner destroys the loader while the worker is still in its load: the destructor waits
    // for the worker instead of freeing what it still uses.
    StoppingHandler::release = true;
    loader.reset();
    bool markerRan = false;
    juce::MessageManager::callAsync([&] { markerRan = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return markerRan; }));
    // The load itself succeeded, but its loader was destroyed before any message could run, so the
    // result is dropped.
    EXPECT_TRUE(recorder.events.empty());
}

TEST(AsyncURILoaderLifetime, AStopOnTheWorkerStillDeliversTheLoadInProgress)
{
    common::initializeModule();
    common::URIHandlerFactory::getInstance().registerType<StoppingHandler>("stopping");
    StoppingHandler::stopped = false;
    // Released in advance, so the handler passes through its wait and the worker can end on its
    // own.
    StoppingHandler::release = true;
    DefaultAsyncURILoader loader;
    StoppingHandler::loader = &loader;
    Recorder recorder, queued;
    loader.load(URIInfo(juce::String("stopping://itself")), &recorder);
    // Queued before the start, so it is waiting when the first load stops the loader. The worker
    // finishes that load and takes no other, which leaves this one as the single pending request
    // below.
    loader.load(URIInfo(juce::String("stopping://never")), &queued);
    loader.start();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_TRUE(recorder.events[0].isSuccess());
    EXPECT_EQ("stopped", textOf(recorder.events[0].getData()));
    // The owner's stop joins the worker, which ended after the load it was in.
    loader.stop();
    EXPECT_EQ(1, loader.getPendingCount());
    EXPECT_TRUE(queued.events.empty());
}
} // namespace
