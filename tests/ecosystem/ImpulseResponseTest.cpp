/*
 * Checks how a file path becomes a device name, how samples from a reader or a list are cut to
 * length, and how 896 integers become a 2787-byte device record. Sound data comes from
 * GeneratedReader, whose values reveal channel and frame, from pcmWav, whose header may disagree
 * with its data, or from plain lists. The record tests hand the integers in directly, so of the
 * ImpulseResponse itself they use the name alone. They recompute the checksums here, which means a
 * change of layout has to be made in both places.
 */
#include "ecosystem/ImpulseResponse.h"
#include "ecosystem/DeviceUserIR.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace
{
using ecosystem::DeviceUserIR;
using ecosystem::ImpulseResponse;

// A reader over generated channels: channel c's sample i is (c + 1) * 1000 + i, scaled.
class GeneratedReader : public juce::AudioFormatReader
{
public:
    // The base class gets a null stream because readSamples computes its values. The frame count
    // and rate are stored unchecked, so tests can pass 0 frames or a rate that is not a number.
    GeneratedReader(int channels, juce::int64 frames, double rate) : juce::AudioFormatReader(nullptr, "generated")
    {
        numChannels = static_cast<unsigned int>(channels);
        lengthInSamples = frames;
        sampleRate = rate;
        bitsPerSample = 32;
        // With this flag set, the int buffers handed to readSamples carry the bits of 32-bit
        // floats.
        usesFloatingPointData = true;
    }

    // Channel 0 at index 7 gives 1007 / 1e6 = 0.001007 and channel 1 gives 0.002007, so mixed
    // channels or a shifted index show up in a comparison.
    static float valueAt(int channel, juce::int64 index)
    {
        return static_cast<float>((channel + 1) * 1000 + index) / 1.0e6f;
    }

    // A null entry in dest is a channel the caller does not want. Channels beyond numChannels are
    // filled with zeros. The range is not checked against lengthInSamples, so reading past the end
    // yields more non-zero values.
    bool readSamples(int* const* dest, int numDestChannels, int startOffset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestChannels; ++c)
            if (dest[c] != nullptr)
                for (int i = 0; i < count; ++i)
                {
                    const auto value = c < static_cast<int>(numChannels) ? valueAt(c, start + i) : 0.0f;
                    // Copies the bits; a plain assignment would convert a value such as 0.001007
                    // to the integer 0.
                    std::memcpy(dest[c] + startOffset + i, &value, sizeof(float));
                }
        return true;
    }
};

// The last dot and what follows it are dropped, unless that dot leads the name. ASCII letters,
// digits and hyphens stay, and other bytes become one space each, so the two-byte letter in the
// fourth case leaves two spaces.
TEST(DeviceSafeName, FileNamesBecomeUnitNames)
{
    const struct
    {
        const char* file;
        const char* expected;
    } cases[] = {
        {"Bass DI (2).wav", "Bass DI  2 "},
        {"room.take2.wav", "room take2"},
        {"NoDot", "NoDot"},
        {"Caf\xc3\xa9.wav", "Caf  "},
        {"under_score-hyphen.wav", "under score-hyphen"},
        {".hidden", " hidden"}, // a leading dot starts no extension, as for the platform's file names
    };
    // The folder is not created here: both functions are given paths of files that the test never
    // writes.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("irs");
    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8(c.file);
        const auto expected = juce::String::fromUTF8(c.expected);
        EXPECT_EQ(ecosystem::getDeviceSafeName(folder.getChildFile(name)), expected) << c.file;
        EXPECT_EQ(ecosystem::getDeviceSafeNameOfPath(folder.getChildFile(name).getFullPathName()), expected);
    }
    // Spaces are neither merged nor trimmed: "Bass DI (2)" has 11 characters, and each bracket is
    // replaced by exactly one space.
    EXPECT_EQ(ecosystem::getDeviceSafeName(juce::File("/a/b/Bass DI (2).wav")).length(), 11);
}

