#include "ecosystem/EmailValidation.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::isValidEmail;

// An address of exactly the given length: a long local part at "example.com".
juce::String addressOfLength(int length)
{
    const juce::String domain("@example.com");
    return juce::String::repeatedString("a", length - domain.length()) + domain;
}

TEST(EmailValidation, TheWholeTextMustBeAnAddress)
{
    struct Case
    {
        juce::String text;
        bool valid;
    };
    const Case cases[] = {
        {"user@example.com", true},
        {"first.last@mail.example.org", true},
        {"user+tag@example.co", true},
        {"\"quoted local part\"@example.com", true},                        // blanks are fine within the quotes
        {juce::String::fromUTF8("j\xc3\xa9r\xc3\xb4me@example.com"), true}, // letters beyond ASCII
        {"user@example.c", false},                                          // a one-letter last label
        {"user@localhost", false},                                          // a single label
        {"user name@example.com", false},                                   // a blank outside quotes
        {"user@exa mple.com", false},
        {" user@example.com", false}, // the whole text, not a part of it
        {"user@example.com ", false},
        {"user@example.com\n", false},
        {"user.@example.com", false},
        {".user@example.com", false},
        {"us..er@example.com", false},
        {"user@@example.com", false},
        {"user@example..com", false},
        {"<user@example.com>", false},
        {"user@[127.0.0.1]", false},
        {"user", false},
        {"", false},
        {"@example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, isValidEmail(c.text)) << c.text;
}

TEST(EmailValidation, TheLongestAddressIs254Characters)
{
    EXPECT_TRUE(isValidEmail(addressOfLength(ecosystem::maxEmailLength)));
    EXPECT_FALSE(isValidEmail(addressOfLength(ecosystem::maxEmailLength + 1)));
    // A text long enough to exhaust the matcher's stack is refused without being matched.
    EXPECT_FALSE(isValidEmail(addressOfLength(1000000)));
    EXPECT_FALSE(isValidEmail("\"" + juce::String::repeatedString("x", 500000) + "\"@example.com"));
}
} // namespace
