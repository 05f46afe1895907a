#pragma once

#include "calvora/Preset.h"
#include "calvora/protocol/CompositeMessage.h"

namespace calvora
{
class Calvora;
}

namespace calvora::protocol
{
// Rewrites the star preset (the unit's current one) in one go: its name, its two speaker names
// and all its values, at the unit's starPresetPosition. Done when the last part is written; it
// waits for no answer.
class UpdateStarPresetCommand : public CompositeMessage
{
public:
    // The unit's description gives the star position and how the speaker names are split; it
    // is read now.
    UpdateStarPresetCommand(Preset preset, const Calvora& unit);

    const Preset& getPreset() const { return preset; }
    int getPosition() const { return position; }

private:
    const Preset preset;
    const int position;
};
} // namespace calvora::protocol
