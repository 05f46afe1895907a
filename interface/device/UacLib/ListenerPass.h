#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace UacLib
{
// One notification pass over a listener array, last added first. The pass runs over the listeners
// registered when it began; one removed during the pass is not called any more (it may be deleted),
// one added during the pass hears of the next event. No lock is held while a listener runs.
template <typename Listener, typename Call>
void callListenersLastFirst(std::vector<Listener*>& listeners, std::mutex* mutex, Call call)
{
    std::vector<Listener*> pass;
    {
        std::unique_lock<std::mutex> lock;
        if (mutex != nullptr)
            lock = std::unique_lock<std::mutex>(*mutex);
        pass.assign(listeners.rbegin(), listeners.rend());
    }
    for (auto* listener : pass)
    {
        {
            std::unique_lock<std::mutex> lock;
            if (mutex != nullptr)
                lock = std::unique_lock<std::mutex>(*mutex);
            if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
                continue;
        }
        call(listener);
    }
}
} // namespace UacLib
