/*
 * Builds ".kvu" images in memory, writes them to a temporary folder and checks what KvuFileReader
 * makes of them. The header decides the kind when the reader is constructed, and extract() then
 * yields 1792 samples for kind 1 and none for the others. Expected samples come from cosine sums
 * computed here in double precision, independently of the FFT. The last two tests drive Fix2048FFT
 * alone, to pin down its packing and scale.
 */
#include "ecosystem/KvuFileReader.h"
#include "ecosystem/Fix2048FFT.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using ecosystem::Fix2048FFT;
using ecosystem::KvuFileReader;

constexpr double pi = 3.14159265358979323846;
// Turns a 24-bit magnitude, shifted up by 8 bits, into a float: the largest, (2^23 - 1) * 256,
// becomes about 1.2.
constexpr float magnitudeScale = 5.5879357e-10f;

// A ".kvu" image: header, magnitudes and phases (24-bit values), phase scale.
struct KvuImage
{
    // The defaults form a valid, silent file of kind 1, so a test changes only the field it is
    // about.
    int size = 18455;
    int version = 1;
    int dataOffset = 14;
    int kindByte = 0;
    int phaseScale = 4096;
    std::vector<int> magnitudes = std::vector<int>(1024, 0);
    std::vector<int> phases = std::vector<int>(1024, 0);

    // Lays the image out as the magnitudes at the data offset, the phases 3072 bytes later and the
    // phase scale at 6144 bytes after the offset. Bytes not written stay zero.
    juce::MemoryBlock bytes() const
    {
        juce::MemoryBlock block((size_t) size, true);
        auto* p = static_cast<juce::uint8*>(block.getData());
        auto put24 = [&](int offset, int value)
        {
            // Drops values that would fall outside the block, which happens when the offset is
            // negative.
            if (offset < 0 || offset + 3 > size)
                return;
            p[offset] = (juce::uint8)(value & 0xff);
            p[offset + 1] = (juce::uint8)((value >> 8) & 0xff);
            p[offset + 2] = (juce::uint8)((value >> 16) & 0xff);
        };
        // The offset byte is signed: 128 becomes -128 and 255 becomes -1, which puts the start of
        // the magnitude table before the file.
        const int d = (juce::int8) dataOffset;
        for (int k = 0; k < 1024; ++k)
        {
            put24(d + 3 * k, magnitudes[(size_t) k]);
            put24(d + 3072 + 3 * k, phases[(size_t) k]);
        }
        put24(d + 6144, phaseScale);
        // The header last: tables at a small offset share their first bytes with it.
        p[0] = (juce::uint8) version;
        p[1] = (juce::uint8) dataOffset;
        p[12] = (juce::uint8) kindByte;
        p[13] = 7;
        return block;
    }
};

// GoogleTest builds a new fixture for each test, so tests do not share the folder object. Within
// one test, a second write under the same name replaces the first file.
class KvuFileReaderTest : public ::testing::Test
{
protected:
    juce::File write(const KvuImage& image, const juce::String& name = "ir.kvu")
    {
        auto file = folder.file(name);
        EXPECT_TRUE(file.replaceWithData(image.bytes().getData(), image.bytes().getSize()));
        return file;
    }

    testsupport::TempFolder folder;
};

// One row of the header table: the fields to put into the image, the kind expected from them, and
// a part of the log message.
struct HeaderCase
{
    const char* what;
    int size;
    int version;
    int kindByte;
    int dataOffset;
    int phaseScale;
    int expectedKind;
    const char* expectedLog; // empty: nothing logged
};

class KvuHeaderTest : public KvuFileReaderTest, public ::testing::WithParamInterface<HeaderCase>
{
};

