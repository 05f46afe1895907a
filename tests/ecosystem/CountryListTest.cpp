/*
 * Checks how the server's answer is turned into countries, found by name, with the states of each.
 * Entries that lack a needed attribute are left out without spoiling the rest, while an answer
 * that is no country list, or is too large, gives an empty result.
 */
#include "ecosystem/AccountRecords.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::readCountryList;

juce::MemoryBlock bytes(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

TEST(CountryList, CountriesAndTheirStatesComeInDocumentOrder)
{
    // Attributes decide and element names do not, so "anything" and "s" are read like country and
    // state, while "other" has no state attribute and is skipped. countryHasStates is read as a
    // leading number: "2 lists" counts as 2, so the states are taken.
    const auto countries = readCountryList(
        bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><countries>"
              "<country countryName=\"United States\" countryHasStates=\"1\"><state state=\"Texas\"/>"
              "<state state=\"California\"/><other/><state state=\"New York\"/></country>"
              "<country countryName=\"France\" countryHasStates=\"0\"><state state=\"Ignored\"/></country>"
              "<anything countryName=\"Canada\" countryHasStates=\"2 lists\"><s state=\"Ontario\"/></anything>"
              "<country countryName=\"Nowhere\"/>"                                  // no countryHasStates
              "<country countryHasStates=\"1\"><state state=\"Orphan\"/></country>" // no name
              "<country countryName=\"France\" countryHasStates=\"1\"><state state=\"Twice\"/></country>"
              "<country countryName=\"Spain\" countryHasStates=\"yes\"><state state=\"Madrid\"/></country>"
              "</countries>"));
    // Of the seven entries, one has no countryHasStates, one has no name and one repeats France,
    // which leaves four.
    ASSERT_EQ(4u, countries.size());
    EXPECT_EQ((std::vector<juce::String>{"Texas", "California", "New York"}), countries.at("United States").states);
    EXPECT_TRUE(countries.at("France").states.empty()); // the first of the two wins
    EXPECT_EQ(std::vector<juce::String>{"Ontario"}, countries.at("Canada").states);
    EXPECT_TRUE(countries.at("Spain").states.empty()); // no leading digits: no states
    EXPECT_EQ(juce::String("Canada"), countries.at("Canada").name);
}

TEST(CountryList, AnswersThatAreNoListGiveNoCountries)
{
    // One entry has 47 bytes, so 30000 of them and the outer tags make 1,410,023 bytes. The text
    // is well formed, so its size is the only reason to refuse it.
    const juce::String tooLarge =
        "<countries>" + juce::String::repeatedString("<country countryName=\"X\" countryHasStates=\"0\"/>", 30000) +
        "</countries>";
    ASSERT_GT((size_t) tooLarge.getNumBytesAsUTF8(), ecosystem::maxCountryListBytes);
    for (const juce::String& answer : {juce::String(), juce::String("<html><body>Sign in</body></html>"),
                                       juce::String("<countries><country countryName="), juce::String("OK"), tooLarge})
        EXPECT_TRUE(readCountryList(bytes(answer)).empty()) << answer.substring(0, 60);
}
} // namespace
