#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// Builds the packed resource file from a resources folder: every file below it, at any
// depth, under its path relative to the folder ("/" separators). Hidden files and folders
// (names starting with ".") are left out. The file is written beside the destination first
// and renamed into place, so a failed run leaves any earlier file untouched.
class ResourcePacker
{
public:
    // Returns false with a reason in errorText when the folder cannot be read or the file
    // cannot be written.
    static bool pack(const juce::File& resourcesFolder, const juce::File& destination, juce::String& errorText);
};
} // namespace common
