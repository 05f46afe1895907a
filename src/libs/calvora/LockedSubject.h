#pragma once

#include "common/Subject.h"

#include <memory>
#include <mutex>

namespace calvora
{
// A subject paired with its own recursive mutex, held while it notifies and while observers
// attach or detach through it, for subjects that are attached to and raised on different
// threads. The mutex outlives a notification that destroys the subject.
template <typename Event> class LockedSubject : public common::Subject<Event>
{
public:
    void addObserver(common::Observer<Event>* observer)
    {
        auto keep = mutex;
        std::lock_guard<std::recursive_mutex> lock(*keep);
        common::Subject<Event>::addObserver(observer);
    }

    void removeObserver(common::Observer<Event>* observer)
    {
        auto keep = mutex;
        std::lock_guard<std::recursive_mutex> lock(*keep);
        common::Subject<Event>::removeObserver(observer);
    }

    void notify(const Event& event)
    {
        auto keep = mutex;
        std::lock_guard<std::recursive_mutex> lock(*keep);
        common::Subject<Event>::notify(event);
    }

private:
    std::shared_ptr<std::recursive_mutex> mutex = std::make_shared<std::recursive_mutex>();
};
} // namespace calvora
