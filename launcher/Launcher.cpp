/*
 * Starts the programs configured for the connected USB devices, matching on product id. The first
 * start and the arguments of later starts go through launchForConnected, which covers all
 * connected devices; deviceAdded handles a single new one. Both end in launch, which resolves the
 * path and calls the starter. The configuration is read again each time, so edits take effect
 * without a restart.
 */
#include "Launcher.h"

#include "UacLib/Diagnostics.h"

namespace launcher
{
namespace
{

void diag(const juce::String& line)
{
    UacLib::diagnostics::write(line);
}

constexpr const char* exitAll = "-exitall";

} // namespace

Launcher::Launcher(const juce::File& launcherFolder, UacLib::UsbDevices& deviceList, const juce::StringArray& arguments,
                   ProgramStarter& programStarter)
    : folder(launcherFolder), devices(deviceList), commandLine(arguments), starter(programStarter)
{
}

// Only arguments with a space are quoted: -a and "b c" give -a "b c". The result serves the log
// and the comparison with -exitall.
juce::String Launcher::joinArguments(const juce::StringArray& arguments)
{
    juce::StringArray parts;
    for (const auto& argument : arguments)
        parts.add(argument.containsChar(' ') ? argument.quoted() : argument);
    return parts.joinIntoString(" ");
}

// Each -exitall among the arguments launches the programs once more, so one of them gives two
// rounds, and makes the result true.
bool Launcher::start()
{
    launchForConnected(commandLine);
    bool quit = false;
    for (const auto& argument : commandLine)
        if (argument == exitAll)
        {
            launchForConnected(commandLine);
            quit = true;
        }
    return quit;
}

bool Launcher::anotherInstanceStarted(const juce::StringArray& arguments)
{
    diag(joinArguments(arguments));
    launchForConnected(arguments);
    // Here -exitall counts only when it is the sole argument, unlike in start, which finds it
    // anywhere in the list.
    if (joinArguments(arguments) != exitAll)
        return false;
    launchForConnected(arguments);
    return true;
}

std::vector<ConfigEntry> Launcher::readLauncherConfig() const
{
    return launcher::readLauncherConfig(folder);
}

// Works per device and entry: two connected devices with the same product id launch a matching
// program twice.
void Launcher::launchForConnected(const juce::StringArray& arguments)
{
    // The list as it is now; the plug-and-play thread may change it meanwhile.
    const auto connected = devices.getAllDevices();
    const auto entries = readLauncherConfig();
    for (const auto& entry : entries)
        for (auto* device : connected)
            if (device->getImpl().getProductId() == entry.productId)
                launch(entry.applicationPath, arguments);
}

void Launcher::launch(const juce::String& configuredPath, const juce::StringArray& arguments)
{
    if (configuredPath.isEmpty())
        return;
    const auto program = resolveProgram(configuredPath, folder);
    if (program == juce::File() || !starter.start(program, arguments))
    {
        // Built only for the log, to show the full path even when the configured one is relative.
        const auto shown = juce::File::isAbsolutePath(configuredPath) ? configuredPath
                                                                      : folder.getFullPathName() + "/" + configuredPath;
        diag("Failed to execute: " + shown);
    }
}

void Launcher::deviceAdded(UacLib::UsbDevice* device)
{
    const auto productId = device->getImpl().getProductId();
    diag("deviceAdded: " + juce::String(productId));
    for (const auto& entry : readLauncherConfig())
        if (entry.productId == productId)
        {
            // Passes the arguments of the first start, not those of a later one, and stops at the
            // first matching entry.
            launch(entry.applicationPath, commandLine);
            return;
        }
}

void Launcher::deviceRemoved(UacLib::UsbDevice* device)
{
    diag("deviceRemoved: " + juce::String(device->getImpl().getProductId()));
}

} // namespace launcher
