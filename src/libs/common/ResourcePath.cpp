/*
 * Decides which resource paths are acceptable and which match a wildcard pattern, looking only at
 * the text and never at the disk. Matching cuts path and pattern at the slashes and compares them
 * segment by segment, which keeps a star from reaching across a slash.
 */
#include "common/ResourcePath.h"

#include <vector>

namespace common
{
bool isSafeResourcePath(const juce::String& path)
{
    if (path.isEmpty())
        return false;
    const auto first = path[0];
    if (first == '/' || first == '\\' || first == '~')
        return false;
    if (path.length() > 1 && path[1] == ':')
        return false;

    juce::StringArray segments;
    // Both kinds of slash separate segments and only a whole segment counts, so "a/../b" and
    // "a\..\b" are refused while "a..b" passes.
    segments.addTokens(path, "/\\", {});
    return !segments.contains("..");
}

namespace
{
// One "/"-free segment against its pattern, "*" standing for one or more characters: the
// classic greedy match that backtracks to the last star only, which is exact for patterns of
// single stars and literals.
bool matchesSegment(const juce::String& text, const juce::String& pattern)
{
    std::vector<juce::juce_wchar> tokens, characters;
    // A star becomes two tokens, one taking exactly one character and one taking any number, which
    // enforces the minimum of one. The two values lie outside the Unicode range, so they cannot
    // equal a character of the text.
    constexpr juce::juce_wchar anyOne = -1, anyMore = -2;
    for (auto p = pattern.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '*')
        {
            tokens.push_back(anyOne);
            tokens.push_back(anyMore);
        }
        else
            tokens.push_back(c);
    }
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        characters.push_back(p.getAndAdvance());

    size_t t = 0, p = 0;
    // The value tokens.size() means that no star has been met yet, so a mismatch then fails at
    // once.
    size_t starToken = tokens.size(), starText = 0;
    while (t < characters.size())
    {
        if (p < tokens.size() && tokens[p] == anyMore)
        {
            starToken = p++;
            starText = t;
        }
        else if (p < tokens.size() && (tokens[p] == anyOne || tokens[p] == characters[t]))
        {
            ++p;
            ++t;
        }
        else if (starToken < tokens.size())
        {
            // The last star takes one more character and matching resumes after it. For "*b"
            // against "aab", "b" fails on the second "a", the star absorbs it, and the final "b"
            // matches.
            p = starToken + 1;
            t = ++starText;
        }
        else
            return false;
    }
    while (p < tokens.size() && tokens[p] == anyMore)
        ++p;
    return p == tokens.size();
}

// Every segment between slashes, empty ones included.
juce::StringArray splitAtSlashes(const juce::String& text)
{
    juce::StringArray segments;
    int start = 0;
    for (int slash = text.indexOfChar('/'); slash >= 0; slash = text.indexOfChar(start, '/'))
    {
        segments.add(text.substring(start, slash));
        start = slash + 1;
    }
    segments.add(text.substring(start));
    return segments;
}
} // namespace

bool matchesResourcePattern(const juce::String& path, const juce::String& pattern)
{
    const auto segments = splitAtSlashes(path), patternSegments = splitAtSlashes(pattern);
    if (segments.size() != patternSegments.size())
        return false;
    for (int i = 0; i < segments.size(); ++i)
        if (!matchesSegment(segments[i], patternSegments[i]))
            return false;
    return true;
}
} // namespace common
