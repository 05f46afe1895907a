#include "common/ResourcePath.h"

namespace common
{
bool isSafeResourcePath(const juce::String& path)
{
    if (path.isEmpty())
        return false;
    const auto first = path[0];
    if (first == '/' || first == '\\' || first == '~')
        return false;
    if (path.length() > 1 && path[1] == ':')
        return false;

    juce::StringArray segments;
    segments.addTokens(path, "/\\", {});
    return !segments.contains("..");
}
} // namespace common
