#pragma once

#include "calvoramodel/CalvoraBasedModelCommand.h"

#include <juce_core/juce_core.h>

namespace remote
{
// A step of a unit backup: records the unit's cabinet list, as the editor holds it, in the backup
// folder's index ("slot" and name per cabinet, in slot order). Nothing is sent to the unit; the
// command ends in its first step. A unit without cabinets leaves the index without a cabinets
// section. Fails with "Invalid backup details" when the index does not load, "Cannot save
// cabinets" when it cannot be written; the index on disk is then as it was.
class BackupCabinetsCommand : public calvoramodel::CalvoraBasedModelCommand
{
public:
    // unit: null for the unit of the model that runs the command.
    explicit BackupCabinetsCommand(const juce::String& backupFolderPath, calvora::Calvora* unit = nullptr);

    bool supersedes(const model::Command&) const override { return false; }

    const juce::String& getBackupFolderPath() const { return backupFolderPath; }

protected:
    Status start() override;

private:
    juce::String backupFolderPath;
};
} // namespace remote
