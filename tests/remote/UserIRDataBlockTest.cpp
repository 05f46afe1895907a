/*
 * Pins down the byte layout of a record by building records through UserIRDataBlock and reading
 * the raw bytes back. A record is a 96-byte header, three little-endian bytes per sample and a
 * 4-byte data checksum. The header has the version at 0, the name from 2, the length code at 92
 * and check bytes at 93 to 95. Checksums are written last because they cover what the other calls
 * wrote. Further tests look at scaling to the peak and at offsets into the source.
 */
#include "remote/UserIRDataBlock.h"
#include "ecosystem/ImpulseResponse.h"
#include "remote/UserIRConversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace
{
using remote::UserIRDataBlock;

const std::uint8_t* bytesOf(const juce::MemoryBlock& block)
{
    return static_cast<const std::uint8_t*>(block.getData());
}

// An independent reading of the checksum rule.
std::pair<std::uint32_t, std::uint32_t> sums(const std::uint8_t* p, size_t n, std::uint32_t m)
{
    std::uint64_t a = 0, b = 0;
    // a sums the bytes and b sums the successive values of a, so b also depends on their order: 1,
    // 2, 3 give a = 6 and b = 1 + 3 + 6 = 10, while 3, 2, 1 give b = 14.
    for (size_t i = 0; i < n; ++i)
    {
        a = (a + p[i]) % m;
        b = (b + a) % m;
    }
    return {(std::uint32_t) a, (std::uint32_t) b};
}

// Builds a complete record. Passing more values than sampleCount marks the test as failed but
// still returns a record, since EXPECT_TRUE does not stop the function.
juce::MemoryBlock recordOf(int sampleCount, const juce::String& name, const std::vector<int>& values)
{
    auto record = UserIRDataBlock::create(sampleCount);
    record->writeName(name);
    record->writeLengthCode();
    EXPECT_TRUE(record->writeSamples(values));
    record->writeChecksums();
    juce::MemoryBlock out;
    record->copyTo(out);
    return out;
}

TEST(UserIRDataBlockTest, FourLayoutsWithTheirLengthsCodesSizesAndDurations)
{
    struct Row
    {
        int layout, samples, code, size;
        float seconds;
    };
    // The length code counts blocks of 896 samples (5376 / 896 = 6), and the size is 100 + 3 *
    // samples. The duration is one and a half times what the record holds at 48 kHz, which leaves
    // room to shift: 0.028 s is 1,344 samples for 896 values.
    for (const auto& row : {Row{0, 896, 1, 2788, 0.028f}, Row{1, 1792, 2, 5476, 0.056f}, Row{2, 5376, 6, 16228, 0.168f},
                            Row{3, 9856, 11, 29668, 0.308f}})
    {
        EXPECT_EQ(row.samples, UserIRDataBlock::sampleCountOfLayout(row.layout));
        EXPECT_EQ(row.code, UserIRDataBlock::lengthCodeOfLayout(row.layout));
        EXPECT_EQ(row.seconds, UserIRDataBlock::durationOfLayout(row.layout));
        auto record = UserIRDataBlock::create(row.samples);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ((size_t) row.size, record->getSize());
        EXPECT_EQ(3, record->getData()[0]);
        // Byte 1 is still 0 here; the 96 in a finished record comes from the later write calls.
        for (size_t i = 1; i < record->getSize(); ++i)
            ASSERT_EQ(0, record->getData()[i]);
    }
    for (int layout : {-1, 4, 100})
        EXPECT_EQ(0, UserIRDataBlock::sampleCountOfLayout(layout));
    // A count between two layouts is not rounded up to the next one.
    EXPECT_EQ(nullptr, UserIRDataBlock::create(900));
}

TEST(UserIRDataBlockTest, GoldenRecordOfZeroValuesNamedA)
{
    const auto out = recordOf(1792, "A", std::vector<int>(1792, 0));
    ASSERT_EQ(5476u, out.getSize());
    const auto* p = bytesOf(out);
    EXPECT_EQ(3, p[0]);
    EXPECT_EQ(96, p[1]);
    EXPECT_EQ(65, p[2]);
    EXPECT_EQ(2, p[92]);
    EXPECT_EQ(0, p[93]);
    EXPECT_EQ(0, p[94]);
    // The sum of the header bytes before it: 3 + 96 + 65 + 2 = 166. Zero samples leave the other
    // checksums at 0.
    EXPECT_EQ(166, p[95]);
    for (size_t i = 3; i < out.getSize(); ++i)
    {
        if (i != 92 && i != 95)
        {
            ASSERT_EQ(0, p[i]) << i;
        }
    }
}

TEST(UserIRDataBlockTest, ChecksumsCoverSamplesThenDataChecksumThenHeader)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(-8388608, 8388607);
    for (int n : {896, 1792, 5376, 9856})
    {
        std::vector<int> values((size_t) n);
        for (auto& v : values)
            v = value(random);
        const auto out = recordOf(n, "Room 2 - close", values);
        const auto* p = bytesOf(out);
        const size_t dataBytes = 3 * (size_t) n;
        EXPECT_EQ(0, std::memcmp(p + 2, "Room 2 - close", 14));

        for (size_t k = 0; k < values.size(); ++k)
        {
            // Unsigned, so that a negative value splits into its two's-complement bytes: -2
            // becomes fe ff ff.
            const auto v = (std::uint32_t) values[k];
            ASSERT_EQ(v & 0xff, p[96 + 3 * k]);
            ASSERT_EQ((v >> 8) & 0xff, p[97 + 3 * k]);
            ASSERT_EQ((v >> 16) & 0xff, p[98 + 3 * k]);
        }
        const auto [a, b] = sums(p + 96, dataBytes, 65536);
        // Both sums are stored high byte first, the opposite of the samples.
        EXPECT_EQ(a >> 8, p[96 + dataBytes]);
        EXPECT_EQ(a & 0xff, p[97 + dataBytes]);
        EXPECT_EQ(b >> 8, p[98 + dataBytes]);
        EXPECT_EQ(b & 0xff, p[99 + dataBytes]);

        // This pair runs over the samples and their four checksum bytes, so the data checksum has
        // to be in place first.
        const auto [ha, hb] = sums(p + 96, dataBytes + 4, 256);
        EXPECT_EQ(ha, p[93]);
        EXPECT_EQ(hb, p[94]);
        unsigned headerSum = 0;
        // Bytes 93 and 94 are part of this sum, so it can only be formed after them.
        for (int i = 0; i < 95; ++i)
            headerSum += p[i];
        EXPECT_EQ(headerSum & 0xff, p[95]);
        EXPECT_EQ(values, UserIRDataBlock::decodeSamples(out));
    }
}

