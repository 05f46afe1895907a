#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include "common/UserMessageScope.h"

#include <vector>

namespace calvoramodel
{
// Moves stored presets together just before a target position, then reads the unit's preset
// names again and installs them in the unit's preset manager. Progress on the bar "overall":
// one step at the start, one per move, one when the names have arrived.
class MovePresetsCommand : public CalvoraBasedModelCommand
{
public:
    MovePresetsCommand(int target, std::vector<int> sources, calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override;

private:
    Status refreshNames();

    const common::UserMessageScope messages;
    const std::vector<int> sources;
    const int target;
};
} // namespace calvoramodel
