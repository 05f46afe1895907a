#include "calvora/dravik/SerialNumberConverter.h"

namespace calvora::dravik
{
namespace
{
const juce::String prefix("10");

// Splits at every "-", keeping empty parts, so that "21--" has three parts.
juce::StringArray splitParts(const juce::String& text)
{
    juce::StringArray parts;
    int start = 0;
    for (;;)
    {
        const int dash = text.indexOfChar(start, '-');
        if (dash < 0)
        {
            parts.add(text.substring(start));
            return parts;
        }
        parts.add(text.substring(start, dash));
        start = dash + 1;
    }
}

// A decimal number made of digits only (no sign, no blanks), small enough for 64 bits.
bool readDigits(const juce::String& text, juce::uint64& value)
{
    if (text.isEmpty() || text.length() > 18 || !text.containsOnly("0123456789"))
        return false;
    value = 0;
    for (auto c : text)
        value = value * 10 + (juce::uint64)(c - '0');
    return true;
}
} // namespace

SerialNumberConverter::Conversion SerialNumberConverter::convert(const juce::String& serial)
{
    const auto parts = splitParts(serial);
    if (parts.size() != 4 || parts[0] != "21")
        return fail(serial + " is not a valid Dravik serial number");

    juce::uint64 monthYear = 0;
    if (parts[1].length() != 4 || !readDigits(parts[1], monthYear))
        return fail(serial + " is not a valid MMYY Dravik serial number");
    if (monthYear >= 1300)
        return fail(serial + " is not a valid MM Dravik serial number");
    if (monthYear % 100 <= 17)
        return fail(serial + " is not a valid YY Dravik serial number");

    juce::uint64 counter = 0;
    if (!readDigits(parts[3], counter) || counter < 1 || counter > 9999)
        return fail(serial + " is not a valid ZZZZ Dravik serial number");

    // The third part is not checked on its own: whatever it holds must still make a number
    // together with the fourth (a text that is not one cannot be converted).
    const auto joint = parts[2] + parts[3];
    juce::uint64 number = 0;
    if (!readDigits(joint, number))
        return fail(serial + " Dravik serial number cannot be converted:" + joint);

    const auto converted = prefix + juce::String::toHexString((juce::int64) number).toUpperCase().substring(0, 6);
    if (converted.length() != 8)
        return fail(serial + " Dravik serial number cannot be converted:" + converted);
    return {true, converted};
}
} // namespace calvora::dravik
