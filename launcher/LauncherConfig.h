// "launcher_config.json": which program to start for which USB product id.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace launcher
{

struct ConfigEntry
{
    std::uint16_t productId = 0;
    juce::String applicationPath; // absolute, or relative to the launcher's folder
};

constexpr const char* configFileName = "launcher_config.json";

// The first file of that name below the folder, depth first in the file system's listing order;
// linked folders are not entered. A non-existent file when there is none.
juce::File findFileBelow(const juce::File& folder, const juce::String& name);

// Reads the configuration found below the launcher's folder, else below its parent folder, and
// writes what it finds (or why it found nothing) to the diagnostic output. Read afresh each time.
std::vector<ConfigEntry> readLauncherConfig(const juce::File& launcherFolder);

} // namespace launcher
