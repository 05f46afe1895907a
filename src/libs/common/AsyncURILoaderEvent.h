#pragma once

namespace common
{
// Told to a background loader's own observers: a request was queued or joined (queued),
// or a finished request was delivered (delivered), with the number of requests then
// waiting in the queue (the one being loaded not counted).
struct AsyncURILoaderEvent
{
    enum Type
    {
        queued = 0,
        delivered = 1
    };

    int type = queued;
    int pending = 0;
};
} // namespace common
