#include "ecosystemgui/CabinetTextPattern.h"

#include <gtest/gtest.h>

using namespace ecosystemgui;

namespace
{
struct PatternCase
{
    const char* searchText;
    std::vector<const char*> patterns;
};

TEST(CabinetSearchText, IsCutIntoPatterns)
{
    const PatternCase cases[] = {
        {"", {}},
        {"brit", {"*brit*"}},
        {"green box", {"*green*", "*box*"}},
        // The empty token between two blanks is a lone star.
        {"green  box", {"*green*", "*", "*box*"}},
        {"green\tbox\nold\rred", {"*green*", "*box*", "*old*", "*red*"}},
        {"green ", {"*green*", "*"}},
        // A quoted pair is one token, without its quotes.
        {"\"green box\"", {"*green box*"}},
        {"\"green box\" old", {"*green box*", "*old*"}},
        {"'vintage'", {"*vintage*"}},
        {"\"open", {"*open*"}},
        {"\"", {"*"}},
        // Runs of stars typed or made by the wrapping count as one.
        {"a***b", {"*a*b*"}},
        {"*lead*", {"*lead*"}},
        {"**", {"*"}},
        {"4?12", {"*4?12*"}},
    };
    for (auto& c : cases)
    {
        juce::StringArray expected;
        for (auto* p : c.patterns)
            expected.add(p);
        EXPECT_EQ(searchTextToPatterns(c.searchText), expected) << "search text \"" << c.searchText << "\"";
    }
}

struct MatchCase
{
    const char* pattern;
    const char* text;
    bool matches;
};

TEST(CabinetSearchText, PatternsMatchTheWholeTextIgnoringCase)
{
    const MatchCase cases[] = {
        {"*", "", true},
        {"*", "anything", true},
        {"*brit*", "Brit Stack 4x12", true},
        {"*BRIT*", "old brit", true},
        {"*brit*", "Bri t", false},
        {"brit", "brit stack", false}, // the whole text must be matched
        {"brit*", "brit stack", true},
        {"*stack", "brit stack", true},
        {"*stack", "stack brit", false},
        {"*4?12*", "Brit 4x12", true},
        {"*4?12*", "Brit 412", false},
        {"?", "", false},
        {"?", "a", true},
        {"??", "a", false},
        {"*a*b*", "xxaxxbxx", true},
        {"*a*b*", "xxbxxaxx", false},
        {"*green box*", "The Green Box", true},
        {"*green box*", "green, box", false},
        {"*\xc3\xa9t\xc3\xa9*", "L'\xc3\x89T\xc3\x89", true}, // non-ASCII letters fold too
        {u8"*łódź*", u8"ŁÓDŹ Hall", true},                    // Latin Extended-A
        {u8"*зал*", u8"ЗАЛ", true},                           // Cyrillic
        {"", "", true},
        {"", "a", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(WildcardPattern(juce::String::fromUTF8(c.pattern)).matches(juce::String::fromUTF8(c.text)), c.matches)
            << "pattern \"" << c.pattern << "\" against \"" << c.text << "\"";
}

TEST(CabinetSearchText, ManyStarsAgainstALongTextEndWithoutBacktrackingExponentially)
{
    // Backtracking over every way to place the stars would not end within the test's life.
    const auto longText = juce::String::repeatedString("a", 200000);
    EXPECT_FALSE(WildcardPattern("*a*a*a*a*a*a*a*a*b").matches(longText));
    EXPECT_TRUE(WildcardPattern("*a*a*a*a*a*a*a*a*").matches(longText));
    EXPECT_TRUE(WildcardPattern("*a*a*a*a*b").matches(longText + "b"));
    EXPECT_FALSE(WildcardPattern("*a?a?a?a?b*").matches(longText));
}
} // namespace
