#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// The cipher of the packed resource file. It only keeps the resources from being read or
// edited casually with a text editor; it is not protection against a determined reader.
// Bytes are XOR-ed with a keystream from a splitmix64 generator seeded with a fixed key
// mixed with a per-stream nonce (the index uses indexNonce, an entry its offset in the data
// area), so every entry can be deciphered on its own. The same call enciphers and deciphers.
class ResourceCipher
{
public:
    static constexpr juce::uint64 indexNonce = 0xffffffffffffffffULL;

    explicit ResourceCipher(juce::uint64 nonce);

    // Continues the keystream over the next bytes.
    void apply(void* data, size_t size);
    void apply(juce::MemoryBlock& block) { apply(block.getData(), block.getSize()); }

private:
    juce::uint64 nextWord();

    juce::uint64 state;
    juce::uint64 word = 0;
    int bytesLeftInWord = 0;
};
} // namespace common
