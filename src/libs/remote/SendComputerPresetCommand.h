#pragma once

#include "remote/panels/PresetSendingCommand.h"

namespace remote
{
class UnitSession;

// Loads one preset file of the computer into the unit's current (star) preset without storing
// it in a slot; the preset is named after its file. A file that is not a preset file, or holds a
// kind of preset the unit does not offer, is refused with a box and fails the command with
// "Preset read error"; an older file whose custom equaliser was reset on reading is sent after
// a box that says so. A cabinet the editor does not know is only logged: the unit may hold it.
//
// The command fails when the unit does not take the preset, so that whoever watches it (the
// preset panel's check of the sent preset) does not go on as if the unit played it.
class SendComputerPresetCommand : public PresetSendingCommand
{
public:
    static constexpr const char* readErrorText = "Preset read error";

    SendComputerPresetCommand(UnitSession& session, juce::File file);

    bool supersedes(const model::Command&) const override { return false; }

    // getPreset: the preset read from the file (empty until then), as sent to the unit.
    const juce::File& getFile() const { return file; }

protected:
    Status start() override;

private:
    Status refuse(const juce::String& scope, const juce::String& messageId);
    Status send();

    UnitSession& session;
    const juce::File file;
};
} // namespace remote
