// What the launcher does: start the configured program for every connected interface with the
// launcher's arguments, again for interfaces that arrive later, and pass "-exitall" on.
#pragma once

#include "LauncherConfig.h"
#include "ProgramStarter.h"

#include "UacLib/UsbDevices.h"

#include <juce_core/juce_core.h>

namespace launcher
{

class Launcher : public UacLib::UsbDevices::Listener
{
public:
    // Everything runs on the message thread; devices and starter outlive the launcher.
    Launcher(const juce::File& launcherFolder, UacLib::UsbDevices& devices, const juce::StringArray& arguments,
             ProgramStarter& starter);

    // Start-up with the launcher's own arguments; true when the launcher is to quit ("-exitall").
    bool start();
    // A second start's arguments; true when the launcher is to quit (they are exactly "-exitall").
    bool anotherInstanceStarted(const juce::StringArray& arguments);

    std::vector<ConfigEntry> readLauncherConfig() const;
    // Starts every configured program once per connected interface of its product id.
    void launchForConnected(const juce::StringArray& arguments);
    // Starts one configured program; "Failed to execute: " and the path when it cannot.
    void launch(const juce::String& configuredPath, const juce::StringArray& arguments);

    void deviceAdded(UacLib::UsbDevice* device) override;
    void deviceRemoved(UacLib::UsbDevice* device) override;

    // The arguments as one command line, quoted where an argument holds a space.
    static juce::String joinArguments(const juce::StringArray& arguments);

private:
    juce::File folder;
    UacLib::UsbDevices& devices;
    juce::StringArray commandLine; // the launcher's own, kept for the whole run
    ProgramStarter& starter;
};

} // namespace launcher
