/*
 * Builds the unit's user-IR record in one byte vector and reads the samples back out of a finished
 * one. A block from create() gets its name, length code and samples, then writeChecksums(), and
 * copyTo() hands the bytes over. Samples arrive either as integers or as floats scaled to their
 * peak; both routes store through writeSampleAt() and end with the data checksum. The sums nest,
 * so a write after writeChecksums() leaves them out of date.
 */
#include "remote/UserIRDataBlock.h"

#include "common/Fletcher.h"
#include "ecosystem/ImpulseResponse.h"

#include <cmath>

namespace remote
{
namespace
{
// Both tables are indexed by layout and must stay in step. The counts are multiples of 896, which
// gives the length codes 1, 2, 6 and 11.
constexpr int sampleCounts[UserIRDataBlock::layoutCount] = {896, 1792, 5376, 9856};
constexpr float durations[UserIRDataBlock::layoutCount] = {0.028f, 0.056f, 0.168f, 0.308f};

} // namespace

int UserIRDataBlock::sampleCountOfLayout(int layoutIndex)
{
    return layoutIndex >= 0 && layoutIndex < layoutCount ? sampleCounts[layoutIndex] : 0;
}

int UserIRDataBlock::lengthCodeOfLayout(int layoutIndex)
{
    return sampleCountOfLayout(layoutIndex) / samplesPerLengthUnit;
}

float UserIRDataBlock::durationOfLayout(int layoutIndex)
{
    return layoutIndex >= 0 && layoutIndex < layoutCount ? durations[layoutIndex] : 0.0f;
}

std::unique_ptr<UserIRDataBlock> UserIRDataBlock::create(int sampleCount)
{
    for (auto n : sampleCounts)
        if (n == sampleCount)
            return std::unique_ptr<UserIRDataBlock>(new UserIRDataBlock(sampleCount));
    return nullptr;
}

// For 896 samples the vector holds 96 + 2,688 + 4 = 2,788 bytes.
UserIRDataBlock::UserIRDataBlock(int count) : sampleCount(count), bytes((size_t) recordSize(count), 0)
{
    bytes[0] = version;
}

void UserIRDataBlock::writeName(const juce::String& name)
{
    bytes[1] = headerSize;
    const int length = name.length();
    // A name of 58 or more characters fills the field with no closing zero. Characters above 0xff
    // lose their high bits: U+0142 is stored as 0x42.
    for (int i = 0; i < nameSize; ++i)
        bytes[(size_t) (2 + i)] = i < length ? (std::uint8_t)(name[i] & 0xff) : 0;
    std::fill(bytes.begin() + 2 + nameSize, bytes.begin() + 92, 0);
}

void UserIRDataBlock::writeName(const ecosystem::ImpulseResponse& impulseResponse)
{
    writeName(impulseResponse.getName());
}

void UserIRDataBlock::writeLengthCode()
{
    bytes[92] = (std::uint8_t) getLengthCode();
}

// Stores the low byte first, so -2 (0xfffffe) becomes FE FF FF. The index is not checked here;
// callers keep it below sampleCount.
void UserIRDataBlock::writeSampleAt(int index, std::uint32_t low24)
{
    auto* p = bytes.data() + headerSize + 3 * index;
    p[0] = (std::uint8_t)(low24 & 0xff);
    p[1] = (std::uint8_t)((low24 >> 8) & 0xff);
    p[2] = (std::uint8_t)((low24 >> 16) & 0xff);
}

bool UserIRDataBlock::writeSamples(const std::vector<int>& values)
{
    const int count = (int) std::min(values.size(), (size_t) sampleCount);
    for (int k = 0; k < count; ++k)
        writeSampleAt(k, (std::uint32_t) values[(size_t) k]);
    writeDataChecksum();
    return values.size() <= (size_t) sampleCount;
}

void UserIRDataBlock::writeNormalisedSamples(const juce::AudioBuffer<float>& samples, int count, int offset)
{
    // The peak is measured over the clamped count alone, so louder samples after it do not lower
    // the level.
    count = juce::jlimit(0, samples.getNumSamples(), count);
    float peak = 0.0f;
    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        peak = std::max(peak, samples.getMagnitude(channel, 0, count));

    // At most one of lead and start is nonzero: offset -3 writes three zeros and then x[0], offset
    // 5 begins at x[5]. Negating in 64 bits keeps the smallest int from overflowing.
    const int lead = offset < 0 ? (int) std::min<juce::int64>(-(juce::int64) offset, sampleCount) : 0;
    const int start = offset > 0 ? std::min(offset, sampleCount) : 0;
    const float* x = samples.getNumChannels() > 0 ? samples.getReadPointer(0) : nullptr;

    for (int k = 0; k < lead; ++k)
        writeSampleAt(k, 0);
    for (int k = 0; k < sampleCount - lead; ++k)
    {
        const int index = start + k;
        const float s = index < count && x != nullptr ? x[index] : 0.0f;
        // The peak maps to 2^31 - 16, so the largest magnitude never overflows; a silent
        // response has no peak to scale by and stays silent.
        const double scaled = peak > 0.0f ? (double) s * 2147483632.0 / (double) peak : 0.0;
        // Converting a non-finite double to an integer is undefined, so such a value becomes 0.
        const auto v = std::isfinite(scaled) ? (std::int32_t) scaled : 0;
        // Dropping the low 8 bits leaves the 24-bit value: the positive peak 0x7ffffff0 gives
        // 0x7fffff, the negative peak 0x80000010 gives 0x800000.
        writeSampleAt(lead + k, ((std::uint32_t) v) >> 8);
    }
    writeDataChecksum();
}

void UserIRDataBlock::writeNormalisedSamples(const ecosystem::ImpulseResponse& impulseResponse, int offset)
{
    writeNormalisedSamples(impulseResponse.getSamples(), impulseResponse.getSampleCount(), offset);
}

void UserIRDataBlock::writeDataChecksum()
{
    const size_t dataBytes = (size_t) sampleCount * 3;
    const auto [a, b] = common::fletcherSums(bytes.data() + headerSize, dataBytes, 65536);
    auto* p = bytes.data() + headerSize + dataBytes;
    // The sums are stored high byte first, the opposite of the samples: 0x1234 becomes 12 34.
    p[0] = (std::uint8_t)(a >> 8);
    p[1] = (std::uint8_t)(a & 0xff);
    p[2] = (std::uint8_t)(b >> 8);
    p[3] = (std::uint8_t)(b & 0xff);
}

void UserIRDataBlock::writeChecksums()
{
    // The range includes the four data checksum bytes, so they must already be in place.
    const auto [a, b] = common::fletcherSums(bytes.data() + headerSize, bytes.size() - headerSize, 256);
    bytes[93] = (std::uint8_t) a;
    bytes[94] = (std::uint8_t) b;
    std::uint32_t sum = 0;
    // Covers bytes 0 to 94, including the two sums just stored, but not byte 95, which receives
    // the result.
    for (int i = 0; i < 95; ++i)
        sum += bytes[(size_t) i];
    bytes[95] = (std::uint8_t)(sum & 0xff);
}

void UserIRDataBlock::copyTo(juce::MemoryBlock& out) const
{
    // copyFrom() does not grow the block, so the size must be right first.
    if (out.getSize() != bytes.size())
        out.setSize(bytes.size());
    out.copyFrom(bytes.data(), 0, bytes.size());
}

std::vector<int> UserIRDataBlock::decodeSamples(const juce::MemoryBlock& record)
{
    const auto size = (int) record.getSize();
    // The count follows from the size alone: 2,788 bytes give (2,788 - 100) / 3 = 896. A record of
    // exactly 100 bytes yields an empty list, just as a refused size does.
    if (size < recordSize(0) || (size - recordSize(0)) % 3 != 0)
        return {};
    const int count = (size - recordSize(0)) / 3;
    const auto* p = static_cast<const std::uint8_t*>(record.getData()) + headerSize;
    std::vector<int> values((size_t) count);
    for (int k = 0; k < count; ++k, p += 3)
    {
        int v = p[2] * 65536 + p[1] * 256 + p[0];
        // The top bit of the third byte is the sign: FE FF FF reads as 16,777,214 and becomes -2.
        if (p[2] >= 128)
            v -= 16777216;
        values[(size_t) k] = v;
    }
    return values;
}
} // namespace remote
