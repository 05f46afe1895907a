#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ecosystemgui
{
// The search text typed in the cabinet browser, cut into the wildcard patterns that every
// shown cabinet must match.
//
// Tokens are separated by blanks, line feeds, carriage returns and tabs; a stretch between
// double quotes is not split. Two breaks in a row give an empty token (a lone "*" that every
// text matches); an empty text gives none. A token opening with a quote loses it, and its
// closing quote. Each token becomes "*" + token + "*" with runs of stars made one.
juce::StringArray searchTextToPatterns(const juce::String& searchText);

// A wildcard pattern matched against whole texts: "*" matches any run of characters (none
// too), "?" exactly one character, every other character itself ignoring case.
//
// Worst case is text length x pattern length steps: a typed pattern such as "*a*a*a*b" never
// backtracks exponentially over a long description.
class WildcardPattern
{
public:
    // Characters folded to lower case, the form both sides are compared in.
    using Characters = std::vector<juce::juce_wchar>;
    static Characters fold(const juce::String& text);

    explicit WildcardPattern(const juce::String& pattern);

    bool matches(const juce::String& text) const { return matchesFolded(fold(text)); }
    bool matchesFolded(const Characters& foldedText) const;

    const juce::String& getText() const { return text; }

private:
    juce::String text;
    Characters pattern;
};
} // namespace ecosystemgui
