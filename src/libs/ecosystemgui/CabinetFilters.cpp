/*
 * Implements the tests a cabinet summary goes through, by state, by location and by search text.
 * They read only the summary and their own fixed members, so the worker thread can call them.
 */
#include "ecosystemgui/CabinetFilters.h"

#include "ecosystem/Cabinet.h"

namespace ecosystemgui
{
bool BasicFilter::accepts(const CabinetFiltering::CabinetSummary& s) const
{
    // A ready store cabinet with onSale false fails; a ready one on the computer passes whatever
    // its onSale.
    return s.status == ecosystem::Cabinet::Ready && s.location != ecosystem::Cabinet::UndefinedLocation &&
           (s.onSale || s.location != ecosystem::Cabinet::Store);
}

bool LocationFilter::accepts(const CabinetFiltering::CabinetSummary& s) const
{
    // An undefined location matches no switch, and with all three off nothing passes.
    return (computer && s.location == ecosystem::Cabinet::Computer) ||
           (unit && s.location == ecosystem::Cabinet::Unit) || (store && s.location == ecosystem::Cabinet::Store);
}

TextFilter::TextFilter(const juce::String& searchText)
{
    for (auto& pattern : searchTextToPatterns(searchText))
        patterns.emplace_back(pattern);
}

bool TextFilter::accepts(const CabinetFiltering::CabinetSummary& s) const
{
    if (patterns.empty())
        return true;
    // Each text is folded once for all patterns.
    const WildcardPattern::Characters texts[] = {WildcardPattern::fold(s.name), WildcardPattern::fold(s.studio),
                                                 WildcardPattern::fold(s.description)};
    for (auto& pattern : patterns)
    {
        bool matched = false;
        // The assignment inside the condition is intended: it keeps the outcome for the test after
        // the loop.
        for (auto& text : texts)
            if ((matched = pattern.matchesFolded(text)))
                break;
        if (!matched)
            return false;
    }
    return true;
}

juce::StringArray TextFilter::getPatterns() const
{
    juce::StringArray texts;
    for (auto& pattern : patterns)
        texts.add(pattern.getText());
    return texts;
}
} // namespace ecosystemgui