// The log capture is set up before the reader because the header is read, and its complaints
// logged, during construction. A logged line must also name the file and the function.
TEST_P(KvuHeaderTest, SizeVersionKindAndTablesDecideTheKind)
{
    const auto& c = GetParam();
    KvuImage image;
    image.size = c.size;
    image.version = c.version;
    image.kindByte = c.kindByte;
    image.dataOffset = c.dataOffset;
    image.phaseScale = c.phaseScale;
    const auto file = write(image);

    testsupport::LogCapture log;
    KvuFileReader reader(file);
    EXPECT_EQ(c.expectedKind, reader.getKind()) << c.what;
    const auto text = log.text();
    if (juce::String(c.expectedLog).isEmpty())
        EXPECT_TRUE(text.isEmpty()) << c.what << ": " << text;
    else
    {
        EXPECT_TRUE(text.contains(c.expectedLog)) << c.what << ": " << text;
        EXPECT_TRUE(text.contains(file.getFullPathName())) << c.what;
        EXPECT_TRUE(text.contains("ecosystem::KvuFileReader::readHeader")) << c.what;
    }
}

// Accepted sizes are 18455 and, from the rows here, 18463 and 18500; 18460 and 18462 are refused.
// A larger size is accepted with a warning, so kind 1 and a log text can go together. An unknown
// content byte gives kind 0 without a log, unlike a bad size, version, offset or phase scale.
INSTANTIATE_TEST_SUITE_P(
    Table, KvuHeaderTest,
    ::testing::Values(HeaderCase{"exact size", 18455, 1, 0, 14, 4096, 1, ""},
                      HeaderCase{"one byte short", 18454, 1, 0, 14, 4096, 0, "Invalid KVU file:"},
                      HeaderCase{"between the valid sizes", 18460, 1, 0, 14, 4096, 0, "Invalid KVU file:"},
                      HeaderCase{"18462 bytes", 18462, 1, 0, 14, 4096, 0, "Invalid KVU file:"},
                      HeaderCase{"smallest padded size", 18463, 1, 0, 14, 4096, 1, ""},
                      HeaderCase{"oversized", 18500, 1, 0, 14, 4096, 1, " size 18500"},
                      HeaderCase{"version 2", 18455, 2, 0, 14, 4096, 0, "Invalid KVU file:"},
                      HeaderCase{"version 0 padded", 18463, 0, 0, 14, 4096, 0, "Invalid KVU file:"},
                      HeaderCase{"converted WAV", 18455, 1, 1, 14, 4096, 2, ""},
                      HeaderCase{"unknown content", 18455, 1, 5, 14, 4096, 0, ""},
                      HeaderCase{"tables at offset 0", 18455, 1, 0, 0, 4096, 1, ""},
                      HeaderCase{"tables at offset 127", 18455, 1, 0, 127, 4096, 1, ""},
                      HeaderCase{"phase scale 0", 18455, 1, 0, 14, 0, 0, "Invalid KVU file:"},
                      HeaderCase{"offset byte 128", 18455, 1, 0, 128, 4096, 0, "Invalid KVU file:"},
                      HeaderCase{"offset byte 255", 18455, 1, 0, 255, 4096, 0, "Invalid KVU file:"}));

TEST_F(KvuFileReaderTest, OversizedFileWarnsWithItsSize)
{
    KvuImage image;
    image.size = 18500;
    const auto file = write(image);
    testsupport::LogCapture log;
    KvuFileReader reader(file);
    EXPECT_TRUE(log.text().contains("KVU file :" + file.getFullPathName() + " size 18500")) << log.text();
    // The warning does not stop the extraction: the result has the usual length.
    EXPECT_EQ(1792u, reader.extract().size());
}

TEST_F(KvuFileReaderTest, HeaderFieldsAreKept)
{
    KvuImage image;
    image.dataOffset = 20;
    // Byte 13 has no field in KvuImage; bytes() sets it to 7, the value expected below.
    KvuFileReader reader(write(image));
    EXPECT_EQ(1, reader.getVersion());
    EXPECT_EQ(20, reader.getDataOffset());
    EXPECT_EQ(7, reader.getByte13());
}

