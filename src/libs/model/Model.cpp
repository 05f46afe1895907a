/*
 * Holds a model's command queue, its execution contexts and the counts that tie transactions and
 * blockers to it. Commands enter through enqueueCommand and leave when superseded or when a
 * transaction has run them to their end. Contexts take turns: the front one is active, and
 * releasing it activates the next. Observers are notified synchronously, after the state they may
 * ask about has been updated.
 */
#include "model/Model.h"

#include "model/CommandQueueTransaction.h"
#include "model/ExecutionContext.h"

#include "common/Logger.h"

namespace model
{
Model::Model() = default;

Model::~Model()
{
    // Contexts first: they may refer to the model's providers while they go.
    contexts.clear();
    queue.clear();
}

std::unique_ptr<CommandQueueTransaction> Model::beginTransaction()
{
    // Work on the default provider is not counted, so its transactions never call
    // transactionEnded.
    if (currentProvider == nullptr)
        return std::make_unique<CommandQueueTransaction>(*this, defaultProvider);
    auto transaction = std::make_unique<CommandQueueTransaction>(*this, *currentProvider);
    ++openTransactions[currentProvider];
    transaction->counted = true;
    return transaction;
}

int Model::getOpenTransactionCount(const common::ProgressBarProvider& provider) const
{
    const auto found = openTransactions.find(&provider);
    return found == openTransactions.end() ? 0 : found->second;
}

void Model::transactionEnded(const common::ProgressBarProvider& provider)
{
    // Lowered for the provider it was counted on, even when another provider has become the
    // current one meanwhile: a count must not outlive its transactions.
    const auto found = openTransactions.find(&provider);
    // The entry goes with its last transaction, so the map keeps no address of a provider that may
    // since have been deleted.
    if (found != openTransactions.end() && --found->second <= 0)
        openTransactions.erase(found);
}

void Model::enqueueCommand(std::unique_ptr<Command> command)
{
    if (command == nullptr)
        return;

    // Keeps going until a front command stays: with A, B and C queued and a new D that supersedes
    // A and B but not C, the queue ends as C, D.
    while (!isExecutionBlocked() && !queue.empty())
    {
        auto& front = queue.front();
        if (front.get() == running || !command->supersedes(*front))
            break;
        // Out of the queue before it is announced, yet alive until the observers have returned.
        auto superseded = std::move(front);
        queue.pop_front();
        superseded->cancel();
        superseded->notify(CommandExecutionEvent{superseded.get()});
    }

    command->setStatus(Command::Status::pending);
    queue.push_back(std::move(command));
}

void Model::removeCommand(Command* command)
{
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        if (it->get() == command)
        {
            // Held in a local so that the list has already dropped the entry when the command's
            // destructor runs.
            auto removed = std::move(*it);
            queue.erase(it);
            return;
        }
    }
}

void Model::pushExecutionContext(std::unique_ptr<ExecutionContext> context)
{
    if (context == nullptr)
        return;
    const bool first = contexts.empty();
    auto* added = context.get();
    // Stored before activation, so that a context finishing from within activate is found by
    // releaseExecutionContext.
    contexts.push_back(std::move(context));
    if (first)
        added->activate();
}

ExecutionContext* Model::getActiveExecutionContext() const
{
    return contexts.empty() ? nullptr : contexts.front().get();
}

std::unique_ptr<ExecutionContext> Model::releaseExecutionContext(ExecutionContext& context)
{
    for (auto it = contexts.begin(); it != contexts.end(); ++it)
    {
        if (it->get() != &context)
            continue;
        // Only the front context's end moves the turn on. One finishing while it still waits is
        // just taken out, since the front one remains active.
        const bool wasActive = it == contexts.begin();
        auto released = std::move(*it);
        contexts.erase(it);
        if (!wasActive)
            VQ_LOG_WARNING("An execution context finished before it became active");
        else if (!contexts.empty())
            contexts.front()->activate();
        return released;
    }
    return nullptr;
}

void Model::endBlock()
{
    // With two nested blockers the first to end lowers the count to 1 silently; the second reaches
    // 0 and wakes the runner, which then finds the queue unblocked.
    if (blockCount > 0 && --blockCount == 0)
        notify(CommandPendingEvent{this});
}

Model::ExecutionBlocker::ExecutionBlocker(Model& m) : model(m), modelAlive(m.alive)
{
    ++model.blockCount;
}

Model::ExecutionBlocker::~ExecutionBlocker()
{
    active = false;
    // The model reference may dangle by now, so the weak pointer is asked before it is used.
    if (!modelAlive.expired())
        model.endBlock();
}
} // namespace model
