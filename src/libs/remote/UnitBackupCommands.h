#pragma once

#include "remote/BackupDetails.h"
#include "remote/UnitOperationCommand.h"

#include "calvora/protocol/PresetNameEntry.h"
#include "calvora/protocol/UserIREntry.h"
#include "common/UserMessageScope.h"

#include <deque>
#include <vector>

namespace remote
{
// A step of a unit backup: reads presets from the unit, one query each, and writes each as
// "Presets/" + presetFileName (position, name) in the backup folder, then records them in the
// folder's index, which must exist already (made by the backup manager or the flow that runs the
// step). Bar "overall" from 0 to the number of positions, its message the preset's name.
//
// Fails with "Invalid backup details" (no usable index), "Cannot get preset " + name (no answer,
// or a preset that cannot be written as a file), "Cannot create " + folder + ": " + reason,
// "Cannot write " + file, "Cannot save backup details"; a failed query with its own text. The
// index on disk is only ever replaced whole, after the last preset.
class BackupCalvoraPresetsCommand : public UnitOperationCommand
{
public:
    static constexpr int queryTimeoutMs = 60000;

    // names: the unit's preset list, position p being entry p. positions empty: every position of
    // the list, in order. Positions outside the list are left out.
    BackupCalvoraPresetsCommand(const juce::File& backupFolder, std::vector<calvora::protocol::PresetNameEntry> names,
                                std::vector<int> positions = {});

    bool supersedes(const model::Command&) const override { return false; }

    const std::deque<int>& getPendingPositions() const { return pending; }

protected:
    Status start() override;

private:
    Status queryNext();
    juce::String nameAt(int position) const;

    const juce::File backupFolder;
    const std::vector<calvora::protocol::PresetNameEntry> names;
    std::deque<int> pending;
    const juce::File presetsFolder;
    BackupDetails details;
};

// A step of a unit backup: reads the user impulse responses of one bank back from the unit, one
// read-back each, and writes each as a ".kvb" file in "UserIRs" (its name made one safe file-name
// component; an IR whose file name an earlier entry of the index uses gets a file of its own), then
// records them in the folder's index, which must exist already. Bars: "overall" over the IRs, its
// message the scope's "OverallProgress/Title" with the bank's label; "detail" with
// "IRProgress/Title" and the IR's name.
//
// Fails with "Invalid backup details", "Failed to load User IRs bank before backup", "Cannot
// create " + folder + ": " + reason, "Fail to write " + file, "Cannot save backup details"; a
// failed read-back with its own text. A bank without IRs changes nothing on disk.
class BackupCalvoraUserIRsCommand : public UnitOperationCommand
{
public:
    static constexpr int transferTimeoutMs = 60000;

    // Reads the bank from the unit first (into the unit's bank manager) and backs up all of it.
    BackupCalvoraUserIRsCommand(const juce::File& backupFolder, int bank, const common::UserMessageScope& scope);
    // Backs up the entries given.
    BackupCalvoraUserIRsCommand(const juce::File& backupFolder, int bank,
                                std::vector<calvora::protocol::UserIREntry> entries,
                                const common::UserMessageScope& scope);

    bool supersedes(const model::Command&) const override { return false; }

    int getBank() const { return bank; }
    bool loadsBankFirst() const { return loadBankFirst; }

protected:
    Status start() override;
    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;

private:
    Status backUpBank();
    Status readNext();
    common::ProgressBar* bar(const juce::String& name) const;

    const juce::File userIRFolder;
    const int bank;
    std::deque<calvora::protocol::UserIREntry> pending;
    const common::UserMessageScope scope;
    BackupDetails details;
    const bool loadBankFirst;
};
} // namespace remote
