#pragma once

#include "calvora/HardwareDescription.h"
#include "model/Command.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace remote
{
class UnitSession;

// Backs a connected unit up into a folder of the computer, in one of three kinds: its presets,
// its user impulse responses, or everything (user IRs, cabinet list, presets, setup). Made on the
// stack for one launch:
//
//     remote::CalvoraBackupManager(session, remote::CalvoraBackupManager::full).launch(window);
//
// The launch asks for the folder (through the file-chooser seam, starting at the backups folder's
// serial + "-" + date-and-time subfolder), refuses a folder that already holds a usable index,
// starts the index and runs the backup steps in a modal progress context on the session's model.
// The end is told in a box ("Dialogs/CalvoraBackup/Done" or "Error" with the step's error text),
// with the model's command execution held while it is open; then the callback gets the finished
// command. What runs after the launch returns keeps its own copies; the manager may go at once.
// Message thread only.
class CalvoraBackupManager
{
public:
    enum Kind
    {
        presets = 1,
        userIRs = 2,
        full = 3
    };
    using Callback = std::function<void(const model::Command&)>;

    static constexpr const char* messages = "Dialogs/CalvoraBackup";
    // The unit's identification code when it runs its own software.
    static constexpr int userMode = 2;
    static constexpr int presetListTimeoutMs = 10000;

    CalvoraBackupManager(UnitSession& session, int kind);

    // Runs the flow over the parent (may be null); the callback may be empty.
    void launch(juce::Component* parent, Callback callback = {});

    // The folder offered first: the backups folder / (serial, made one safe file-name component,
    // + "-" + the time as "%Y%m%d-%H%M").
    static juce::File defaultTarget(const juce::File& backupsFolder, const juce::String& serialNumber, juce::Time time);

private:
    // The user-IR steps of the unit's banks, as the editor holds them; none for a unit without the
    // user-IR section.
    std::vector<std::unique_ptr<model::Command>> userIRCommands(const juce::File& target) const;
    void refuse(const juce::String& text) const;

    UnitSession& session;
    const int kind;
    juce::Component::SafePointer<juce::Component> parent;
    Callback callback;
};
} // namespace remote
