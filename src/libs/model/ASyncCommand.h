#pragma once

#include "model/Command.h"
#include "model/edition/Input.h"

#include <functional>
#include <memory>

namespace model
{
// A command written as a chain of steps: start is the first; a step with more to do stores
// the next with then (and answers pending), or asks the user with waitForInput. Between
// steps the command keeps its model but holds no progress provider.
class ASyncCommand : public Command
{
public:
    using Continuation = std::function<Status()>;

    ASyncCommand();
    ~ASyncCommand() override;

    Status execute(Model* model, common::ProgressBarProvider* progress) override;

    // Stores the next step (replacing any) and answers pending.
    Status then(Continuation next);
    // Shows the input and waits for it: the queue keeps the command at its front, and the
    // runner pauses until the input has ended. Answers waitingForInput.
    Status waitForInput(std::unique_ptr<edition::Input> input);

    bool isStarted() const { return started; }
    // Whether a next step is stored (then).
    bool hasContinuation() const { return static_cast<bool>(continuation); }
    Model* getModel() const { return model; }
    common::ProgressBarProvider* getProgressProvider() const { return progressProvider; }
    edition::Input* getPendingInput() const { return pendingInput.get(); }

protected:
    // The first step.
    virtual Status start() = 0;

    // Holds the model and provider of an execute call for its duration; a nested call (an
    // override calling the base operation) leaves them to the outer one.
    class ExecutionScope
    {
    public:
        ExecutionScope(ASyncCommand& command, Model* model, common::ProgressBarProvider* progress);
        ~ExecutionScope();
        ExecutionScope(const ExecutionScope&) = delete;
        ExecutionScope& operator=(const ExecutionScope&) = delete;

    private:
        ASyncCommand& command;
        bool owner;
    };

    // execute without taking the context again; used by derived execute overrides.
    Status executeStep();

private:
    void onInputDone();

    bool started = false;
    Continuation continuation;
    Model* model = nullptr;
    common::ObserverFunction<edition::InputDoneEvent> inputObserver;
    common::ProgressBarProvider* progressProvider = nullptr;
    std::unique_ptr<edition::Input> pendingInput;
};
} // namespace model
