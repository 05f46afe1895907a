#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include "calvora/Preset.h"

namespace calvoramodel
{
// Writes a preset as the unit's star preset (its current, edited one): name, speaker names and
// values in one go.
class ChangeStarPresetCommand : public CalvoraBasedModelCommand
{
public:
    explicit ChangeStarPresetCommand(calvora::Preset preset, calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override;

private:
    const calvora::Preset preset;
};
} // namespace calvoramodel
