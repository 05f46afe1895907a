/*
 * Turns the web service's XML answer into a map of countries by name, skipping children that lack
 * the needed attributes and giving an empty map when the answer is empty, too large or unreadable.
 */
#include "ecosystem/AccountRecords.h"

#include "common/XmlParser.h"

namespace ecosystem
{
std::map<juce::String, Country> readCountryList(const juce::MemoryBlock& answer)
{
    std::map<juce::String, Country> countries;
    if (answer.getSize() == 0 || answer.getSize() > maxCountryListBytes)
        return countries;
    common::XmlLimits limits;
    limits.maximumBytes = maxCountryListBytes;
    juce::String error;
    const auto root = common::parseXml(answer, error, limits);
    if (root == nullptr)
        return countries;
    for (const auto* element : root->getChildIterator())
    {
        if (!element->hasAttribute("countryName") || !element->hasAttribute("countryHasStates"))
            continue;
        Country country;
        country.name = element->getStringAttribute("countryName");
        // The first entry of a name wins, and the states of a later one are not merged into it.
        if (countries.count(country.name) != 0)
            continue;
        // Leading digits only: "1", "2 states" and "01" have states, "yes" and "0" none.
        const auto flag = element->getStringAttribute("countryHasStates").initialSectionContainingOnly("0123456789");
        // Looking for a nonzero digit avoids a number conversion, so a long run of digits cannot
        // overflow.
        if (flag.containsAnyOf("123456789"))
            for (const auto* state : element->getChildIterator())
                if (state->hasAttribute("state"))
                    country.states.push_back(state->getStringAttribute("state"));
        // The key is copied before the move, as a pair builds its first member first.
        countries.emplace(country.name, std::move(country));
    }
    return countries;
}
} // namespace ecosystem