TEST(UserIRDataBlockTest, NameIsCutAt58CharactersAndLowBytesKept)
{
    const juce::String longName = juce::String::repeatedString("abcdefghij", 7); // 70 characters
    const auto out = recordOf(896, longName, {});
    const auto* p = bytesOf(out);
    for (int i = 0; i < 58; ++i)
        EXPECT_EQ((std::uint8_t) longName[i], p[2 + i]);
    // 58 characters fill bytes 2 to 59; the 32 bytes up to the length code stay zero.
    for (int i = 60; i < 92; ++i)
        EXPECT_EQ(0, p[i]);
    EXPECT_EQ(1, p[92]);
}

TEST(UserIRDataBlockTest, MoreValuesThanTheRecordHoldsAreRefused)
{
    std::vector<int> values(900, 0x123456);
    auto record = UserIRDataBlock::create(896);
    EXPECT_FALSE(record->writeSamples(values));
    EXPECT_EQ(2788u, record->getSize());

    juce::MemoryBlock out("keep", 4);
    EXPECT_FALSE(remote::buildUserIRBlockFromValues(ecosystem::ImpulseResponse(juce::String("IR")), values, out));
    EXPECT_EQ(juce::MemoryBlock("keep", 4), out);

    values.resize(896);
    ASSERT_TRUE(remote::buildUserIRBlockFromValues(ecosystem::ImpulseResponse(juce::String("IR")), values, out));
    ASSERT_EQ(2788u, out.getSize());
    EXPECT_EQ(1, bytesOf(out)[92]);
    EXPECT_EQ('I', bytesOf(out)[2]);
    EXPECT_EQ(values, UserIRDataBlock::decodeSamples(out));
}

