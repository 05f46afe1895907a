/*
 * Derives a preset name by cutting, capitalising and then filtering.
 */
#include "remote/PresetFileName.h"

namespace remote
{
juce::String presetNameFromFile(const juce::File& file)
{
    // Cut before filtering, so dropped characters still count towards the limit.
    const auto upper = file.getFileNameWithoutExtension().substring(0, presetNameSourceLength).toUpperCase();
    juce::String name;
    for (auto c : upper)
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
            name += c;
    return name;
}
} // namespace remote
