/*
 * Finds and binds the driver library in steps that feed each other: a custom.ini is found on disk,
 * the interface identifier is cut out of its text, and that identifier selects a library path in
 * the settings. The settings are flattened registry keys in a map, lower-cased both when stored
 * and when looked up. "Nothing found" travels as an empty string or a default-constructed
 * juce::File, so callers test for these, and bind() turns them into a diagnostic line and a null
 * result.
 */
#include "UacLib/DriverLocator.h"

#include "UacLib/Diagnostics.h"

#include <filesystem>

namespace UacLib
{
namespace
{
// Deep trees are not searched beyond this depth: the folder is the program's own.
constexpr int maxSearchDepth = 32;

// Recurses into each subfolder as it is listed and stops at the first match. The start folder has
// depth 0, so folders at depth 32 are still listed and those at 33 give nothing. A folder that
// cannot be opened counts as having no match.
juce::File searchFolder(const std::filesystem::path& folder, int depth)
{
    if (depth > maxSearchDepth)
        return {};
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return {};
    for (const auto& entry : entries)
    {
        std::error_code entryError;
        // Links are tested first because is_directory() follows them, and a linked folder could
        // lead back to one of its parents. A link to a regular file of the right name still
        // counts; the link's own path is returned.
        if (entry.is_symlink(entryError))
        {
            if (entry.is_regular_file(entryError) &&
                juce::String(entry.path().filename().string()).equalsIgnoreCase("custom.ini"))
                return juce::File(entry.path().string());
            continue;
        }
        if (entry.is_directory(entryError))
        {
            auto found = searchFolder(entry.path(), depth + 1);
            if (found != juce::File())
                return found;
        }
        else if (entry.is_regular_file(entryError) &&
                 juce::String(entry.path().filename().string()).equalsIgnoreCase("custom.ini"))
        {
            return juce::File(entry.path().string());
        }
    }
    return {};
}
} // namespace

juce::String parseInterfaceIdentifier(const juce::String& text)
{
    const juce::String marker("InterfaceGUID = ");
    const int start = text.indexOfIgnoreCase(marker);
    if (start < 0)
        return {};
    const auto rest = text.substring(start + marker.length());
    const int end = rest.indexOfChar('}');
    // The closing brace belongs to the identifier, hence end + 1: "InterfaceGUID = {12}x" gives
    // "{12}".
    return end < 0 ? rest : rest.substring(0, end + 1);
}

juce::File findCustomIni(const juce::File& folder)
{
    if (!folder.isDirectory())
        return {};
    return searchFolder(std::filesystem::path(folder.getFullPathName().toStdString()), 0);
}

RegistrySettings RegistrySettings::load(const juce::File& file)
{
    RegistrySettings settings;
    settings.folder = file.getParentDirectory();
    juce::StringArray lines;
    if (file.existsAsFile())
        lines.addLines(file.loadFileAsString());
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (trimmed.isEmpty() || trimmed.startsWithChar('#') || trimmed.startsWithChar(';'))
            continue;
        const int equals = trimmed.indexOfChar('=');
        // Skips lines without "=" and lines with nothing before it, which have no key.
        if (equals <= 0)
            continue;
        // Blanks after "=" stay in the value: "A = b" is stored under "a" as " b". A key given
        // twice keeps its last value.
        settings.values[trimmed.substring(0, equals).trim().toLowerCase()] = trimmed.substring(equals + 1);
    }
    return settings;
}

juce::String RegistrySettings::getValue(const juce::String& key) const
{
    const auto found = values.find(key.toLowerCase());
    // A value of 259 characters is returned; one of 260 reads as if the key were missing.
    if (found == values.end() || found->second.length() > maxValueLength)
        return {};
    return found->second;
}

juce::String RegistrySettings::getClassLibraryPath(const juce::String& classIdentifier) const
{
    const auto value = getValue("HKEY_CLASSES_ROOT\\CLSID\\" + classIdentifier + "\\InprocServer32\\");
    if (value.isEmpty() || juce::File::isAbsolutePath(value))
        return value;
    return folder.getChildFile(value).getFullPathName();
}

DriverLocator::Places DriverLocator::defaultPlaces()
{
    Places places;
    places.programFolder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    // A relative path in the variable is ignored, since it would depend on the working directory;
    // the file beside the program is used then.
    const auto named = juce::SystemStats::getEnvironmentVariable(RegistrySettings::environmentVariable, {});
    places.registry = RegistrySettings::load(named.isNotEmpty() && juce::File::isAbsolutePath(named)
                                                 ? juce::File(named)
                                                 : places.programFolder.getChildFile(RegistrySettings::fileName));
    return places;
}

std::shared_ptr<const driver::DriverApi> DriverLocator::bind(const Places& places)
{
    auto searched = places.programFolder;
    auto customIni = findCustomIni(searched);
    if (customIni == juce::File() && places.searchProgramFiles)
    {
        const auto programFiles = places.registry.getProgramFilesFolder();
        if (programFiles.isNotEmpty() && juce::File::isAbsolutePath(programFiles))
        {
            // Reusing the variable makes the diagnostic below name the last folder tried.
            searched = juce::File(programFiles).getChildFile("Ostrid");
            if (searched.isDirectory())
                customIni = findCustomIni(searched);
        }
    }
    if (customIni == juce::File())
    {
        diagnostics::write("Failed to find custom.ini file: " + searched.getFullPathName());
        return nullptr;
    }

    const auto identifier = parseInterfaceIdentifier(customIni.loadFileAsString());
    const auto libraryPath = places.registry.getClassLibraryPath(identifier);
    juce::String error;
    auto api = libraryPath.isNotEmpty() && juce::File::isAbsolutePath(libraryPath)
                   ? driver::bindDriverLibrary(juce::File(libraryPath), error)
                   : nullptr;
    if (api == nullptr)
        diagnostics::write("Failed to load dll.");
    return api;
}
} // namespace UacLib
