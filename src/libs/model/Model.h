#pragma once

#include "model/Command.h"
#include "model/CommandInputEvent.h"
#include "model/CommandPendingEvent.h"

#include "common/DefaultProgressBarProvider.h"
#include "common/Subject.h"

#include <list>
#include <map>
#include <memory>

namespace model
{
class CommandQueueTransaction;
class ExecutionContext;
class ParameterSet;

// The work queue of one model (a unit's parameters, the application's session): commands
// queued in FIFO order and run one step at a time by a ModelCommandRunner, the execution
// contexts that show their progress (one active at a time), and a block switch that holds
// the queue while the user answers a message box. Message thread only.
class Model : public common::Subject<CommandPendingEvent>
{
public:
    // Holds the queue for its lifetime: nothing runs and nothing is superseded. Blockers may
    // nest; the queue runs again when the last one ends, which raises CommandPendingEvent.
    // A blocker may outlive its model (one kept by a message box that stays open after the
    // unit has gone): it then ends without touching it.
    class ExecutionBlocker
    {
    public:
        explicit ExecutionBlocker(Model& model);
        ~ExecutionBlocker();
        ExecutionBlocker(const ExecutionBlocker&) = delete;
        ExecutionBlocker& operator=(const ExecutionBlocker&) = delete;

        bool isActive() const { return active; }

    private:
        Model& model;
        std::weak_ptr<const bool> modelAlive;
        bool active = true;
    };

    Model();
    // Deletes the commands still queued without running or announcing them, and the
    // execution contexts still queued.
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    virtual ParameterSet* getParameterSet() = 0;

    // A transaction bound to the current progress provider, else to the default one. A
    // transaction on the current provider is counted against that provider until it ends.
    std::unique_ptr<CommandQueueTransaction> beginTransaction();
    // The transactions open on the provider that were begun while it was the current one.
    int getOpenTransactionCount(const common::ProgressBarProvider& provider) const;

    // Queues the command (normally through a transaction's push). A command at the front that
    // the new one supersedes is cancelled, announced and deleted first, as long as the queue
    // is not blocked; only the front is ever tested, and never while it is being run.
    void enqueueCommand(std::unique_ptr<Command> command);

    bool hasQueuedCommands() const { return !queue.empty(); }
    size_t getNumQueuedCommands() const { return queue.size(); }
    Command* getFrontCommand() const { return queue.empty() ? nullptr : queue.front().get(); }
    bool isExecutionBlocked() const { return blockCount > 0; }
    // Called when the answer a queued command waits for (awaitsMessageLoop) has arrived: the
    // runner steps the queue as soon as the message loop allows, not at its next tick.
    void answerArrived() { notify(CommandPendingEvent{this, CommandPendingEvent::answerArrived}); }

    common::Subject<CommandInputEvent>& getInputSubject() { return inputSubject; }

    void setCurrentProgressProvider(common::ProgressBarProvider* provider) { currentProvider = provider; }
    void clearCurrentProgressProvider() { currentProvider = nullptr; }
    common::ProgressBarProvider* getCurrentProgressProvider() const { return currentProvider; }
    common::DefaultProgressBarProvider& getDefaultProgressProvider() { return defaultProvider; }

    // Queues the context; the first one queued becomes active at once, later ones wait for
    // the contexts before them to finish. The model holds the context until it finishes.
    void pushExecutionContext(std::unique_ptr<ExecutionContext> context);
    ExecutionContext* getActiveExecutionContext() const;
    size_t getNumExecutionContexts() const { return contexts.size(); }

private:
    friend class CommandQueueTransaction;
    friend class ExecutionContext;

    // Takes the command out of the queue and deletes it.
    void removeCommand(Command* command);
    // Takes the finishing context out, activates the next one and hands the finished one back.
    std::unique_ptr<ExecutionContext> releaseExecutionContext(ExecutionContext& context);
    void endBlock();
    void transactionEnded(const common::ProgressBarProvider& provider);

    std::list<std::unique_ptr<Command>> queue;
    common::DefaultProgressBarProvider defaultProvider;
    common::ProgressBarProvider* currentProvider = nullptr;
    int blockCount = 0;
    std::map<const common::ProgressBarProvider*, int> openTransactions;
    std::list<std::unique_ptr<ExecutionContext>> contexts;
    common::Subject<CommandInputEvent> inputSubject;
    // The command a transaction is running right now; a command queued meanwhile must not
    // supersede (and delete) it.
    Command* running = nullptr;
    // Expires with the model, for the blockers that outlive it.
    const std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};
} // namespace model
