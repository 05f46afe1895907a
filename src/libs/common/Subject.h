#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace common
{
template <typename Event> class Observer;

// The synchronous event bus: a subject calls its observers in attachment order, on the
// raising thread, before notify returns. Attaching or detaching during a pass is queued and
// applied when the outermost pass ends (removals first). Passes may nest; the queue is kept
// until the last of them ends. Either side may be destroyed first, also during a pass.
// A subject has no lock: owners that attach and raise on several threads hold their own
// recursive mutex around addObserver and notify.
template <typename Event> class Subject
{
public:
    Subject() = default;
    // A copy starts with no observers: observers attached to the original stay there.
    Subject(const Subject&) {}
    Subject& operator=(const Subject&) { return *this; }
    ~Subject();

    void addObserver(Observer<Event>* observer);
    void removeObserver(Observer<Event>* observer);
    void notify(const Event& event);

    bool hasObservers() const
    {
        return std::any_of(observers.begin(), observers.end(), [](auto* o) { return o != nullptr; });
    }
    size_t getNumObservers() const
    {
        return (size_t) std::count_if(observers.begin(), observers.end(), [](auto* o) { return o != nullptr; });
    }

private:
    friend class Observer<Event>;

    // One frame per running pass, so that a subject destroyed inside a pass stops every
    // pass that is still walking it.
    struct PassFrame
    {
        bool subjectDestroyed = false;
        PassFrame* outer = nullptr;
    };

    void endPass();
    void attachNow(Observer<Event>* observer);
    void detachNow(Observer<Event>* observer);
    void forgetDestroyed(Observer<Event>* observer);

    // Entries of observers destroyed during a pass are cleared in place and skipped;
    // the lists are compacted when the outermost pass ends.
    std::vector<Observer<Event>*> observers;
    std::vector<Observer<Event>*> pendingRemovals;
    std::vector<Observer<Event>*> pendingAdditions;
    int passDepth = 0;
    PassFrame* innermostPass = nullptr;
};

// Base of everything that receives events of one type. It remembers its subjects and
// leaves all of them when destroyed.
template <typename Event> class Observer
{
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer();

    virtual void observe(const Event& event) = 0;

private:
    friend class Subject<Event>;
    std::vector<Subject<Event>*> subjects;
    bool destroyed = false;
};

// Forwards every event to a stored callable; an empty callable ignores events.
template <typename Event> class ObserverFunction : public Observer<Event>
{
public:
    using Callback = std::function<void(const Event&)>;

    explicit ObserverFunction(Callback cb) : callback(std::move(cb)) {}
    ObserverFunction(Subject<Event>& subject, Callback cb) : callback(std::move(cb)) { subject.addObserver(this); }

    void observe(const Event& event) override
    {
        if (callback)
            callback(event);
    }

private:
    Callback callback;
};

//==============================================================================
template <typename Event> Subject<Event>::~Subject()
{
    for (auto* frame = innermostPass; frame != nullptr; frame = frame->outer)
        frame->subjectDestroyed = true;

    auto leave = [this](Observer<Event>* o)
    {
        if (o == nullptr || o->destroyed)
            return;
        auto& list = o->subjects;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end())
            list.erase(it);
    };
    for (auto* o : observers)
        leave(o);
    // Observers queued for attachment already list this subject (see addObserver).
    for (auto* o : pendingAdditions)
        if (std::find(observers.begin(), observers.end(), o) == observers.end())
            leave(o);
}

template <typename Event> void Subject<Event>::addObserver(Observer<Event>* observer)
{
    if (observer == nullptr)
        return;
    if (passDepth > 0)
    {
        // The observer learns of this subject at once, so that its destruction before the
        // pass ends clears the queued entry instead of leaving a dangling one.
        auto& list = observer->subjects;
        if (std::find(list.begin(), list.end(), this) == list.end())
            list.push_back(this);
        pendingAdditions.push_back(observer);
        return;
    }
    attachNow(observer);
}

template <typename Event> void Subject<Event>::removeObserver(Observer<Event>* observer)
{
    if (observer == nullptr)
        return;
    if (passDepth > 0)
    {
        if (observer->destroyed)
            forgetDestroyed(observer);
        // Removals are applied before additions, so queuing one for an observer that is not
        // in the list would change nothing; it would also leave an entry that nothing
        // clears if that observer were destroyed before the pass ends.
        else if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            pendingRemovals.push_back(observer);
        return;
    }
    detachNow(observer);
}

template <typename Event> void Subject<Event>::notify(const Event& event)
{
    PassFrame frame;
    frame.outer = innermostPass;
    innermostPass = &frame;
    ++passDepth;

    // Ends the pass also when an observer throws, unless the subject is gone.
    struct PassGuard
    {
        Subject* subject;
        PassFrame& frame;
        ~PassGuard()
        {
            if (!frame.subjectDestroyed)
                subject->endPass();
        }
    } guard{this, frame};

    // The list does not change size during a pass: additions are queued and destroyed
    // observers are only cleared, so indexes stay valid.
    for (size_t i = 0; i < observers.size(); ++i)
    {
        if (auto* o = observers[i])
        {
            o->observe(event);
            if (frame.subjectDestroyed)
                return;
        }
    }
}

template <typename Event> void Subject<Event>::endPass()
{
    innermostPass = innermostPass->outer;
    if (--passDepth > 0)
        return;

    observers.erase(std::remove(observers.begin(), observers.end(), nullptr), observers.end());

    auto removals = std::move(pendingRemovals);
    pendingRemovals.clear();
    for (auto* o : removals)
        if (o != nullptr)
            detachNow(o);

    auto additions = std::move(pendingAdditions);
    pendingAdditions.clear();
    for (auto* o : additions)
        if (o != nullptr)
            attachNow(o);
}

template <typename Event> void Subject<Event>::attachNow(Observer<Event>* observer)
{
    if (std::find(observers.begin(), observers.end(), observer) != observers.end())
        return;
    auto& list = observer->subjects;
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
    observers.push_back(observer);
}

template <typename Event> void Subject<Event>::detachNow(Observer<Event>* observer)
{
    if (!observer->destroyed)
    {
        auto& list = observer->subjects;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end())
            list.erase(it);
    }
    auto it = std::find(observers.begin(), observers.end(), observer);
    if (it != observers.end())
        observers.erase(it);
}

template <typename Event> void Subject<Event>::forgetDestroyed(Observer<Event>* observer)
{
    for (auto* list : {&observers, &pendingRemovals, &pendingAdditions})
        std::replace(list->begin(), list->end(), observer, static_cast<Observer<Event>*>(nullptr));
}

template <typename Event> Observer<Event>::~Observer()
{
    destroyed = true;
    // removeObserver leaves this list alone now that destroyed is set, so it can be walked.
    for (auto* subject : subjects)
        subject->removeObserver(this);
    subjects.clear();
}
} // namespace common
