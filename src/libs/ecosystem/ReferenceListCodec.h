#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
// The stored form of the reference lists' local copies and of the remote microphone list:
// the list's bytes as a zlib stream.
struct ReferenceListCodec
{
    // Far more than any list; a forged stream cannot inflate past it.
    static constexpr size_t maxDecodedSize = 4 * 1024 * 1024;

    static juce::MemoryBlock encode(const juce::MemoryBlock& listBytes);
    // False (with the reason) for bytes that are not a complete stream within the limit.
    static bool decode(const juce::MemoryBlock& stored, juce::MemoryBlock& listBytes, juce::String& error);
};
} // namespace ecosystem
