#pragma once

#include <juce_core/juce_core.h>

namespace remote
{
// The longest preset name taken from a file name, before unwanted characters go.
constexpr int presetNameSourceLength = 58;

// The name a preset gets on the unit when it comes from a preset file: the file's name without
// its folder and extension, its first 58 characters, in capitals, keeping only A to Z, 0 to 9 and
// the space (what the unit's display can show): "My Lead-2.kvp" gives "MY LEAD2".
juce::String presetNameFromFile(const juce::File& file);
} // namespace remote
