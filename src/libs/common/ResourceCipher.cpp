/*
 * XORs data with a generated keystream, drawing 64-bit words and spending them lowest byte first.
 * Unused bytes of a word carry over to the next apply call, so a stream may be processed in pieces
 * of any size, provided they come in order.
 */
#include "common/ResourceCipher.h"

namespace common
{
namespace
{
constexpr juce::uint64 cipherKey = 0x5651526573446174ULL;
constexpr juce::uint64 golden = 0x9e3779b97f4a7c15ULL;
} // namespace

ResourceCipher::ResourceCipher(juce::uint64 nonce) : state(cipherKey ^ (nonce * golden)) {}

juce::uint64 ResourceCipher::nextWord()
{
    state += golden;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

void ResourceCipher::apply(void* data, size_t size)
{
    auto* bytes = static_cast<juce::uint8*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        if (bytesLeftInWord == 0)
        {
            word = nextWord();
            bytesLeftInWord = 8;
        }
        bytes[i] ^= (juce::uint8)(word & 0xff);
        word >>= 8;
        --bytesLeftInWord;
    }
}
} // namespace common
