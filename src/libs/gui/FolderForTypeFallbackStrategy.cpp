/*
 * Maps a resource path to the places in one shared folder where it may also be found. accepts
 * decides by extension, and getCandidatePaths drops directories from the right until only the file
 * name is left. A path that is not accepted comes back unchanged as the sole candidate.
 */
#include "gui/FolderForTypeFallbackStrategy.h"

namespace gui
{
FolderForTypeFallbackStrategy::FolderForTypeFallbackStrategy(const juce::String& sharedFolder,
                                                             juce::StringArray typeExtensions)
    : folder(sharedFolder), extensions(typeExtensions.begin(), typeExtensions.end())
{
}

bool FolderForTypeFallbackStrategy::accepts(const juce::String& path) const
{
    const int dot = path.lastIndexOfChar('.');
    if (dot < 0)
        return false;
    // With a dot only in a directory name, as in a.b/c, this yields "b/c", which matches no plain
    // extension.
    const auto extension = path.substring(dot + 1);
    for (const auto& candidate : extensions)
        if (candidate == extension) // case-sensitive
            return true;
    return false;
}

juce::StringArray FolderForTypeFallbackStrategy::getCandidatePaths(const juce::String& path) const
{
    if (!accepts(path))
        return {path};

    juce::StringArray parts;
    parts.addTokens(path, "/", {}); // empty parts stay
    const auto fileName = parts[parts.size() - 1];
    const int directories = parts.size() - 1;
    if (directories == 0)
        return {folder + "/" + path};

    juce::StringArray candidates;
    // k is the number of leading directories kept.
    for (int k = directories; k >= 1; --k)
    {
        juce::String candidate = folder;
        for (int i = 0; i < k; ++i)
            candidate << "/" << parts[i];
        candidates.add(candidate + "/" + fileName);
    }
    candidates.add(folder + "/" + fileName);
    return candidates;
}
} // namespace gui
