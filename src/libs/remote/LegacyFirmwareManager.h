#pragma once

#include "remote/BackupDetails.h"

#include "calvora/HardwareDescription.h"
#include "common/VersionNumber.h"
#include "model/Command.h"
#include "model/ExecutionContextOptions.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ecosystem
{
class CabinetLibrary;
}

namespace model
{
class CommandBatch;
}

namespace remote
{
class UnitSession;

// Moves a unit of the two older models (types 3 and 4) between firmware generations 3 and 4 and
// carries the user's content along through a legacy backup folder, serial + "-" + date + ".kvl"
// in the backups folder's "Legacy":
//   - the upgrade backs up the presets and records the cabinets, installs the newest
//     generation-4 firmware of a folder, then reads the user IRs back into the same folder;
//   - the downgrade installs the two generation-3 firmware files in turn, then restores cabinets,
//     user IRs and presets from the unit's newest legacy backup.
// Each flow runs as one command batch in a modal progress context of the session; a failing step
// ends the batch, the steps before it keep their effect. Made on the stack for one call:
//
//     remote::LegacyFirmwareManager(session).downgradeFrom4To3(firmwareFolder.getChildFile("Legacy"),
//                                                             {title, window}, {});
//
// Launch options: the progress window's title, its parent and the flag asking for no progress
// window (hideProgress); with that flag the flows ask no confirmation and show no result box.
// What runs after a launch returns keeps its own copies; the manager may go at once.
// Message thread only.
class LegacyFirmwareManager
{
public:
    using Callback = std::function<void(const model::CommandBatch&)>;
    using Commands = std::vector<std::unique_ptr<model::Command>>;

    static constexpr const char* upgradeMessages = "Dialogs/FirmwareUpgrade/From3To4";
    static constexpr const char* downgradeMessages = "Dialogs/FirmwareUpgrade/From4To3";
    static constexpr const char* sendMessages = "Dialogs/FirmwareUpgrade/From4To3/SendCommand";
    static constexpr const char* backupProgressMessages = "Dialogs/CalvoraBackup/Progress";
    static constexpr const char* legacyFolderName = "Legacy";
    static constexpr const char* backupExtension = ".kvl";
    // The unit's identification code when it runs its own software.
    static constexpr int userMode = 2;
    static constexpr int listTimeoutMs = 10000;
    static constexpr int cabinetTimeoutMs = 60000;
    // A user-IR send waits this long per file, plus the closing allowance.
    static constexpr int userIRTimeoutPerFileMs = 5000;
    static constexpr int userIRTimeoutExtraMs = 1000;

    explicit LegacyFirmwareManager(UnitSession& session);
    ~LegacyFirmwareManager();

    // Backs the unit up into a new legacy backup folder, installs the newest generation-4
    // firmware of the folder and reads the user IRs back into the backup. A unit outside its own
    // software, a backup folder that cannot be made and a cabinet list that cannot be recorded
    // stop it with a box before anything runs. The callback (may be empty) gets the finished batch.
    void upgradeFrom3To4(const juce::File& firmwareFolder, const model::ExecutionContextOptions& options,
                         Callback callback = {});
    // Installs the two generation-3 firmware files of the folder, then restores the unit's newest
    // legacy backup. Missing files stop it with a box; the questions (no backup, the confirmation,
    // an unusable backup, cabinets the computer lacks) are modal and "No" stops it.
    void downgradeFrom4To3(const juce::File& legacyFirmwareFolder, const model::ExecutionContextOptions& options,
                           Callback callback = {});

    // The legacy backups folder: the backups folder / "Legacy" unless set.
    const juce::File& getLegacyBackupsFolder() const { return legacyBackupsFolder; }
    void setLegacyBackupsFolder(const juce::File& folder) { legacyBackupsFolder = folder; }
    // The library the backup's cabinets are looked up in: the session's unless set (not owned).
    void setCabinetLibrary(const ecosystem::CabinetLibrary* library) { cabinetLibrary = library; }
    // The backup this run works on: set by the upgrade or by findLatestBackup.
    const juce::File& getBackupFolder() const { return backupFolder; }
    void setBackupFolder(const juce::File& folder) { backupFolder = folder; }

    // The unit's newest legacy backup: among the folders "*.kvl" of the legacy backups folder
    // whose name begins with the unit's serial number (made one safe file-name component) and
    // "-", the one modified last becomes the backup folder. False when there is none.
    bool findLatestBackup();
    // Records the unit's cabinets (the list read first when the editor holds none) in the backup
    // folder's index and saves it; false when the index does not load, the list cannot be read or
    // the save fails.
    bool addCabinetsToBackup();

    // The upgrade's steps around the firmware installation, in their order: the preset backup
    // (the names read first when the editor holds none), the firmware step given, then the
    // load-bank-first user-IR backup of each bank. The backup folder must be set.
    Commands upgradeCommands(std::unique_ptr<model::Command> firmware) const;
    // The restore steps of a loaded backup for the unit once it runs the firmware given: the
    // cabinets ready on the computer (after the question about the missing ones), the user IRs
    // of each bank that has files, the presets; none for what the backup lacks. Empty optional
    // when the user stops at the missing-cabinets question.
    // The question is shown over the parent (may be null).
    std::optional<Commands> restoreCommands(const BackupDetails& details, const common::VersionNumber& restoredFirmware,
                                            juce::Component* parent) const;

    // The backup folder an upgrade starts at that time.
    static juce::File backupFolderFor(const juce::File& legacyBackupsFolder, const juce::String& serialNumber,
                                      juce::Time time);
    // The generation-3 firmware files of a unit type in a folder: the "_v3_29.kvf" file, then the
    // "_v3_32.kvf" file.
    static std::pair<juce::File, juce::File> legacyFirmwareFiles(const juce::File& folder, int unitType);
    // "Vantor" for type 4, "Arvo" for any other.
    static juce::String modelWord(int unitType);

private:
    // Runs the batch in a modal context of the session; the completion tells its end in an
    // asynchronous box of the scope ("Error"/"Done" or "Failure"/"Success") unless the options
    // ask for no window, then calls the callback.
    void launch(Commands commands, const model::ExecutionContextOptions& options, Callback callback,
                bool downgrade) const;
    const calvora::HardwareDescription* description() const;
    const ecosystem::CabinetLibrary* library() const;
    // A question with "Yes" and "No" over the component; true for "Yes".
    static bool ask(int icon, const juce::String& title, const juce::String& message, juce::Component* parent);

    UnitSession& session;
    juce::File legacyBackupsFolder;
    juce::File backupFolder;
    const ecosystem::CabinetLibrary* cabinetLibrary = nullptr;
};
} // namespace remote
