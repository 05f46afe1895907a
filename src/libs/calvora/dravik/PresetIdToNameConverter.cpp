#include "calvora/dravik/PresetIdToNameConverter.h"

namespace calvora::dravik
{
juce::String PresetIdToNameConverter::toName(int position)
{
    // Positions past the alphabet (never sent by the unit) are labelled by their number.
    if (position < 0 || position >= 26)
        return "   " + juce::String(position);
    return "   " + juce::String::charToString((juce::juce_wchar)('A' + position));
}
} // namespace calvora::dravik
