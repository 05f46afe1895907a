#include "common/JsonReading.h"

namespace common
{
namespace
{
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// Whether the digits (no sign) name at most the largest 64-bit integer. The parser gathers the
// magnitude before the sign, so the same limit holds for negative numbers.
bool digitsFit(const juce::String& digits)
{
    const auto significant = digits.trimCharactersAtStart("0");
    const juce::String limit = "9223372036854775807";
    if (significant.length() != limit.length())
        return significant.length() < limit.length();
    return significant.compare(limit) <= 0; // same length: by character code
}
} // namespace

juce::Result checkJsonText(const juce::String& text, int maximumNesting)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            ++p;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maximumNesting)
                return juce::Result::fail(nestingTooDeep);
        }
        else if (c == ']' || c == '}')
            --depth;
        if (!isDigit(c) && c != '-')
        {
            ++p;
            continue;
        }

        if (c == '-')
            ++p;
        juce::String digits;
        while (isDigit(*p))
            digits += *p++;
        // The parser gathers the whole part as an integer even when a fraction or an exponent
        // follows (and then reads the number again as floating point): it must fit in any case.
        if (!digitsFit(digits))
            return juce::Result::fail(numberBeyond64Bits);
        while (isDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-')
            ++p;
    }
    return juce::Result::ok();
}

juce::Result parseJson(const juce::String& text, juce::var& result, int maximumNesting)
{
    result = juce::var();
    const auto checked = checkJsonText(text, maximumNesting);
    if (checked.failed())
        return checked;
    return juce::JSON::parse(text, result);
}
} // namespace common
