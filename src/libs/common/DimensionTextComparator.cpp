/*
 * Orders size texts by parsing both into number pairs and comparing those first, with the text
 * itself deciding between equal sizes and between texts that are no sizes.
 */
#include "common/DimensionTextComparator.h"

namespace common
{
DimensionTextComparator::Size DimensionTextComparator::parse(const juce::String& text)
{
    const int x = text.indexOfChar('x');
    // "12x" is rejected here, while "x12" passes, reads as (0, 12) and then fails isValid.
    if (x < 0 || x == text.length() - 1)
        return {};
    return {text.substring(0, x).getIntValue(), text.substring(x + 1).getIntValue()};
}

int DimensionTextComparator::compareElements(const juce::String& a, const juce::String& b)
{
    if (a == b)
        return 0;
    const auto sizeA = parse(a);
    const auto sizeB = parse(b);
    if (sizeA.isValid())
    {
        if (!sizeB.isValid())
            return -1;
        if (sizeA.first != sizeB.first)
            return sizeA.first < sizeB.first ? -1 : 1;
        if (sizeA.second != sizeB.second)
            return sizeA.second < sizeB.second ? -1 : 1;
        // Never 0, since identical texts returned earlier: "02x12" sorts before "2x12".
        return a.compare(b) < 0 ? -1 : 1;
    }
    if (sizeB.isValid())
        return 1;
    return a.compare(b);
}
} // namespace common
