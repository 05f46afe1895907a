/*
 * Passes whole in-memory lists to the shared compression helpers, applying the size limit only
 * when decoding.
 */
#include "ecosystem/ReferenceListCodec.h"

#include "common/Compression.h"

namespace ecosystem
{
juce::MemoryBlock ReferenceListCodec::encode(const juce::MemoryBlock& listBytes)
{
    juce::MemoryBlock stored;
    common::compress(listBytes, stored);
    return stored;
}

bool ReferenceListCodec::decode(const juce::MemoryBlock& stored, juce::MemoryBlock& listBytes, juce::String& error)
{
    // Emptied first, so nothing from the caller's earlier use remains.
    listBytes.reset();
    return common::decompress(stored, listBytes, maxDecodedSize, &error);
}
} // namespace ecosystem
