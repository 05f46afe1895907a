/*
 * Turns UTF-16 bytes into a JUCE string by measuring the text, joining surrogate pairs and
 * building the string from zero-terminated UTF-32.
 */
#include "UacLib/Utf16Text.h"

#include <vector>

namespace UacLib
{
juce::String readUtf16Text(const void* bytes, std::size_t maxUnits)
{
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    // Assembled byte by byte, so the buffer needs no 2-byte alignment and the host's byte order
    // does not matter.
    auto unitAt = [data](std::size_t i) { return (juce::juce_wchar)(data[2 * i] | (data[2 * i + 1] << 8)); };

    std::size_t length = 0;
    while (length < maxUnits && unitAt(length) != 0)
        ++length;

    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve(length + 1);
    for (std::size_t i = 0; i < length; ++i)
    {
        const auto unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length)
        {
            const auto low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // For example D83D DE00 gives 10000 + F400 + 200 = 1F600, all in hex.
                codePoints.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        codePoints.push_back(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    codePoints.push_back(0);
    return juce::String(juce::CharPointer_UTF32(codePoints.data()));
}
} // namespace UacLib
