#pragma once

#include "common/AsyncURILoader.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace common
{
// The background URI loader: one worker thread loads the queued URIs in order with
// URIInfo::load (never the data cache) and posts each outcome to the message thread,
// where the request's observers receive a URILoadedEvent and the loader's own observers a
// delivered event. A load of a text that is still waiting joins that request; one already
// being loaded is not joined. Posted deliveries reach a loader only while it exists.
//
// Whatever a load throws is caught on the worker, logged, and delivered as a failed
// URILoadedEvent carrying the exception's text, so no requester waits for ever.
class DefaultAsyncURILoader : public AsyncURILoader
{
public:
    DefaultAsyncURILoader();
    // Stops the worker; queued requests and undelivered results are dropped without
    // telling their observers.
    ~DefaultAsyncURILoader() override;
    DefaultAsyncURILoader(const DefaultAsyncURILoader&) = delete;
    DefaultAsyncURILoader& operator=(const DefaultAsyncURILoader&) = delete;

    // Starts the worker; once per loader (later calls do nothing).
    void start();
    // Asks the worker to end and waits for it: the load in progress, if any, finishes and
    // is still delivered; requests left in the queue stay there and are never loaded. Called on
    // the worker itself it only asks; the next stop on another thread, or the destructor, waits.
    void stop();
    bool isStopRequested() const;

    void load(const URIInfo& uri, Observer<URILoadedEvent>* observer) override;
    Subject<AsyncURILoaderEvent>& getSubject() override { return subject; }
    int getPendingCount() const override;

private:
    // One queued URI with everyone who asked for it; after its load it also carries the
    // outcome until delivered. Requests move between the lists by splicing, so handing one
    // over never allocates and a request is never destroyed on the worker.
    struct Request
    {
        explicit Request(const URIInfo& u) : uri(u) {}
        URIInfo uri;
        Subject<URILoadedEvent> subject;
        bool success = false;
        juce::String error;
        juce::MemoryBlock data;
    };
    using RequestList = std::list<std::unique_ptr<Request>>;

    void run();
    // Moves the next request into taken; false when the worker is to end.
    bool takeNext(RequestList& taken);
    static void loadRequest(Request& request) noexcept;
    static void failRequest(Request& request, const char* prefix, const char* detail) noexcept;
    void handOver(RequestList& finished) noexcept;
    // On the message thread: tells the observers of every finished request.
    void deliverFinished();

    RequestList queue;      // guarded by queueMutex
    RequestList deliveries; // guarded by deliveryMutex
    mutable std::mutex queueMutex;
    std::mutex deliveryMutex;
    std::condition_variable wakeUp;
    std::unique_ptr<std::thread> worker; // the owner's thread only
    std::atomic<std::thread::id> workerId{};
    bool stopRequested = false; // guarded by queueMutex
    Subject<AsyncURILoaderEvent> subject;

    friend class juce::WeakReference<DefaultAsyncURILoader>;
    juce::WeakReference<DefaultAsyncURILoader>::Master masterReference;
    // Made once on the constructing thread; the worker only copies it into posted calls.
    juce::WeakReference<DefaultAsyncURILoader> selfReference;
};
} // namespace common
