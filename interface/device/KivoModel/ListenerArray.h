#pragma once

#include <algorithm>
#include <vector>

// The listener list of a model: non-owning pointers, each at most once, never null. A pass calls
// them from the last added to the first, and a listener may add or remove listeners during the
// pass: the position is brought back inside the list before every call.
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
        for (int i = (int) listeners.size(); --i >= 0;)
        {
            if (i >= (int) listeners.size())
            {
                i = (int) listeners.size();
                continue;
            }
            callback(*listeners[(size_t) i]);
        }
    }

private:
    std::vector<ListenerType*> listeners;
};
