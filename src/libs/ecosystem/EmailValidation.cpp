/*
 * Checks an address by its length in UTF-8 bytes, then against one regular expression, compiled on
 * the first call that gets past the length check.
 */
#include "ecosystem/EmailValidation.h"

#include <regex>
#include <string>

namespace ecosystem
{
bool isValidEmail(const juce::String& text)
{
    const std::string utf8 = text.toStdString();
    if (utf8.size() > (size_t) maxEmailLength)
        return false;
    static const std::regex pattern(
        R"re((?:(?:[^<>()\[\].,;:\s@"]+(?:\.[^<>()\[\].,;:\s@"]+)*)|".+")@(?:(?:[^<>()\[\].,;:\s@"]+\.)+[^<>()\[\].,;:\s@"]{2,}))re",
        std::regex::ECMAScript);
    return std::regex_match(utf8, pattern);
}
} // namespace ecosystem
