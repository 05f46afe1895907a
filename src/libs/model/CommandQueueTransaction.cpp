/*
 * Queues commands on a model and steps them, from the front, with one progress provider.
 * executeNext picks the front command, execute marks it as running and announces its end, and
 * runSteps makes the actual calls and turns exceptions into failures. An ended command is
 * announced first and removed from the queue after that, so observers still see a live object.
 */
#include "model/CommandQueueTransaction.h"

#include "model/Model.h"

#include <exception>

namespace model
{
namespace
{
bool isEnded(Command::Status status)
{
    return status != Command::Status::pending && status != Command::Status::waitingForInput;
}
} // namespace

CommandQueueTransaction::CommandQueueTransaction(Model& m, common::ProgressBarProvider& p) : model(m), provider(p) {}

CommandQueueTransaction::~CommandQueueTransaction()
{
    // The wake-up goes out while this transaction still counts as open on its provider.
    if (pushed)
        model.notify(CommandPendingEvent{&model});
    if (counted)
        model.transactionEnded(provider);
}

void CommandQueueTransaction::push(std::unique_ptr<Command> command, common::Observer<CommandExecutionEvent>* observer)
{
    if (command == nullptr)
        return;
    pushed = true;
    if (observer != nullptr)
        command->addObserver(observer);
    model.enqueueCommand(std::move(command));
}

Command::Status CommandQueueTransaction::executeNext(bool full)
{
    auto* front = model.getFrontCommand();
    if (front == nullptr)
        return Command::Status::notRun;
    if (model.isExecutionBlocked())
        return front->getStatus();

    // Tells execute that the command comes from the queue itself. Without the flag, a full run
    // would try to drain the queue, front command included, before running it.
    const bool wasStepping = stepping;
    stepping = true;
    const auto status = execute(*front, full);
    if (isEnded(status))
        model.removeCommand(front);
    stepping = wasStepping;
    return status;
}

Command::Status CommandQueueTransaction::execute(Command& command, bool full)
{
    // A command run directly in full mode waits its turn: with A and B queued, execute(C, true)
    // runs A, B and then C, unless a block stops the draining.
    if (!stepping && full && !model.isExecutionBlocked())
        while (model.hasQueuedCommands() && !model.isExecutionBlocked())
            executeNext(true);

    // Runs may nest, so the previous command is put back afterwards, on every way out.
    auto* const wasRunning = model.running;
    model.running = &command;
    struct Restore
    {
        Model& model;
        Command* previous;
        ~Restore() { model.running = previous; }
    } restore{model, wasRunning};

    const auto status = runSteps(command, full);
    if (isEnded(status))
        command.notify(CommandExecutionEvent{&command});
    return status;
}

Command::Status CommandQueueTransaction::runSteps(Command& command, bool full)
{
    try
    {
        auto status = command.execute(&model, &provider);
        while (full && status == Command::Status::pending)
            status = command.execute(&model, &provider);
        // A full run does not return between steps, so it cannot wait for the user.
        if (full && status == Command::Status::waitingForInput)
            status = command.failed("Full execution cannot use user input");
        return status;
    }
    catch (const std::exception& e)
    {
        return command.failed(juce::String(e.what()));
    }
    catch (...)
    {
        return command.failed("Unknown error");
    }
}

void CommandQueueTransaction::executeAll()
{
    while (model.hasQueuedCommands() && !model.isExecutionBlocked())
        executeNext(true);
}
} // namespace model
