#include "model/ASyncCommand.h"

#include "model/Model.h"

namespace model
{
ASyncCommand::ASyncCommand() : inputObserver([this](const edition::InputDoneEvent&) { onInputDone(); }) {}

ASyncCommand::~ASyncCommand() = default;

ASyncCommand::ExecutionScope::ExecutionScope(ASyncCommand& c, Model* m, common::ProgressBarProvider* progress)
    : command(c), owner(c.model == nullptr || c.progressProvider == nullptr)
{
    if (!owner)
        return;
    if (m != nullptr)
        command.model = m;
    command.progressProvider = progress;
}

ASyncCommand::ExecutionScope::~ExecutionScope()
{
    if (owner)
        command.progressProvider = nullptr;
}

Command::Status ASyncCommand::execute(Model* m, common::ProgressBarProvider* progress)
{
    ExecutionScope scope(*this, m, progress);
    return executeStep();
}

Command::Status ASyncCommand::executeStep()
{
    if (!started)
    {
        started = true;
        return start();
    }

    if (pendingInput != nullptr)
    {
        if (pendingInput->isOpen())
            return Status::waitingForInput;
        auto input = std::move(pendingInput);
        auto completion = input->takeCompletion();
        if (!completion)
            return failed("User input ended without a completion");
        return completion();
    }

    // A step that answered pending without storing the next one has nothing to go on with: the
    // command fails with a clear text instead of calling an empty function.
    if (!continuation)
        return failed("Pending without a next step");
    auto next = std::move(continuation);
    continuation = nullptr;
    return next();
}

Command::Status ASyncCommand::then(Continuation next)
{
    continuation = std::move(next);
    return pending();
}

Command::Status ASyncCommand::waitForInput(std::unique_ptr<edition::Input> input)
{
    if (input == nullptr)
        return failed("No user input to wait for");

    pendingInput = std::move(input);
    pendingInput->setModel(model);
    pendingInput->addObserver(&inputObserver);
    // The runner hears of the wait before the input is shown, so a question that runs a
    // modal loop cannot let the runner step this command again meanwhile.
    if (model != nullptr)
        model->getInputSubject().notify(CommandInputEvent{this, CommandInputEvent::waiting});
    pendingInput->start();
    return waitingForInput();
}

void ASyncCommand::onInputDone()
{
    if (model != nullptr)
        model->getInputSubject().notify(CommandInputEvent{this, CommandInputEvent::ended});
}
} // namespace model
