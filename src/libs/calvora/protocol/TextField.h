#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace calvora::protocol
{
// Fixed-width text fields of unit reports. Texts travel as UTF-8 bytes; a field holds at most
// a given number of bytes. Device data is untrusted: readers never look past the bytes they
// are given and turn invalid UTF-8 into U+FFFD; writers never split a character.
class TextField
{
public:
    // The UTF-8 bytes of the longest run of whole characters from the start of the text that
    // fits into maxBytes (no terminating zero).
    static std::vector<std::uint8_t> encode(const juce::String& text, std::size_t maxBytes);

    // encode, followed by zero bytes up to exactly fieldBytes.
    static std::vector<std::uint8_t> encodePadded(const juce::String& text, std::size_t fieldBytes);

    // The field's bytes up to the first zero byte (or all of them), decoded as UTF-8.
    static juce::String readUpToZero(const std::uint8_t* bytes, std::size_t size);

    // The field's bytes with every zero byte left out, decoded as UTF-8.
    static juce::String readSkippingZeros(const std::uint8_t* bytes, std::size_t size);

    // The same over the field [offset, offset + length) of a block of data, as far as the block
    // holds it; empty when the field starts past its end.
    static juce::String readUpToZero(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length);
    static juce::String readSkippingZeros(const std::vector<std::uint8_t>& data, std::size_t offset,
                                          std::size_t length);
};
} // namespace calvora::protocol
