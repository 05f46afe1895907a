#pragma once

#include "remote/UnitOperationCommand.h"

#include "calvora/Preset.h"

namespace remote
{
// Writes one preset (usually the unit's current one) into a preset file on the computer, after
// naming its two speaker sources as the unit plays them: in the unit's user-IR mode from the
// user-IR choice of the unit's model (a file name, or the entry of a bank of the unit), else by
// the preset's own mode from the unit's user-IR banks or cabinet list. Sends nothing to the unit.
//
// The file is written beside its target and renamed into place, so a failed write leaves an
// earlier file whole; the command then fails with "Cannot write <path> preset file".
class SavePresetOnComputerCommand : public UnitOperationCommand
{
public:
    SavePresetOnComputerCommand(juce::File file, calvora::Preset preset);

    bool supersedes(const model::Command&) const override { return false; }

    const juce::File& getFile() const { return file; }
    // The preset as written, with its speaker names.
    const calvora::Preset& getPreset() const { return preset; }

protected:
    Status start() override;

private:
    void fillSpeakerNames(const calvora::Calvora& unit);

    const juce::File file;
    calvora::Preset preset;
};
} // namespace remote
