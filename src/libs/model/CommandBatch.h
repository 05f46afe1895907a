#pragma once

#include "model/Command.h"

#include <deque>
#include <memory>
#include <vector>

namespace model
{
// Commands run one after another as one queued command: one step of the current member per
// step of the batch. A failing member fails the batch with its text; the rest never run.
class CommandBatch : public Command
{
public:
    // The flag is the creator's mark (the unit binding passes true); the batch never reads it.
    CommandBatch(std::vector<std::unique_ptr<Command>> commands, bool flag);

    Status execute(Model* model, common::ProgressBarProvider* progress) override;
    bool supersedes(const Command&) const override { return false; }
    // A batch waits for what its current member waits for: without this, a member waiting for a
    // unit's answer was stepped in vain for whole slices before the answer could be delivered.
    bool awaitsMessageLoop() const override { return !remaining.empty() && remaining.front()->awaitsMessageLoop(); }

    size_t getNumRemaining() const { return remaining.size(); }
    const std::vector<std::unique_ptr<Command>>& getFinished() const { return finished; }
    bool getFlag() const { return flag; }

private:
    std::deque<std::unique_ptr<Command>> remaining;
    std::vector<std::unique_ptr<Command>> finished;
    bool flag;
};
} // namespace model
