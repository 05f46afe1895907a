#include "ecosystemgui/CabinetTextPattern.h"

namespace ecosystemgui
{
namespace
{
bool isQuote(juce::juce_wchar c)
{
    return c == '"' || c == '\'';
}

// Lower case without depending on the process's locale, which leaves everything but ASCII
// alone in the "C" locale programs start in: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic capitals, the letters of cabinet and studio names.
juce::juce_wchar foldCase(juce::juce_wchar c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F)
    {
        if (c == 0x130)
            return 'i';
        if (c == 0x178)
            return 0xFF;
        const bool oddIsUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        const bool isUpper = oddIsUpper ? (c % 2 == 1) : (c % 2 == 0);
        return isUpper ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return juce::CharacterFunctions::toLowerCase(c);
}
} // namespace

juce::StringArray searchTextToPatterns(const juce::String& searchText)
{
    juce::StringArray tokens;
    tokens.addTokens(searchText, " \n\r\t", "\"");

    juce::StringArray patterns;
    for (auto token : tokens)
    {
        if (token.isNotEmpty() && isQuote(token[0]))
        {
            token = token.substring(1);
            if (token.isNotEmpty() && isQuote(token.getLastCharacter()))
                token = token.dropLastCharacters(1);
        }
        auto pattern = "*" + token + "*";
        while (pattern.contains("**"))
            pattern = pattern.replace("**", "*");
        if (!pattern.startsWithChar('*'))
            pattern = "*" + pattern;
        if (!pattern.endsWithChar('*'))
            pattern << "*";
        patterns.add(pattern);
    }
    return patterns;
}

WildcardPattern::Characters WildcardPattern::fold(const juce::String& text)
{
    Characters chars;
    chars.reserve((size_t) text.length());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        chars.push_back(foldCase(*p));
    return chars;
}

WildcardPattern::WildcardPattern(const juce::String& patternText) : text(patternText), pattern(fold(patternText)) {}

bool WildcardPattern::matchesFolded(const Characters& t) const
{
    // Greedy matching that, on a mismatch, only returns to the last star seen: a later star
    // makes every earlier choice final, so each text position is tried at most once per
    // pattern position.
    const auto& p = pattern;
    const size_t noStar = p.size();
    size_t pi = 0, ti = 0;
    size_t starPattern = noStar;
    size_t starText = 0;
    while (ti < t.size())
    {
        if (pi < p.size() && p[pi] == '*')
        {
            starPattern = pi++;
            starText = ti;
        }
        else if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti]))
        {
            ++pi;
            ++ti;
        }
        else if (starPattern != noStar)
        {
            // The last star swallows one more character; matching resumes after it.
            pi = starPattern + 1;
            ti = ++starText;
        }
        else
        {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}
} // namespace ecosystemgui
