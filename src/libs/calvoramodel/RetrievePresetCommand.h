#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include "calvora/Preset.h"

#include <vector>

namespace calvoramodel
{
// Reads stored presets in full from the unit, one position after the other.
class RetrievePresetCommand : public CalvoraBasedModelCommand
{
public:
    static constexpr const char* notRetrievedText = "Not able to retrieve preset from the calvora.";

    // No position: done at once with no preset.
    explicit RetrievePresetCommand(std::vector<int> positions, calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

    // The presets read, in the order of the positions.
    std::vector<calvora::Preset> getPresets() const { return presets; }

protected:
    Status start() override;

private:
    Status queryNext();

    const std::vector<int> positions;
    std::vector<calvora::Preset> presets;
    size_t next = 0;
};
} // namespace calvoramodel
