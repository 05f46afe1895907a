/*
 * Runs its members strictly in order, passing each execute call to the front member and moving
 * that member to the finished list once it is done.
 */
#include "model/CommandBatch.h"

namespace model
{
CommandBatch::CommandBatch(std::vector<std::unique_ptr<Command>> commands, bool batchFlag) : flag(batchFlag)
{
    for (auto& command : commands)
        if (command != nullptr)
            remaining.push_back(std::move(command));
}

Command::Status CommandBatch::execute(Model* model, common::ProgressBarProvider* progress)
{
    if (remaining.empty())
        return done();

    auto& current = *remaining.front();
    switch (current.execute(model, progress))
    {
        // With two members, the first one's done answers pending and the second one's answers
        // done.
        case Status::done:
            finished.push_back(std::move(remaining.front()));
            remaining.pop_front();
            return remaining.empty() ? done() : pending();
        case Status::failed:
            return failed(current.getErrorText());
        default:
            // A member waiting for input also shows as pending.
            return pending();
    }
}
} // namespace model
