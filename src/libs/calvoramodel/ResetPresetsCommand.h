#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include <vector>

namespace calvoramodel
{
// Clears stored presets, then reads the unit's preset names again and installs them in the
// unit's preset manager.
class ResetPresetsCommand : public CalvoraBasedModelCommand
{
public:
    explicit ResetPresetsCommand(std::vector<int> positions, calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override;

private:
    const std::vector<int> positions;
};
} // namespace calvoramodel