TEST(DeviceSafeName, LinuxPathsSplitAtTheSlashAndBackslashesStayInTheName)
{
    // A backslash is an ordinary character of a Linux file name, and not an allowed one.
    EXPECT_EQ(ecosystem::getDeviceSafeNameOfPath("/music/irs/dir.v2/take\\one.wav"), "take one");
    // The only dot belongs to a folder, so it must not be taken for the start of an extension.
    EXPECT_EQ(ecosystem::getDeviceSafeNameOfPath("/music/irs.v2/plain"), "plain");
    EXPECT_EQ(ecosystem::getDeviceSafeNameOfPath("relative/name.wav"), "name");
}

// The limit equals the width of the record's name field, bytes 2 to 59. It counts UTF-8 bytes, not
// characters.
TEST(DeviceSafeName, LongNamesAreCutAfter58Bytes)
{
    const auto longName = juce::String::repeatedString("ab", 40);
    EXPECT_EQ(ecosystem::getDeviceSafeNameOfPath("/x/" + longName + ".wav"), longName.substring(0, 58));

    // 57 ASCII letters then a two-byte letter: the cut falls inside it and leaves one space.
    const auto cutInside = juce::String::repeatedString("a", 57) + juce::String::fromUTF8("\xc3\xa9") + "zz";
    EXPECT_EQ(ecosystem::getDeviceSafeNameOfPath("/x/" + cutInside + ".wav"),
              juce::String::repeatedString("a", 57) + " ");
}

// The count is the smaller of the frames on hand and rate times duration, rounded down: 44100 *
// 0.028 = 1234.8 gives 1234, while 500 frames at 48000 stay 500. An empty reader still loads
// successfully, with a count of 0.
TEST(ImpulseResponse, ReaderLoadsCountsByRateAndDuration)
{
    const struct
    {
        int channels;
        juce::int64 frames;
        double rate;
        int expected;
    } cases[] = {
        {1, 500, 48000.0, 500},    {1, 10000, 44100.0, 1234}, {1, 10000, 32000.0, 896},
        {2, 10000, 48000.0, 1344}, {1, 0, 48000.0, 0},
    };
    for (const auto& c : cases)
    {
        GeneratedReader reader(c.channels, c.frames, c.rate);
        ImpulseResponse ir(juce::String("x"));
        ASSERT_TRUE(ir.loadFromReader(reader, 0.028f));
        EXPECT_EQ(ir.getSampleCount(), c.expected) << c.frames << " at " << c.rate;
        EXPECT_EQ(ir.getSamples().getNumChannels(), 1);
        EXPECT_EQ(ir.getSamples().getNumSamples(), c.expected);
        // Keeps the indices 7 and expected - 1 inside the buffer when nothing was loaded.
        if (c.expected > 10)
        {
            for (int i : {0, 7, c.expected - 1})
                EXPECT_FLOAT_EQ(ir.getSamples().getSample(0, i), GeneratedReader::valueAt(0, i)); // left only
        }
    }
}

// A 16-bit mono WAV whose header declares `rate` and `claimedFrames` while the file holds
// `heldFrames`: what a broken or hostile file may claim.
juce::MemoryBlock pcmWav(std::uint32_t rate, std::uint32_t claimedFrames, int heldFrames)
{
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes. For
    // 0x7fffffff claimed frames the unsigned sum wraps round to 34.
    out.writeInt((int) (36 + 2 * claimedFrames));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(1);
    out.writeInt((int) rate);
    out.writeInt((int) (rate * 2));
    out.writeShort(2);
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt((int) (2 * claimedFrames));
    for (int i = 0; i < heldFrames; ++i)
        out.writeShort((short) (i * 100));
    return out.getMemoryBlock();
}

