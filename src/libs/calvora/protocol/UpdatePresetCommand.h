#pragma once

#include "calvora/Preset.h"
#include "calvora/protocol/CompositeMessage.h"

namespace calvora
{
class Calvora;
}

namespace calvora::protocol
{
// Rewrites one stored preset in one go: its name, its two speaker names (with their path parts
// on newer firmware) and all its values; the unit confirms the last part with [4, 13].
class UpdatePresetCommand : public CompositeMessage
{
public:
    // Never filled: the command yields no data.
    struct Result
    {
    };

    // The unit's description decides how the speaker names are split; it is read now.
    UpdatePresetCommand(int position, Preset preset, const Calvora& unit);

    // Appends the speaker-name command built from the name alone (presets made before format 4).
    void addLegacySpeakerName(const juce::String& name);

    // The values every preset of the current format sends: all of the preset's, in ascending
    // order of symbolic index.
    static std::vector<int> valuesOf(const Preset& preset);
    // The values of a preset made before format 4: the symbolic indexes 0 to 34, 0 for missing.
    static std::vector<int> legacyValuesOf(const Preset& preset);

    const Preset& getPreset() const { return preset; }
    int getPosition() const { return position; }
    const Result* getResult() const { return nullptr; }

private:
    const Preset preset;
    const int position;
};
} // namespace calvora::protocol
