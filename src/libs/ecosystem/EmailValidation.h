#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
// The longest e-mail address there can be (a path of 256 octets less its angle brackets).
constexpr int maxEmailLength = 254;

// The e-mail syntax check of the account forms and the login dialog: a local part of
// characters other than blanks, brackets, punctuation that separates addresses, "@" and
// quotes, in dot-separated runs, or any text in double quotes; then "@" and a domain of at
// least two dot-separated labels of such characters, the last one at least two characters
// long. The whole text must match. Texts longer than maxEmailLength are refused unread (the
// matcher recurses per character, so an endless text would exhaust the stack).
bool isValidEmail(const juce::String& text);
} // namespace ecosystem