// The claimed length is limited by the size of the whole file, header included: 44 + 24 = 68 bytes
// at 2 bytes a frame allow 34 frames. Rates outside 8000 to 768000 are refused and leave the
// response empty. At 8000 the duration gives only 224 samples, but the count is raised to 896.
TEST(ImpulseResponse, WhatAReaderLoadsIsBoundedByTheBytesItsFileHolds)
{
    const struct
    {
        std::uint32_t rate, claimedFrames;
        int heldFrames;
        float seconds;
        bool loads;
        int expected;
    } cases[] = {
        {48000, 1000, 1000, 0.028f, true, 1000},       // honest
        {48000, 1000000000, 12, 10.0f, true, 34},      // a 68-byte file claiming 2 GB: its 34 frames
        {48000, 0x7fffffff, 2000, 0.028f, true, 1344}, // more held than asked for
        {2147483647, 0x7fffffff, 12, 1.0f, false, 0},  // rates no source has
        {1, 1000, 1000, 0.028f, false, 0},             //
        {7999, 1000, 1000, 0.028f, false, 0},          //
        {768001, 1000, 1000, 0.028f, false, 0},        //
        {8000, 1000, 1000, 0.028f, true, 896},         // the lowest plausible rate
        {768000, 100000, 30000, 0.028f, true, 21504},  // the highest
    };
    for (const auto& c : cases)
    {
        juce::WavAudioFormat format;
        // The first true makes the stream keep its own copy, needed because the block from pcmWav
        // is a temporary. The second deletes the stream if no reader can be made; otherwise the
        // reader owns it.
        std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(
            new juce::MemoryInputStream(pcmWav(c.rate, c.claimedFrames, c.heldFrames), true), true));
        ASSERT_NE(reader, nullptr) << c.rate;
        ImpulseResponse ir(juce::String("x"));
        EXPECT_EQ(ir.loadFromReader(*reader, c.seconds), c.loads) << c.rate << " " << c.claimedFrames;
        EXPECT_EQ(ir.getSampleCount(), c.expected) << c.rate << " " << c.claimedFrames;
        EXPECT_EQ(ir.getSamples().getNumSamples(), c.expected) << c.rate << " " << c.claimedFrames;
    }
    // Readers of other formats may declare a rate that is not a number.
    GeneratedReader generated(1, 1000, std::numeric_limits<double>::quiet_NaN());
    ImpulseResponse ir(juce::String("x"));
    // Comparisons with a NaN are false, so a range check that only asks "too low or too high"
    // would let this rate through.
    EXPECT_FALSE(ir.loadFromReader(generated, 0.028f));
    EXPECT_EQ(ir.getSampleCount(), 0);
}

TEST(ImpulseResponse, SampleListLoadsAndClears)
{
    ImpulseResponse ir(juce::String("list"));
    std::vector<float> values(2000);
    std::iota(values.begin(), values.end(), 0.0f);
    ASSERT_TRUE(ir.loadFromSamples(values, 44100, 0.028f));
    EXPECT_EQ(ir.getSampleCount(), 1234);
    EXPECT_FLOAT_EQ(ir.getSamples().getSample(0, 1233), 1233.0f);

    // An empty list counts as a successful load and replaces the 1234 samples held before.
    ASSERT_TRUE(ir.loadFromSamples({}, 44100, 0.028f));
    EXPECT_EQ(ir.getSampleCount(), 0);

    // 8000 * 0.028 is 224, so this load shows the minimum of 896 applying to lists too.
    ASSERT_TRUE(ir.loadFromSamples(values, 8000, 0.028f));
    EXPECT_EQ(ir.getSampleCount(), 896);
    // Clearing sets the count to 0 but keeps the buffer's 896 samples, zeroed. The count and the
    // buffer length are therefore not interchangeable.
    ir.clear();
    EXPECT_EQ(ir.getSampleCount(), 0);
    EXPECT_EQ(ir.getSamples().getNumSamples(), 896);
    EXPECT_EQ(ir.getSamples().getMagnitude(0, 0, 896), 0.0f);

    ImpulseResponse copy(ir);
    EXPECT_EQ(copy.getName(), "list");
}

TEST(ImpulseResponse, OnsetIsTheFirstSampleReachingATenthOfThePeakCappedAt255)
{
    const struct
    {
        int length;
        int onset;
        int expected;
    } cases[] = {{1000, 400, 255}, {1000, 12, 12}, {100, 0, 0}, {300, 254, 254}};
    for (const auto& c : cases)
    {
        // The background of 0.01 stays below a tenth of the peak of 1, so only the spike can be
        // the onset. The spike is negative to show that absolute values are compared.
        std::vector<float> values(static_cast<size_t>(c.length), 0.01f);
        values[static_cast<size_t>(c.onset)] = -1.0f;
        ImpulseResponse ir(juce::String("o"));
        ir.loadFromSamples(values, 48000, 1.0f);
        EXPECT_EQ(ir.getOnsetIndex(), c.expected) << c.onset;
    }
    EXPECT_EQ(ImpulseResponse(juce::String("empty")).getOnsetIndex(), 0);
}

