#pragma once

#include "UacLib/DriverApi.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace UacLib
{
// The interface identifier in the text of "custom.ini": from the first "InterfaceGUID = " (letter
// case ignored) up to and including the first "}" after it; the whole rest of the text when there
// is no "}", and empty when there is no marker.
juce::String parseInterfaceIdentifier(const juce::String& customIniText);

// The first file named "custom.ini" below a folder, searched depth first in the file system's
// listing order; a non-existent file when there is none. Linked folders are not entered.
juce::File findCustomIni(const juce::File& folder);

// The two registry values the driver is found by, kept in a small settings file of ours: one
// "KEY\VALUE-NAME=DATA" per line (a key's default value has an empty value name, so its line's key
// ends with a backslash); letter case of keys ignored, lines starting with ";" or "#" ignored. A
// relative path is relative to the settings file's folder.
class RegistrySettings
{
public:
    static constexpr const char* fileName = "registry.ini";
    static constexpr const char* environmentVariable = "UACLIB_REGISTRY_FILE";
    static constexpr const char* programFilesKey =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir";
    // A registry string value holds at most this many characters.
    static constexpr int maxValueLength = 259;

    RegistrySettings() = default;
    static RegistrySettings load(const juce::File& file);

    // The value, or empty when the key is missing or its value too long for the registry.
    juce::String getValue(const juce::String& key) const;
    // The folder of the programs, empty when not set.
    juce::String getProgramFilesFolder() const { return getValue(programFilesKey); }
    // The library path registered for a class identifier; empty when not set.
    juce::String getClassLibraryPath(const juce::String& classIdentifier) const;

private:
    juce::File folder;
    std::map<juce::String, juce::String> values; // keys in lower case
};

// Finds the driver library and binds it: "custom.ini" below the program's folder, else below the
// vendor's folder of the programs folder; its identifier gives the library path. Writes the
// diagnostic lines of a failure and returns null then.
class DriverLocator
{
public:
    struct Places
    {
        juce::File programFolder;
        RegistrySettings registry;
        // Whether "custom.ini" is also looked for below the vendor's folder of the programs folder
        // (the launcher looks only below its own folder).
        bool searchProgramFiles = true;
    };

    // The running program's folder, and the settings file named by the environment variable or
    // else the one beside the program.
    static Places defaultPlaces();

    static std::shared_ptr<const driver::DriverApi> bind(const Places& places);
};
} // namespace UacLib
