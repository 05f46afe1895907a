#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace common
{
// Converts between a parameter's value and the text a widget shows and reads back (decibels,
// percentages, frequencies, named choices). Created by name from the converter factory and
// configured once with the parameter's "converter" element; used on the message thread.
template <typename T> class UIConverter
{
public:
    struct FromTextResult
    {
        bool ok = false;
        T value{};
    };

    virtual ~UIConverter() = default;
    // Reads the settings from the attributes of the element's XML text.
    virtual void configure(const juce::String& xmlText) = 0;
    virtual juce::String toText(T value) const = 0;
    virtual FromTextResult fromText(const juce::String& text) const = 0;
};

namespace uiconverter
{
// The value of a setting whose attribute is absent.
constexpr int missingSetting = -999;

// Typed text as a number the way the C library reads integers: leading blanks and a sign,
// then the leading digits; anything after them is ignored. False for text without digits
// or outside the 32-bit range.
bool parseTypedInteger(const juce::String& text, int& result);

// The root element of a converter's XML text, null when the text does not parse.
std::unique_ptr<juce::XmlElement> parseSettings(const juce::String& xmlText);

// An integer setting: the attribute's leading integer (0 when it has none), limited to the
// 32-bit range; missingSetting when the element or the attribute is absent.
int readIntegerSetting(const juce::XmlElement* settings, const juce::String& attribute);

// Index of the entry of an ascending table nearest to n; a tie goes to the lower index.
template <size_t N> int nearestIndex(const std::array<int, N>& table, int n)
{
    size_t i = 0;
    while (i < N && table[i] < n)
        ++i;
    if (i == N)
        return static_cast<int>(N - 1);
    if (i == 0)
        return 0;
    const auto above = static_cast<juce::int64>(table[i]) - n;
    const auto below = static_cast<juce::int64>(n) - table[i - 1];
    return static_cast<int>(above < below ? i : i - 1);
}

// Keeps an index inside a table of N entries.
template <size_t N> size_t tableIndex(int value)
{
    return static_cast<size_t>(juce::jlimit(0, static_cast<int>(N) - 1, value));
}

// A 64-bit intermediate as an int, limited to the 32-bit range.
inline int limitToInt(juce::int64 value)
{
    return static_cast<int>(
        juce::jlimit<juce::int64>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value));
}
} // namespace uiconverter
} // namespace common
