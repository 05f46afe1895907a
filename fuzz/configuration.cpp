// Configuration files ("app.config" and the like) as the program loads them at start-up.
#include "FuzzInput.h"

#include "common/ConfigurationFile.h"

// Writes the input as a configuration file in a folder made once per process, loads it and looks
// up one key in each section found. Nothing is compared, so an input fails only by crashing or
// tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto folder = juce::File::createTempFile("fuzz-configuration");
    static const bool made = folder.createDirectory().wasOk();
    if (!made)
        return 0;
    const auto file = folder.getChildFile("app.config");
    // Removed before each load, so one left by an earlier input cannot affect this one.
    folder.getChildFile("app.config.unreadable").deleteFile();
    if (!file.replaceWithData(data, size))
        return 0;
    common::ConfigurationFile configuration("app");
    configuration.setFile(file);
    for (const auto& section : configuration.getSectionNames())
        configuration.getSectionEntry(section, "key", "default");
    return 0;
}
