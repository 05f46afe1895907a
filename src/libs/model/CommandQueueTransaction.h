#pragma once

#include "model/Command.h"

#include "common/ProgressBarProvider.h"

#include <memory>

namespace model
{
class Model;

// A short-lived handle through which commands are queued and stepped. Releasing a
// transaction that queued anything raises CommandPendingEvent on the model, which wakes its
// runner. Message thread only.
class CommandQueueTransaction
{
public:
    CommandQueueTransaction(Model& model, common::ProgressBarProvider& provider);
    ~CommandQueueTransaction();
    CommandQueueTransaction(const CommandQueueTransaction&) = delete;
    CommandQueueTransaction& operator=(const CommandQueueTransaction&) = delete;

    // Queues the command; the observer, when given, is attached to it first and hears its end.
    void push(std::unique_ptr<Command> command, common::Observer<CommandExecutionEvent>* observer = nullptr);

    // Runs the front command once (full: until it is no longer pending) and deletes it when
    // it has ended. While the model is blocked, answers the front's status without running it.
    Command::Status executeNext(bool full);
    // Runs a command and announces its end. A step that throws fails the command with the
    // exception's text: one broken command must not take the queue and the runner with it.
    Command::Status execute(Command& command, bool full);
    // executeNext in full mode until the queue is empty or blocked.
    void executeAll();

    void setPushed() { pushed = true; }
    bool isPushed() const { return pushed; }
    Model& getModel() const { return model; }
    common::ProgressBarProvider& getProgressProvider() const { return provider; }

private:
    friend class Model;

    Command::Status runSteps(Command& command, bool full);

    Model& model;
    common::ProgressBarProvider& provider;
    bool pushed = false;
    bool stepping = false;
    // Counted by the model against its provider (begun while that was the current one).
    bool counted = false;
};
} // namespace model
