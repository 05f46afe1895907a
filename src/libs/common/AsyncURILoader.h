#pragma once

#include "common/AsyncURILoaderEvent.h"
#include "common/Subject.h"
#include "common/URILoadedEvent.h"

namespace common
{
// Loads URIs in the background, one after another, and tells each requester the outcome
// as a URILoadedEvent on the message thread. Service "common::AsyncURILoader".
class AsyncURILoader
{
public:
    virtual ~AsyncURILoader() = default;

    // Queues a load of the URI for the observer, joining a request for the same text that
    // is still waiting. Called on the message thread; the observer must stay attached (or
    // be destroyed, which detaches it) until it has heard back.
    virtual void load(const URIInfo& uri, Observer<URILoadedEvent>* observer) = 0;
    // Queued and delivered events; attach and detach on the message thread.
    virtual Subject<AsyncURILoaderEvent>& getSubject() = 0;
    // The number of requests waiting in the queue (the one being loaded not counted).
    virtual int getPendingCount() const = 0;
};
} // namespace common
