#include "common/DefaultAsyncURILoader.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include <exception>

namespace common
{
DefaultAsyncURILoader::DefaultAsyncURILoader()
{
    selfReference = this;
}

DefaultAsyncURILoader::~DefaultAsyncURILoader()
{
    stop();
    // Calls already posted to the message thread find the loader gone from here on.
    masterReference.clear();
}

void DefaultAsyncURILoader::start()
{
    if (worker != nullptr)
        return;
    worker = std::make_unique<std::thread>([this] { run(); });
}

void DefaultAsyncURILoader::stop()
{
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        stopRequested = true;
    }
    wakeUp.notify_all();
    // The worker cannot wait for itself: called there (by a handler of a load), it ends once the
    // load in progress is handed over, and the owner's thread joins it in its own stop or in the
    // destructor. A detached worker could outlive the loader. The worker knows itself by the id it
    // stored; the thread object belongs to the owner's thread.
    if (workerId.load() == std::this_thread::get_id())
        return;
    if (worker == nullptr)
        return;
    if (worker->joinable())
        worker->join();
    worker.reset();
}

bool DefaultAsyncURILoader::isStopRequested() const
{
    std::lock_guard<std::mutex> guard(queueMutex);
    return stopRequested;
}

int DefaultAsyncURILoader::getPendingCount() const
{
    std::lock_guard<std::mutex> guard(queueMutex);
    return (int) queue.size();
}

void DefaultAsyncURILoader::load(const URIInfo& uri, Observer<URILoadedEvent>* observer)
{
    int pending = 0;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        Request* request = nullptr;
        for (auto& queued : queue)
        {
            if (queued->uri.toString() == uri.toString())
            {
                request = queued.get();
                break;
            }
        }
        if (request == nullptr)
        {
            queue.push_back(std::make_unique<Request>(uri));
            request = queue.back().get();
        }
        request->subject.addObserver(observer);
        pending = (int) queue.size();
    }
    wakeUp.notify_one();
    subject.notify({AsyncURILoaderEvent::queued, pending});
}

void DefaultAsyncURILoader::run()
{
    workerId = std::this_thread::get_id();
    juce::Thread::setCurrentThreadName("URI loader");
    for (;;)
    {
        RequestList current;
        try
        {
            if (!takeNext(current))
                return;
        }
        catch (const std::exception& e)
        {
            VQ_LOG_ERROR(juce::String("Exception in uri loader:") + fromUtf8Bytes(e.what()));
            continue;
        }
        catch (...)
        {
            VQ_LOG_ERROR("Unknown exception in uri loader");
            continue;
        }

        loadRequest(*current.front());
        handOver(current);
    }
}

bool DefaultAsyncURILoader::takeNext(RequestList& taken)
{
    std::unique_lock<std::mutex> guard(queueMutex);
    if (stopRequested)
        return false;
    while (queue.empty())
    {
        wakeUp.wait(guard);
        if (queue.empty() && stopRequested)
            return false;
    }
    taken.splice(taken.end(), queue, queue.begin());
    return true;
}

void DefaultAsyncURILoader::loadRequest(Request& request) noexcept
{
    try
    {
        URIInfo loading(request.uri);
        const bool loaded = loading.load();
        request.success = loaded && !loading.hasError();
        // An empty answer is left as the empty block: JUCE's copy of an empty block passes a
        // null pointer to memcpy.
        if (request.success && loading.getData().getSize() > 0)
            request.data = loading.getData();
        else
            request.error = loading.getErrorMessage();
    }
    catch (const std::exception& e)
    {
        failRequest(request, "Exception in uri loader:", e.what());
    }
    catch (...)
    {
        failRequest(request, "Unknown exception in uri loader", "");
    }
}

void DefaultAsyncURILoader::failRequest(Request& request, const char* prefix, const char* detail) noexcept
{
    request.success = false;
    request.data.reset();
    try
    {
        request.error = juce::String(prefix) + fromUtf8Bytes(detail);
        VQ_LOG_ERROR(request.error);
    }
    catch (...)
    {
        // Out of memory even for the text: the requesters still hear of the failure.
        request.error = juce::String();
    }
}

void DefaultAsyncURILoader::handOver(RequestList& finished) noexcept
{
    try
    {
        std::lock_guard<std::mutex> guard(deliveryMutex);
        deliveries.splice(deliveries.end(), finished);
        // Without a message manager nobody can be told; the result waits in the list and
        // goes with the loader.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            auto target = selfReference;
            juce::MessageManager::callAsync(
                [target]
                {
                    if (auto* loader = target.get())
                        loader->deliverFinished();
                });
        }
    }
    catch (const std::exception& e)
    {
        VQ_LOG_ERROR(juce::String("Exception in uri loader:") + fromUtf8Bytes(e.what()));
    }
    catch (...)
    {
        VQ_LOG_ERROR("Unknown exception in uri loader");
    }
}

void DefaultAsyncURILoader::deliverFinished()
{
    // An observer may destroy the loader; the reference tells when to stop walking it.
    const auto alive = selfReference;
    for (;;)
    {
        RequestList next;
        {
            std::lock_guard<std::mutex> guard(deliveryMutex);
            if (deliveries.empty())
                break;
            next.splice(next.end(), deliveries, deliveries.begin());
        }
        // Observers run without the delivery mutex, so they may do anything the message
        // thread may, including queueing more loads or stopping the loader.
        auto& request = *next.front();
        const URILoadedEvent event(request.uri, request.success ? request.data : juce::MemoryBlock(),
                                   request.success ? juce::String() : request.error, request.success);
        request.subject.notify(event);
        if (alive.get() == nullptr)
            return;
    }
    subject.notify({AsyncURILoaderEvent::delivered, getPendingCount()});
}
} // namespace common
