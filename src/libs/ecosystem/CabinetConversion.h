#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ecosystem
{
// The cabinet impulse set the editor keeps per cabinet: a 216-byte header (the name from
// byte 2, zero-terminated) and 64 responses of 5,980 samples of 24 bits, little-endian, in the
// order pair p = 2a + b (a 0 to 7, b 0 or 1), then response n (0 to 3) within the pair.
struct CabinetImpulseSet
{
    static constexpr size_t headerSize = 216;
    static constexpr size_t responseSize = 17940;                  // 5,980 samples
    static constexpr size_t size = headerSize + 64 * responseSize; // 1,148,376
    static size_t responseOffset(int a, int b, int n)
    {
        return headerSize + (size_t) ((2 * a + b) * 4 + n) * responseSize;
    }
};

// The unit's layouts: the header, then responses of 996 samples of 24 bits and 4 checksum bytes.
struct DeviceCabinetLayout
{
    static constexpr size_t headerSize = 216;
    static constexpr size_t responseSize = 2992;
    static constexpr int samplesPerResponse = 996;
};

// All 64 responses: 191,704 bytes.
struct DeviceCabinetSet : DeviceCabinetLayout
{
    static constexpr size_t size = headerSize + 64 * responseSize;
    // Header bytes 213 and 214 (Fletcher sums of everything after the header), then 215.
    static void writeChecksums(std::uint8_t* layout);
};

// The 4 responses of one microphone pair: 12,184 bytes.
struct DeviceCabinetMicPair : DeviceCabinetLayout
{
    static constexpr size_t size = headerSize + 4 * responseSize;
    static void writeChecksums(std::uint8_t* layout);
};

// The set converted into the unit's full layout. An input of another size is refused: out is
// emptied and false returned.
bool convertCabinetFullSet(const juce::MemoryBlock& impulseSet, juce::MemoryBlock& out);
// Pair 2a + b converted into the unit's microphone-pair layout; refused like the full set, and
// for a outside 0 to 7 or b outside 0 to 1.
bool convertCabinetMicPair(const juce::MemoryBlock& impulseSet, juce::MemoryBlock& out, int a, int b);
// One response: its first 1,992 samples resampled to half the rate, the first 996 of them
// scaled so the largest reaches 0.99 of full scale (a silent response stays silent), and the
// response's checksums.
void convertCabinetImpulse(const std::uint8_t* inputResponse, std::uint8_t* outputResponse);
void writeImpulseChecksum(std::uint8_t* outputResponse);

} // namespace ecosystem
