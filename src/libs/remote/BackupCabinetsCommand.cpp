/*
 * Loads the backup folder's index, appends an entry per cabinet and saves the index again, all
 * within start.
 */
#include "remote/BackupCabinetsCommand.h"

#include "remote/BackupDetails.h"

#include "calvora/CabinetBankManager.h"

#include <algorithm>

namespace remote
{
BackupCabinetsCommand::BackupCabinetsCommand(const juce::String& folderPath, calvora::Calvora* unit)
    : CalvoraBasedModelCommand(unit), backupFolderPath(folderPath)
{
}

model::Command::Status BackupCabinetsCommand::start()
{
    BackupDetails details{juce::File(backupFolderPath)};
    // Loading first keeps the sections already in the index, because save writes the whole tree
    // back.
    if (!details.load())
        return failed("Invalid backup details");

    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("Cannot save cabinets");

    auto cabinets = unit->getCabinetBankManager().getCabinets();
    // The stable sort leaves cabinets with equal slots in the order the manager gave.
    std::stable_sort(cabinets.begin(), cabinets.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
    for (const auto& cabinet : cabinets)
        details.addCabinet(cabinet.slot, cabinet.name);

    if (!details.save())
        return failed("Cannot save cabinets");
    return done();
}
} // namespace remote
