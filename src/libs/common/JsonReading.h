#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// JSON text from outside (configuration files, messages, the network) is read through here: a
// scan refuses what the framework's parser would misread or not survive before it parses.
//  - A number whose whole part does not fit a signed 64-bit value: the parser gathers it as an
//    integer and wraps it round (2^64 + 258 reads as 258), so a range check after parsing cannot
//    catch it (with a fraction or an exponent the overflow happens all the same).
//  - Objects and arrays nested deeper than the limit: the parser recurses once per level.
// Brackets and digits inside strings do not count.
inline constexpr const char* numberBeyond64Bits = "Number beyond 64 bits";
inline constexpr const char* nestingTooDeep = "Nesting too deep";
inline constexpr int defaultJsonNesting = 64;

// Ok, or the failure above that the text has.
juce::Result checkJsonText(const juce::String& text, int maximumNesting = defaultJsonNesting);
// The text parsed by the framework's parser once it passed the check; void on any failure.
juce::Result parseJson(const juce::String& text, juce::var& result, int maximumNesting = defaultJsonNesting);
} // namespace common
