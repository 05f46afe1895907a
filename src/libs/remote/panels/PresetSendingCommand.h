#pragma once

#include "calvora/Preset.h"
#include "calvoramodel/CalvoraBasedModelCommand.h"

namespace remote
{
// A command that sends one preset to the unit and keeps the preset it sent, so that whoever
// watches it can tell what the unit now plays (the preset panel checks its cabinet and IRs).
class PresetSendingCommand : public calvoramodel::CalvoraBasedModelCommand
{
public:
    using calvoramodel::CalvoraBasedModelCommand::CalvoraBasedModelCommand;

    const calvora::Preset& getPreset() const { return preset; }

protected:
    void setPreset(calvora::Preset sent) { preset = std::move(sent); }

private:
    calvora::Preset preset;
};
} // namespace remote
