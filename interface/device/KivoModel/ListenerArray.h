#pragma once

#include "UacLib/ListenerPass.h"

#include <algorithm>
#include <vector>

// The listener list of a model: non-owning pointers, each at most once, never null. A pass calls
// them from the last added to the first, and a listener may add or remove listeners during the
// pass: one removed is not called any more, none is called twice, one added hears the next event.
template <typename ListenerType> class ListenerArray
{
public:
    // False when the listener is null or present already.
    bool add(ListenerType* listener)
    {
        if (listener == nullptr || contains(listener))
            return false;
        listeners.push_back(listener);
        return true;
    }

    void remove(ListenerType* listener)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    bool contains(ListenerType* listener) const
    {
        return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    int size() const { return (int) listeners.size(); }

    template <typename Callback> void call(Callback&& callback)
    {
        UacLib::callListenersLastFirst(listeners, nullptr,
                                       [&callback](ListenerType* listener) { callback(*listener); });
    }

private:
    std::vector<ListenerType*> listeners;
};
