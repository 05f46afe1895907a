/*
 * Finds the launcher's JSON configuration on disk and turns it into a list of product ids with
 * program paths. The file is located first, then checked for size, parsed and read entry by entry.
 * A missing file, or one without an Applications array, gives an empty list and a diagnostic line.
 * Nothing is kept between calls.
 */
#include "LauncherConfig.h"

#include "UacLib/Diagnostics.h"
#include "common/JsonReading.h"

#include <filesystem>

namespace launcher
{
namespace
{

// A configuration is a few lines; anything much larger is not one.
constexpr juce::int64 maxConfigBytes = 1024 * 1024;
constexpr int maxSearchDepth = 32;

// Uses the error_code forms, so a folder that cannot be listed counts as one without a match and
// the search goes on with its siblings. An empty File means no match.
juce::File search(const std::filesystem::path& folder, const std::string& name, int depth)
{
    // The top folder has depth 0, so folders down to 32 levels below it are still listed.
    if (depth > maxSearchDepth)
        return {};
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error))
    {
        const auto& entry = *it;
        std::error_code statError;
        // Tested before is_directory, which follows links: a linked folder could lead back to a
        // parent and repeat the search down to the depth limit.
        if (entry.is_symlink(statError))
        {
            if (entry.path().filename() == name && entry.is_regular_file(statError))
                return juce::File(entry.path().string());
            continue;
        }
        if (entry.is_directory(statError))
        {
            auto found = search(entry.path(), name, depth + 1);
            if (found != juce::File())
                return found;
        }
        else if (entry.path().filename() == name && entry.is_regular_file(statError))
            return juce::File(entry.path().string());
    }
    return {};
}

} // namespace

juce::File findFileBelow(const juce::File& folder, const juce::String& name)
{
    if (!folder.isDirectory())
        return {};
    return search(std::filesystem::path(folder.getFullPathName().toStdString()), name.toStdString(), 0);
}

std::vector<ConfigEntry> readLauncherConfig(const juce::File& launcherFolder)
{
    auto file = findFileBelow(launcherFolder, configFileName);
    // The parent's tree also holds the launcher's sibling folders, so the file may come from one
    // of those.
    if (file == juce::File())
        file = findFileBelow(launcherFolder.getParentDirectory(), configFileName);
    if (file == juce::File())
    {
        UacLib::diagnostics::write("Error: launcher_config.json Not Found");
        return {};
    }

    juce::var root;
    // A file over the limit is not loaded; root stays void and the call ends at the missing
    // Applications key below.
    if (file.getSize() <= maxConfigBytes &&
        common::parseJson(file.loadFileAsString(), root).getErrorMessage() == common::numberBeyond64Bits)
        UacLib::diagnostics::write("Error: launcher_config.json holds a number beyond 64 bits");
    auto* object = root.getDynamicObject();
    if (object == nullptr || !object->hasProperty("Applications"))
    {
        UacLib::diagnostics::write("Error: No Applications key found");
        return {};
    }
    const auto& applications = object->getProperty("Applications");
    if (!applications.isArray())
    {
        UacLib::diagnostics::write("Error: No configs found in launcher_config.json");
        return {};
    }

    std::vector<ConfigEntry> entries;
    for (const auto& element : *applications.getArray())
    {
        auto* entry = element.getDynamicObject();
        // An incomplete entry is skipped by itself; the others still count.
        if (entry == nullptr || !entry->hasProperty("PID") || !entry->hasProperty("Application"))
            continue;
        const auto& pidValue = entry->getProperty("PID");
        // Texts convert as their leading number; anything that is no number converts to 0.
        const juce::int64 pid =
            pidValue.isString() ? pidValue.toString().getLargeIntValue() : static_cast<juce::int64>(pidValue);
        ConfigEntry config;
        // Keeps the low 16 bits: 70000 becomes 4464 and -1 becomes 65535. The diagnostic line
        // below shows the number before the cut.
        config.productId = static_cast<std::uint16_t>(pid & 0xFFFF);
        config.applicationPath = entry->getProperty("Application").toString();
        entries.push_back(config);
        UacLib::diagnostics::write("Found Config PID: " + juce::String(pid) + " App: " + config.applicationPath);
    }
    return entries;
}

} // namespace launcher
