#pragma once

#include <functional>
#include <utility>

namespace common
{
// Runs a stored action when it goes out of scope; the second constructor also runs an entry
// action at once. An empty action is skipped. The exit action runs in a destructor, so it
// must not throw.
class ScopedAction
{
public:
    using Action = std::function<void()>;

    explicit ScopedAction(Action exitAction) : action(std::move(exitAction)) {}
    ScopedAction(const Action& entryAction, Action exitAction) : action(std::move(exitAction))
    {
        if (entryAction)
            entryAction();
    }
    ~ScopedAction()
    {
        // Taken out first, so the action runs once even if it touches this object.
        if (auto run = std::exchange(action, nullptr))
            run();
    }

    ScopedAction(const ScopedAction&) = delete;
    ScopedAction& operator=(const ScopedAction&) = delete;

private:
    Action action;
};
} // namespace common
