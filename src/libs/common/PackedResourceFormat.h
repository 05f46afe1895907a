#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace common
{
// Layout of the packed resource file "resource.dat" (all integers little-endian):
//   0   4  signature "VQRS"
//   4   1  format version, 1
//   5   8  N, the length of the index in bytes
//   13  N  the index, enciphered (ResourceCipher with its index nonce)
//   13+N   the data area: each entry's bytes, enciphered with its offset as the nonce
// The deciphered index is a 32-bit entry count followed, per entry in ascending path
// order, by the path's UTF-8 length (32 bits), the path, and the entry's offset in the
// data area and its size (64 bits each).
struct PackedResourceFormat
{
    static constexpr juce::uint32 signature = 0x53525156; // "VQRS" in file order
    static constexpr juce::uint8 version = 1;
    static constexpr juce::int64 headerSize = 13;
    static constexpr const char* fileName = "resource.dat";

    struct Entry
    {
        juce::uint64 offset = 0;
        juce::uint64 size = 0;
    };
    using EntryTable = std::map<juce::String, Entry>;

    // The plain (not yet enciphered) index of a table.
    static juce::MemoryBlock encodeIndex(const EntryTable& table);

    // Reads a deciphered index. Every entry must lie inside a data area of the given
    // length, carry a safe relative path and appear once; otherwise false with a reason,
    // and the table is left empty.
    static bool decodeIndex(const juce::MemoryBlock& index, juce::uint64 dataLength, EntryTable& table,
                            juce::String& error);
};
} // namespace common