TEST_F(KvuFileReaderTest, MissingFileIsKindZeroWithoutLog)
{
    testsupport::LogCapture log;
    KvuFileReader reader(folder.file("absent.kvu"));
    EXPECT_EQ(0, reader.getKind());
    EXPECT_TRUE(reader.extract().empty());
    EXPECT_TRUE(log.text().isEmpty()) << log.text();
}

TEST_F(KvuFileReaderTest, ConvertedWavFileIsRefusedAtExtraction)
{
    KvuImage image;
    image.kindByte = 1;
    const auto file = write(image);
    KvuFileReader reader(file);
    // Created after the reader, so the captured text can only come from extract(). Construction
    // accepts this content as kind 2 without a message.
    testsupport::LogCapture log;
    EXPECT_TRUE(reader.extract().empty());
    EXPECT_TRUE(log.text().contains("Invalid KVU file:" + file.getFullPathName() +
                                    ". Converted WAV KVU type are not supported"))
        << log.text();
    EXPECT_TRUE(log.text().contains("ecosystem::KvuFileReader::extract"));
}

TEST_F(KvuFileReaderTest, UnknownContentExtractsNothingSilently)
{
    KvuImage image;
    image.kindByte = 5;
    KvuFileReader reader(write(image));
    testsupport::LogCapture log;
    EXPECT_TRUE(reader.extract().empty());
    EXPECT_TRUE(log.text().isEmpty()) << log.text();
}

TEST_F(KvuFileReaderTest, SilentSpectrumGivesZeroSamples)
{
    KvuFileReader reader(write(KvuImage()));
    const auto samples = reader.extract();
    ASSERT_EQ(1792u, samples.size());
    for (auto s : samples)
        EXPECT_EQ(0.0f, s);
}

TEST_F(KvuFileReaderTest, LargestDcMagnitudeGivesAConstantOfOnePointTwoOver2048)
{
    KvuImage image;
    // With phase 0 and all other bins silent, bin 0 adds the same amount to each sample: about 1.2
    // / 2048 = 0.000586.
    image.magnitudes[0] = (1 << 23) - 1;
    KvuFileReader reader(write(image));
    const auto samples = reader.extract();
    ASSERT_EQ(1792u, samples.size());
    const double expected = (double) ((float) (((1 << 23) - 1) * 256) * magnitudeScale) / 2048.0;
    EXPECT_NEAR(1.2 / 2048.0, expected, 1e-9);
    for (auto s : samples)
        EXPECT_NEAR(expected, s, 1e-9);
}

// One bin alone rebuilds x[n] = (2 m / 2048) cos(2 pi k n / 2048 + p): the phase's sign and the
// single 1/2048 scale are both visible.
TEST_F(KvuFileReaderTest, SingleBinsRebuildCosinesOfTheirPhase)
{
    struct Case
    {
        int bin;
        int phaseValue; // phase = value / 4096 radians
    };
    // 6434 / 4096 is about pi / 2, which turns the cosine into a negative sine; a phase with the
    // wrong sign would flip it. Bin 1023 is the last one the tables hold.
    for (const auto c : {Case{1, 0}, Case{1, 6434}, Case{3, -3000}, Case{1023, 0}})
    {
        KvuImage image;
        const int magnitudeValue = 1 << 22;
        image.magnitudes[(size_t) c.bin] = magnitudeValue;
        image.phases[(size_t) c.bin] = c.phaseValue;
        KvuFileReader reader(write(image, "bin" + juce::String(c.bin) + ".kvu"));
        const auto samples = reader.extract();
        ASSERT_EQ(1792u, samples.size());
        // 2^22 * 256 scales to about 0.6, so the cosine's amplitude is 1.2 / 2048 = 0.000586, well
        // above the tolerance of 2e-6.
        const double m = (double) ((float) (magnitudeValue * 256) * magnitudeScale);
        const double p = (double) c.phaseValue / 4096.0;
        for (int n = 0; n < 1792; ++n)
            ASSERT_NEAR(2.0 * m / 2048.0 * std::cos(2.0 * pi * c.bin * n / 2048.0 + p), samples[(size_t) n], 2e-6)
                << "bin " << c.bin << " n " << n;
    }
    // Bin 1 with phase 0 starts at its maximum.
    KvuImage image;
    image.magnitudes[1] = 1 << 22;
    KvuFileReader reader(write(image));
    const auto samples = reader.extract();
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), samples[0]);
}

