#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include "calvora/Preset.h"

#include <vector>

namespace calvoramodel
{
// Writes presets into stored positions, one after the other, then hands their names to the
// unit's preset manager and closes the batch. A failure on the k-th preset leaves the ones
// before it written on the unit and the manager's list unchanged.
class ChangePresetCommand : public CalvoraBasedModelCommand
{
public:
    // One preset per position; extra positions or presets are not written. No pair: done at once.
    ChangePresetCommand(std::vector<int> positions, std::vector<calvora::Preset> presets,
                        calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override;

private:
    Status updateNext();
    Status finish();

    const std::vector<int> positions;
    const std::vector<calvora::Preset> presets;
    size_t next = 0;
};
} // namespace calvoramodel
