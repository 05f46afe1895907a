#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ecosystem
{
// The record in which units of record version 2 receive one user impulse response: a 95-byte
// header (version, data offset, 58-byte name, checksums), 896 samples of 24 bits and a 4-byte
// data checksum. It lives only while a record is built: created, filled, copied into the
// caller's block and freed. Finish a record in this order: name, samples (which also write the
// data checksum), header checksums.
struct DeviceUserIR
{
    static constexpr int recordSize = 2787;
    static constexpr int version = 2;
    static constexpr int dataOffset = 95;
    static constexpr int nameOffset = 2;
    static constexpr int nameLength = 58;
    static constexpr int reservedOffset = 60;
    static constexpr int reservedLength = 32;
    static constexpr int headerChecksumOffset = 92;
    static constexpr int headerSumOffset = 94;
    static constexpr int sampleCount = 896;
    static constexpr int bytesPerSample = 3;
    static constexpr int dataChecksumOffset = dataOffset + sampleCount * bytesPerSample; // 2783

    std::array<std::uint8_t, recordSize> bytes{};

    // All bytes zero except the version byte.
    static std::unique_ptr<DeviceUserIR> create();

    // Writes the low 24 bits of each sample, little-endian, from the data offset on, then the
    // data checksum over all 2,688 sample bytes. Values past the 896th have no room and are
    // dropped.
    static void writeSamples(DeviceUserIR& record, const std::vector<int>& samples);

    // Header checksums A and B over the samples and the data checksum, then the header sum
    // over bytes 0 to 93.
    static void writeChecksums(DeviceUserIR& record);

    // Sizes the block to the record (reallocating only when its size differs) and copies it.
    static void copyTo(const DeviceUserIR& record, juce::MemoryBlock& out);
};

} // namespace ecosystem
