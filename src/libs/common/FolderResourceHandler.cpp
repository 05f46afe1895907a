/*
 * Serves resources from a folder on disk. Reading and testing for a file both go through resolve,
 * which turns a resource path into a file below the root or into an empty juce::File. Listing uses
 * resolve for its sub-folder too, and gives paths relative to the root.
 */
#include "common/FolderResourceHandler.h"

#include "common/Logger.h"
#include "common/ResourcePath.h"

namespace common
{
FolderResourceHandler::FolderResourceHandler(const juce::String& rootPath) : root(rootPath) {}

juce::File FolderResourceHandler::resolve(const juce::String& path) const
{
    if (!isSafeResourcePath(path))
    {
        VQ_LOG_WARNING("Refused resource path " + path.quoted());
        return {};
    }
    const juce::File rootFolder(root);
    auto file = rootFolder.getChildFile(path);
    // Belt and braces: whatever JUCE makes of the text, never hand out a file outside.
    return file.isAChildOf(rootFolder) ? file : juce::File();
}

juce::MemoryBlock FolderResourceHandler::read(const juce::String& path)
{
    juce::MemoryBlock data;
    const auto file = resolve(path);
    // A failed load is emptied, so the caller sees the same empty block as for a refused path or a
    // missing file.
    if (file != juce::File() && file.existsAsFile() && !file.loadFileAsData(data))
        data.reset();
    return data;
}

bool FolderResourceHandler::exists(const juce::String& path)
{
    const auto file = resolve(path);
    return file != juce::File() && file.existsAsFile();
}

juce::MD5 FolderResourceHandler::getChecksum()
{
    return {};
}

bool FolderResourceHandler::open()
{
    return true;
}

juce::StringArray FolderResourceHandler::findEntries(const juce::String& pattern)
{
    juce::String subFolder;
    juce::String wildcard = "*";
    // For "icons/a*.png" the star is at 7 and the slash at 5, giving the sub-folder "icons" and
    // the wildcard "a*.png". Without a slash the index is -1, so the wildcard starts at 0.
    const int star = pattern.lastIndexOfChar('*');
    if (star >= 0)
    {
        const int slash = pattern.substring(0, star).lastIndexOfChar('/');
        subFolder = slash >= 0 ? pattern.substring(0, slash) : juce::String();
        wildcard = pattern.substring(slash + 1);
    }

    const juce::File rootFolder(root);
    juce::File folder = rootFolder;
    if (subFolder.isNotEmpty())
    {
        folder = resolve(subFolder);
        if (folder == juce::File())
            return {};
    }
    if (!folder.isDirectory())
        return {};

    juce::StringArray result;
    // Backslashes from Windows paths become "/", so the listing looks the same on each platform.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, wildcard))
        if (!file.getFileName().startsWithChar('.'))
            result.add(file.getRelativePathFrom(rootFolder).replaceCharacter('\\', '/'));
    result.sort(false);
    return result;
}
} // namespace common
