#pragma once

#include "remote/UnitOperationCommand.h"

#include "calvora/Preset.h"
#include "common/UserMessageScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace remote
{
// Writes preset files of the computer into consecutive preset slots of the unit, from the first
// slot given, in the order of the files. Each preset is named after its file. Files that are
// not preset files, or whose kind of preset the unit does not offer, are passed over without a
// gap; once the others are written the user is told that some files were left out.
//
// More files than slots left from the first slot: the user is told and nothing is written (the
// command ends done). A write the unit refuses fails the command with the write's text, after
// the component to repaint has been repainted.
class SendFilePresetsToCalvoraCommand : public UnitOperationCommand
{
public:
    static constexpr const char* messageScope = "Dialogs/PresetManager/PresetUpdateErrorWindow";

    // toRepaint: what shows the unit's presets, repainted when the command ends (may be null;
    // not owned, and may go away meanwhile).
    SendFilePresetsToCalvoraCommand(juce::Array<juce::File> files, int firstSlot, juce::Component* toRepaint);

    bool supersedes(const model::Command&) const override { return false; }

    // The files read as presets the unit offers, so far.
    int getAcceptedCount() const { return accepted; }

protected:
    Status start() override;
    Status onSubCommandFailed(const model::Command& child) override;

private:
    Status report();
    Status tellThenEnd(const juce::String& message);
    void repaintTarget();

    const juce::Array<juce::File> files;
    const int firstSlot;
    int accepted = 0;
    juce::Component::SafePointer<juce::Component> toRepaint;
    const common::UserMessageScope scope{messageScope};
};
} // namespace remote
