#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// Orders size texts made of two numbers joined by an "x", such as "2x12": valid sizes (both
// numbers non-zero) come first, by their first and then their second number; every other
// text follows in text order. Usable with juce::Array::sort and with std::sort.
class DimensionTextComparator
{
public:
    // Negative, zero or positive. Two texts naming the same size ("2x12", "02x12") are
    // ordered by their text, so the ordering is total.
    static int compareElements(const juce::String& a, const juce::String& b);

    bool operator()(const juce::String& a, const juce::String& b) const { return compareElements(a, b) < 0; }

    struct Size
    {
        int first = 0;
        int second = 0;
        bool isValid() const { return first != 0 && second != 0; }
    };
    // The numbers before and after the first "x"; (0, 0) when there is no "x" or nothing
    // follows it. A side without a leading number reads as 0.
    static Size parse(const juce::String& text);
};
} // namespace common
