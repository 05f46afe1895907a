/*
 * Loads a backup folder's index into memory, appends the model's setup set to it and writes the
 * whole index back, all within one call of start. Each step ends the command with its own error
 * text before the next one begins. The save comes last, so a failure before it has changed only
 * the copy in memory.
 */
#include "remote/BackupSetupParametersCommand.h"

#include "remote/BackupDetails.h"

#include "common/RuntimeEnvironment.h"
#include "model/Model.h"
#include "model/ParameterSet.h"

namespace remote
{
BackupSetupParametersCommand::BackupSetupParametersCommand(const juce::String& folderPath, calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), backupFolderPath(folderPath)
{
}

model::Command::Status BackupSetupParametersCommand::start()
{
    BackupDetails details{juce::File(backupFolderPath)};
    if (!details.load())
        return failed("Invalid backup details");

    auto* unit = getCalvora();
    auto* root = getModel() != nullptr ? getModel()->getParameterSet() : nullptr;
    auto* setup = root != nullptr ? root->getParameterSet(setupSetName) : nullptr;
    if (unit == nullptr || setup == nullptr)
        return failed("Cannot find setup parameters");

    const auto error = details.addParameters(backupSetName, *setup, unit->getHardwareDescription().firmwareVersion,
                                             common::RuntimeEnvironment::getInstance().getVersionNumber());
    if (error.isNotEmpty())
        return failed(error);

    if (!details.save())
        return failed("Cannot save setup parameters");
    return done();
}
} // namespace remote
