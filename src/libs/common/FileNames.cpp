#include "common/FileNames.h"

namespace common
{
bool isPlainFileName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar('/');
}

juce::File fileInFolder(const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || !isPlainFileName(name))
        return {};
    // Joined as text: the folder's full path is absolute, and the name is never parsed.
    return juce::File(juce::File::addTrailingSeparator(folder.getFullPathName()) + name);
}
} // namespace common
