#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ecosystem
{
class ImpulseResponse;
}

namespace remote
{
// The unit's user-IR record with version byte 3: a 96-byte header (version, data offset, the
// 58-byte name, the length code and the checksums), N samples of 24 bits (N = 896, 1,792,
// 5,376 or 9,856) and a 4-byte data checksum. Finished in this order: samples, data checksum,
// header checksums, header sum. Lives for one conversion, on one thread.
class UserIRDataBlock
{
public:
    static constexpr int version = 3;
    static constexpr int headerSize = 96;
    static constexpr int nameSize = 58;
    static constexpr int samplesPerLengthUnit = 896;
    static constexpr int layoutCount = 4;

    // The sample count of a layout index (0 to 3); 0 for any other index.
    static int sampleCountOfLayout(int layoutIndex);
    // The length code K = N / 896 of a layout index; 0 for any other index.
    static int lengthCodeOfLayout(int layoutIndex);
    // The load duration of a layout, N / 32000 seconds as a single-precision constant.
    static float durationOfLayout(int layoutIndex);
    // The record size 96 + 3N + 4 of a sample count.
    static int recordSize(int sampleCount) { return headerSize + 3 * sampleCount + 4; }

    // A new record of N samples (one of the four lengths, else null): every byte zero but the
    // version byte.
    static std::unique_ptr<UserIRDataBlock> create(int sampleCount);

    int getSampleCount() const { return sampleCount; }
    int getLengthCode() const { return sampleCount / samplesPerLengthUnit; }
    size_t getSize() const { return bytes.size(); }
    const std::uint8_t* getData() const { return bytes.data(); }

    // Byte 1 = 96, bytes 2 to 59 the low byte of each character of the name (cut at 58,
    // zero-filled), bytes 60 to 91 zero.
    void writeName(const juce::String& name);
    void writeName(const ecosystem::ImpulseResponse& impulseResponse);
    // Byte 92: the length code.
    void writeLengthCode();
    // Writes the values' low 24 bits from byte 96 on and the data checksum. A list longer than
    // the record writes nothing beyond the record and answers false; shorter lists leave zeros.
    bool writeSamples(const std::vector<int>& values);
    // Writes N samples of the first `count` samples of channel 0, from `offset` on (a negative
    // offset writes that many leading zeros), scaled so the largest magnitude over all
    // channels becomes full scale; positions past the samples are zero; a silent response
    // writes zeros. Then the data checksum.
    void writeNormalisedSamples(const juce::AudioBuffer<float>& samples, int count, int offset);
    void writeNormalisedSamples(const ecosystem::ImpulseResponse& impulseResponse, int offset);
    // Bytes 93 to 95: the header checksums over bytes 96 to the end, then the header sum.
    void writeChecksums();
    // The block becomes a copy of the record (resized only when its size differs).
    void copyTo(juce::MemoryBlock& out) const;

    // The N sample values of a finished record, sign-extended from 24 bits.
    static std::vector<int> decodeSamples(const juce::MemoryBlock& record);

private:
    explicit UserIRDataBlock(int sampleCount);

    void writeSampleAt(int index, std::uint32_t low24);
    void writeDataChecksum();

    int sampleCount;
    std::vector<std::uint8_t> bytes;
};
} // namespace remote
