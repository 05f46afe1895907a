#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace common
{
// Conversions between text and values. Numbers are read in base 10 from the text's UTF-8
// bytes: white space before the number is skipped, text after it is ignored. Nothing is
// thrown and nothing is logged; failure shows only in the ok flag or the default.
//
// fromString<T>(text, ok) is provided for int, unsigned, float and juce::String. On failure
// (no number, or a value out of the type's range) *ok becomes false and the result is the
// type's largest value (2147483647, 4294967295, 3.40282347e38); on success *ok becomes true.
// An unsigned number written with a minus sign is a failure. The ok pointer may be null.
template <typename T> T fromString(const juce::String& text, bool* ok = nullptr);

template <> int fromString<int>(const juce::String& text, bool* ok);
template <> unsigned fromString<unsigned>(const juce::String& text, bool* ok);
template <> float fromString<float>(const juce::String& text, bool* ok);
// The text itself; always succeeds.
template <> juce::String fromString<juce::String>(const juce::String& text, bool* ok);

// fromString<T>(text, defaultValue): the value, or the default when the text does not hold one.
template <
    typename T, typename Default,
    typename = std::enable_if_t<std::is_convertible_v<Default, T> && !std::is_null_pointer_v<std::decay_t<Default>> &&
                                !std::is_same_v<std::decay_t<Default>, bool*>>>
T fromString(const juce::String& text, Default&& defaultValue)
{
    bool ok = false;
    auto value = fromString<T>(text, &ok);
    return ok ? value : static_cast<T>(std::forward<Default>(defaultValue));
}

// Decimal text, with a minus sign for negative values.
juce::String toString(int value);
juce::String toString(const juce::String& text);
// The block's bytes decoded as UTF-8, up to its size or its first zero byte. A byte that does
// not start a valid UTF-8 sequence becomes U+FFFD, so text from devices and files never
// yields an invalid string.
juce::String toString(const juce::MemoryBlock& block);

// The one way bytes from outside (files, devices, the network, the environment) become text:
// decoded as UTF-8 up to the size or the first zero byte, every byte that does not start a
// valid, shortest-form sequence of a code point other than a surrogate becoming U+FFFD.
juce::String fromUtf8Bytes(const void* data, size_t size);
// The same for a zero-terminated C string; empty for null.
juce::String fromUtf8Bytes(const char* zeroTerminated);
// True when all the bytes are valid UTF-8 and none is zero: for readers that refuse bad text
// rather than repair it.
bool isValidUtf8(const void* data, size_t size);

// The character itself when it may appear in a name ("A" to "Z", "a" to "z", "0" to "9",
// "-" and the space), otherwise a space.
juce::juce_wchar sanitizeNameCharacter(juce::juce_wchar character);
bool isAllowedNameCharacter(juce::juce_wchar character);

// Two lower-case hexadecimal digits per byte, no separators; empty for an empty block.
juce::String toHexString(const juce::MemoryBlock& block);
// Bytes from hexadecimal text, two digits per byte, either case. Characters other than letters
// and digits (blanks, ":" and the like) may separate the digits and are skipped. A letter
// outside A to F, or an odd number of digits, makes the whole text invalid: the result is
// then empty and *ok false.
juce::MemoryBlock fromHexString(const juce::String& text, bool* ok = nullptr);
// The same, read straight from size bytes of UTF-8 text (no zero terminator needed), so that
// megabytes of digits need not become a juce::String first. A zero byte makes it invalid.
juce::MemoryBlock fromHexUtf8(const char* text, size_t size, bool* ok = nullptr);
// The unbroken pairs of hexadecimal digits (either case) at the start of the text decoded
// into out, which has room for size / 2 bytes: returns the number of characters read, an even
// number that stops before the first character that is not a digit (or a last lone digit).
size_t decodeHexPairs(const char* text, size_t size, juce::uint8* out);

// The text's UTF-8 bytes followed by one zero byte.
juce::MemoryBlock toMemoryBlock(const juce::String& text);
// Fills the block the same way, replacing what it held.
void toMemoryBlock(const juce::String& text, juce::MemoryBlock& block);

// The text parsed as XML by common::parseXml. Null for an empty text (error untouched) or one
// that does not parse (error = the parser's message); otherwise the root element, with the
// error emptied. Content after the root element is ignored.
std::unique_ptr<juce::XmlElement> createXmlDocument(juce::String& error, const juce::String& text);
} // namespace common
