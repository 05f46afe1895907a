#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include <juce_core/juce_core.h>

namespace remote
{
// A step of a unit backup: stores the unit's setup (the model's set "calvora-setup") in the
// backup folder's index as the parameter set "setup", with the unit's firmware and the editor's
// version. Nothing is sent to the unit; the command ends in its first step. Fails with "Invalid
// backup details" when the index does not load, "Cannot find setup parameters" when the model has
// no setup, the writer's text when the set cannot be written, "Cannot save setup parameters" when
// the index cannot be written; the index on disk is then as it was.
class BackupSetupParametersCommand : public calvoramodel::CalvoraBasedModelCommand
{
public:
    static constexpr const char* setupSetName = "calvora-setup";
    static constexpr const char* backupSetName = "setup";

    // unit: null for the unit of the model that runs the command.
    explicit BackupSetupParametersCommand(const juce::String& backupFolderPath, calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

    const juce::String& getBackupFolderPath() const { return backupFolderPath; }

protected:
    Status start() override;

private:
    juce::String backupFolderPath;
};
} // namespace remote