TEST_F(KvuFileReaderTest, AnySpectrumFollowsTheClosedForm)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> magnitude(-(1 << 23), (1 << 23) - 1);
    std::uniform_int_distribution<int> phase(-(1 << 23), (1 << 23) - 1);
    KvuImage image;
    image.phaseScale = 1 << 20; // phases up to about 8 radians
    for (int k = 0; k < 1024; ++k)
    {
        // The division keeps scaled magnitudes within about 0.019, so that the sum over 1024 bins
        // stays small against the tolerance.
        image.magnitudes[(size_t) k] = magnitude(random) / 64;
        image.phases[(size_t) k] = phase(random);
    }
    KvuFileReader reader(write(image));
    const auto samples = reader.extract();
    ASSERT_EQ(1792u, samples.size());

    std::vector<double> m(1024), p(1024);
    for (int k = 0; k < 1024; ++k)
    {
        m[(size_t) k] = (double) ((float) (image.magnitudes[(size_t) k] * 256) * magnitudeScale);
        // Both factors of 256 cancel; they are kept to follow the 32-bit form of the values. Even
        // the lowest phase, -2^23 * 256, still fits an int.
        p[(size_t) k] = (double) ((float) (image.phases[(size_t) k] * 256) / (float) (image.phaseScale * 256));
    }
    // Each sample costs 1024 cosines, so only every seventh is checked: 256 in all.
    for (int n = 0; n < 1792; n += 7)
    {
        // Bin 0 counts once. The other bins count twice, since a real signal has a mirrored
        // partner for each of them.
        double x = m[0] * std::cos(p[0]);
        for (int k = 1; k < 1024; ++k)
            x += 2.0 * m[(size_t) k] * std::cos(2.0 * pi * k * n / 2048.0 + p[(size_t) k]);
        x /= 2048.0;
        ASSERT_NEAR(x, samples[(size_t) n], 1e-5) << n;
    }
}

TEST(Fix2048FFTTest, InverseOfBinOneIsACosineScaledOnce)
{
    // The output starts at 1 so that samples left unwritten would fail the comparison.
    std::vector<float> packed(2048, 0.0f), output(2048, 1.0f);
    // The bin and its mirror give 2 * 1024 / 2048 = 1, the amplitude expected below. A second
    // scaling by 1 / 2048 would all but erase it.
    packed[1] = 1024.0f; // real part of bin 1
    Fix2048FFT fft;
    fft.inverse(packed.data(), output.data());
    for (int n = 0; n < 2048; ++n)
        ASSERT_NEAR(std::cos(2.0 * pi * n / 2048.0), output[(size_t) n], 1e-5) << n;
}

TEST(Fix2048FFTTest, StoredNegatedImaginaryPartGivesASine)
{
    // X[1] = -1024 i is stored as +1024 at index 1025: x[n] = sin(2 pi n / 2048).
    std::vector<float> packed(2048, 0.0f), output(2048, 0.0f);
    packed[1025] = 1024.0f;
    // Bin 0 has no mirror, so an offset of 1 takes 2048, twice what a sine of amplitude 1 needs.
    packed[0] = 2048.0f; // and a DC of 1
    Fix2048FFT fft;
    fft.inverse(packed.data(), output.data());
    for (int n = 0; n < 2048; ++n)
        ASSERT_NEAR(1.0 + std::sin(2.0 * pi * n / 2048.0), output[(size_t) n], 1e-5) << n;
}
} // namespace