TEST(UserIRDataBlockTest, FewerValuesLeaveZerosAndAreStillSummed)
{
    const auto out = recordOf(896, "B", {1, 2, 3});
    const auto decoded = UserIRDataBlock::decodeSamples(out);
    ASSERT_EQ(896u, decoded.size());
    EXPECT_EQ(3, decoded[2]);
    EXPECT_EQ(0, decoded[3]);
    // The zeros after the third value do not change a, which is 6, but each adds a to b once more:
    // b is 2688 * 1 + 2685 * 2 + 2682 * 3 = 16104, low byte 232. Over the first nine bytes alone
    // it would be 30.
    const auto [a, b] = sums(bytesOf(out) + 96, 3 * 896, 65536);
    EXPECT_EQ(a >> 8, bytesOf(out)[96 + 3 * 896]);
    EXPECT_EQ(b & 0xff, bytesOf(out)[99 + 3 * 896]);
}

juce::AudioBuffer<float> bufferOf(const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer(1, (int) samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        buffer.setSample(0, (int) i, samples[i]);
    return buffer;
}

// Neither name, length code nor checksums are written: decodeSamples returns the values without
// them.
std::vector<int> normalised(const std::vector<float>& samples, int offset, int n = 896)
{
    auto record = UserIRDataBlock::create(n);
    record->writeNormalisedSamples(bufferOf(samples), (int) samples.size(), offset);
    juce::MemoryBlock out;
    record->copyTo(out);
    return UserIRDataBlock::decodeSamples(out);
}

TEST(UserIRDataBlockTest, PeaksBecomeFullScaleWithTheirSign)
{
    std::vector<float> samples(1000, 0.0f);
    samples[0] = 0.25f;
    samples[1] = -0.5f;
    samples[2] = 0.5f;
    auto record = UserIRDataBlock::create(896);
    record->writeNormalisedSamples(bufferOf(samples), 1000, 0);
    const auto* p = record->getData() + 96;
    EXPECT_EQ(0x00, p[3]); // the negative peak: -8388608
    EXPECT_EQ(0x00, p[4]);
    EXPECT_EQ(0x80, p[5]);
    EXPECT_EQ(0xff, p[6]); // the positive peak of the same magnitude: 8388607
    EXPECT_EQ(0xff, p[7]);
    EXPECT_EQ(0x7f, p[8]);
    const auto values = normalised(samples, 0);
    EXPECT_EQ(-8388608, values[1]);
    EXPECT_EQ(8388607, values[2]);
    // Half the peak gives 1073741816 >> 8 = 4194303.
    EXPECT_EQ((int) ((0.25 * 2147483632.0 / 0.5)) >> 8, values[0]);
}

TEST(UserIRDataBlockTest, OffsetsShiftTheSamples)
{
    std::vector<float> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (i + 1) / 1000.0f;
    // The ramp ends at exactly 1.0, so the peak is 1 and no division is needed.
    auto expectedAt = [&](int index) { return (int) ((double) samples[(size_t) index] * 2147483632.0) >> 8; };

    const auto late = normalised(samples, -10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(0, late[(size_t) k]);
    for (int k = 10; k < 896; ++k)
        ASSERT_EQ(expectedAt(k - 10), late[(size_t) k]) << k;

    const auto early = normalised(samples, 40);
    for (int k = 0; k < 896; ++k)
        ASSERT_EQ(expectedAt(40 + k), early[(size_t) k]) << k;

    // Past the loaded samples the record is zero.
    const auto beyond = normalised(samples, 200);
    // Value 799 is sample 200 + 799 = 999, the last one, and so full scale.
    EXPECT_EQ(expectedAt(999), beyond[799]);
    for (int k = 800; k < 896; ++k)
        ASSERT_EQ(0, beyond[(size_t) k]) << k;

    // A delay longer than the record leaves it silent; a start beyond it is taken at the
    // record's length.
    for (int offset : {-896, -5000, std::numeric_limits<int>::min()})
        for (auto v : normalised(samples, offset))
            ASSERT_EQ(0, v) << offset;
    // Adding an index to the largest int would overflow, so the offset has to be limited first.
    // Held at 896, it gives samples 896 to 999 as values 0 to 103, then zeros.
    for (int offset : {5000, std::numeric_limits<int>::max()})
    {
        const auto values = normalised(samples, offset);
        for (int k = 0; k < 896; ++k)
            ASSERT_EQ(896 + k < 1000 ? expectedAt(896 + k) : 0, values[(size_t) k]) << offset << " " << k;
    }
}

TEST(UserIRDataBlockTest, SilentResponseGivesZeroSamples)
{
    for (auto v : normalised(std::vector<float>(1000, 0.0f), 0))
        ASSERT_EQ(0, v);
    for (auto v : normalised({}, 0))
        ASSERT_EQ(0, v);
}
} // namespace
