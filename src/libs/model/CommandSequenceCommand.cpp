/*
 * Steps one child command at a time inside the parent's own execute calls, then hands the finished
 * child to its continuation, which may start another. While a child is held, execute goes to it;
 * otherwise the parent's own next step runs. An unfinished child's status becomes the parent's.
 */
#include "model/CommandSequenceCommand.h"

namespace model
{
CommandSequenceCommand::CommandSequenceCommand() = default;
CommandSequenceCommand::~CommandSequenceCommand() = default;

Command::Status CommandSequenceCommand::execute(Model* m, common::ProgressBarProvider* progress)
{
    ExecutionScope scope(*this, m, progress);
    if (currentChild != nullptr)
        return continueChild();
    return executeStep();
}

Command::Status CommandSequenceCommand::runSubCommand(std::unique_ptr<Command> child, ChildContinuation continuation)
{
    currentChild = std::move(child);
    childContinuation = std::move(continuation);
    if (currentChild == nullptr)
        return failed("No command to run");
    // Called from a continuation inside the child loop: the loop goes on with this child, so
    // it is not stepped twice in one step.
    if (continuing)
        return pending();
    return continueChild();
}

Command::Status CommandSequenceCommand::continueChild()
{
    const bool outermost = !continuing;
    continuing = true;
    struct Reset
    {
        bool& flag;
        bool value;
        // Only the outermost call clears the flag, also when a child or continuation throws.
        ~Reset() { flag = value; }
    } reset{continuing, !outermost};

    auto result = getStatus();
    while (currentChild != nullptr)
    {
        const auto status = currentChild->execute(getModel(), getProgressProvider());
        if (status != Status::done && status != Status::failed)
        {
            setStatus(status);
            return status;
        }

        // Both are moved out before the continuation runs, because it may store a new child
        // through runSubCommand. If it does, that call only answers pending and the loop runs the
        // new child in this same step; if not, currentChild stays null and the loop ends. The
        // local keeps the finished child alive while it is read.
        auto child = std::move(currentChild);
        auto continuation = std::move(childContinuation);
        childContinuation = nullptr;
        if (child->getStatus() == Status::failed)
            result = onSubCommandFailed(*child);
        else if (continuation)
            result = continuation(*child);
        else
            result = done();
    }
    return result;
}

Command::Status CommandSequenceCommand::onSubCommandFailed(const Command& child)
{
    return failed(child.getErrorText());
}
} // namespace model
