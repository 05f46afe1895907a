#pragma once

#include "model/ASyncCommand.h"

namespace model
{
// A command that runs child commands one after another, each followed by a continuation
// that receives the finished child. A failed child fails the sequence with the child's text
// unless onSubCommandFailed says otherwise.
class CommandSequenceCommand : public ASyncCommand
{
public:
    using ChildContinuation = std::function<Status(const Command& child)>;

    CommandSequenceCommand();
    ~CommandSequenceCommand() override;

    Status execute(Model* model, common::ProgressBarProvider* progress) override;

    // Makes the child current (deleting one held before) and runs it at once in this
    // command's model and provider; answers the resulting status.
    Status runSubCommand(std::unique_ptr<Command> child, ChildContinuation continuation);

    Command* getCurrentChild() const { return currentChild.get(); }

    // A sequence waits for what its current child waits for.
    bool awaitsMessageLoop() const override { return currentChild != nullptr && currentChild->awaitsMessageLoop(); }

protected:
    virtual Status onSubCommandFailed(const Command& child);

private:
    Status continueChild();

    std::unique_ptr<Command> currentChild;
    ChildContinuation childContinuation;
    bool continuing = false;
};
} // namespace model