TEST(DeviceUserIR, ZeroRecordNamedAHasItsDocumentedBytes)
{
    // Starts with 5 bytes to show that the record replaces the old content and size instead of
    // being appended.
    juce::MemoryBlock out(5, true);
    ImpulseResponse(juce::String("A")).toDeviceUserIR(std::vector<int>(896, 0), out);
    // 95 header bytes, 896 * 3 sample bytes and 4 checksum bytes make 2787.
    ASSERT_EQ(out.getSize(), 2787u);
    const auto* b = static_cast<const std::uint8_t*>(out.getData());
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 95);
    EXPECT_EQ(b[2], 65);
    for (int i = 3; i < 2787; ++i)
    {
        if (i == 94)
            continue;
        ASSERT_EQ(b[i], 0) << "byte " << i;
    }
    // The header sum: 2 + 95 + 65 = 162, as the other header bytes are zero.
    EXPECT_EQ(b[94], 162);
}

TEST(DeviceUserIR, SamplesAndChecksumsFollowTheLayout)
{
    std::vector<int> samples(896);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<int>(k * 7919) - 3000000; // negative and positive 24-bit values
    juce::MemoryBlock out;
    const auto name = juce::String::repeatedString("N", 70);
    ImpulseResponse(name).toDeviceUserIR(samples, out);
    const auto* b = static_cast<const std::uint8_t*>(out.getData());

    for (size_t k = 0; k < samples.size(); ++k)
    {
        // Samples are stored low byte first in two's complement. The first, -3000000, is stored as
        // 0x40, 0x39, 0xD2; joined they give 13777216, and taking off 0x1000000 restores the sign.
        const auto raw = b[95 + 3 * k] | (b[96 + 3 * k] << 8) | (b[97 + 3 * k] << 16);
        const auto value = (raw & 0x800000) ? raw - 0x1000000 : raw;
        ASSERT_EQ(value, samples[k]) << k;
    }
    for (int i = 2; i < 60; ++i)
        EXPECT_EQ(b[i], 'N'); // cut to the field
    for (int i = 60; i < 92; ++i)
        EXPECT_EQ(b[i], 0);

    // Independent checksums, straight from the definition.
    unsigned a = 0, s = 0;
    // The order of the three checksums matters, as each covers the one before. This pair runs over
    // the samples and is stored high byte first behind them.
    for (int i = 95; i < 2783; ++i)
    {
        a = (a + b[i]) % 65536;
        s = (s + a) % 65536;
    }
    EXPECT_EQ(b[2783], a >> 8);
    EXPECT_EQ(b[2784], a & 0xFF);
    EXPECT_EQ(b[2785], s >> 8);
    EXPECT_EQ(b[2786], s & 0xFF);
    unsigned c = 0, d = 0;
    // This range includes the four checksum bytes just verified, so bytes 92 and 93 depend on
    // them.
    for (int i = 95; i < 2787; ++i)
    {
        c = (c + b[i]) % 256;
        d = (d + c) % 256;
    }
    EXPECT_EQ(b[92], c);
    EXPECT_EQ(b[93], d);
    unsigned sum = 0;
    // Covers the header with bytes 92 and 93 already filled in, and stops before byte 94, which
    // holds the result.
    for (int i = 0; i < 94; ++i)
        sum += b[i];
    EXPECT_EQ(b[94], sum % 256);
}

TEST(DeviceUserIR, ShortListsLeaveZerosAndLongListsAreCut)
{
    juce::MemoryBlock shortRecord, exactRecord, longRecord;
    std::vector<int> three{1, 2, 3};
    std::vector<int> padded(896, 0);
    std::copy(three.begin(), three.end(), padded.begin());
    auto tooMany = padded;
    // Adds 104 non-zero values past the 896th; writing any of them would change the record's size
    // or its checksums.
    tooMany.resize(1000, 0x7FFFFF);
    const ImpulseResponse ir(juce::String("s"));
    ir.toDeviceUserIR(three, shortRecord);
    ir.toDeviceUserIR(padded, exactRecord);
    ir.toDeviceUserIR(tooMany, longRecord);
    EXPECT_EQ(shortRecord, exactRecord);
    EXPECT_EQ(longRecord, exactRecord);
}
} // namespace
