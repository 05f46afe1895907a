/*
 * Checks the path from an audio source to a finished record: the source is loaded for the layout's
 * duration, brought to 48 kHz, shifted by the chosen alignment, scaled to its peak and packed as
 * 24-bit values. Most inputs are small clicks or ramps whose result can be worked out by hand and
 * compared with what decodeSamples returns. Other tests give sources, rates, loaders or layouts
 * that must fail and leave the output block as it was. The last one converts real recordings.
 */
#include "remote/UserIRConversion.h"
#include "IRTestFiles.h"
#include "common/BufferResampler.h"
#include "ecosystem/ImpulseResponse.h"
#include "ecosystem/KvuFileReader.h"
#include "remote/FastCrossCorrelation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace remotetest;
using remote::UserIRDataBlock;

const std::uint8_t* bytesOf(const juce::MemoryBlock& block)
{
    return static_cast<const std::uint8_t*>(block.getData());
}

// A rising ramp after a quiet lead-in: the first sample reaching a tenth
// of the peak is `onset`.
std::vector<float> rampWithOnset(int count, int onset)
{
    std::vector<float> samples((size_t) count, 0.0f);
    // With a count of 2000 and an onset of 40 the lead-in is 0.001 and sample 40 is 0.2 + 0.5 * 40
    // / 2000 = 0.21, well over a tenth of the 0.69975 peak.
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = i < onset ? 0.001f : 0.2f + 0.5f * (float) i / (float) count;
    return samples;
}

// The scale is 2147483632, which is 2^31 - 16, so a sample at the peak still fits an int. The cast
// is applied before the shift: the positive peak gives 2147483632 >> 8 = 8388607, and the negative
// one gives -8388608 because the arithmetic shift rounds down.
int expectedValue(float sample, float peak)
{
    return (int) ((double) sample * 2147483632.0 / (double) peak) >> 8;
}

TEST(UserIRConversionTest, OnsetAlignedLayoutZeroFrom48kHz)
{
    const auto samples = rampWithOnset(2000, 40);
    auto reader = wavReader(floatWav(samples, 1, 48000));
    juce::MemoryBlock out;
    ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("Onset")), *reader, 0,
                                         referenceKernel(), out, remote::onsetAlignment));
    ASSERT_EQ(2788u, out.getSize());
    EXPECT_EQ(1, bytesOf(out)[92]);
    EXPECT_EQ(0, std::memcmp(bytesOf(out) + 2, "Onset", 6));
    const auto values = UserIRDataBlock::decodeSamples(out);
    // The loader read 0.028 s at 48 kHz (1,344 samples): the peak is that of those samples.
    const float loadedPeak = samples[1343];
    EXPECT_EQ(expectedValue(samples[40], loadedPeak), values[0]);
    // The last value comes from sample 40 + 895 = 935, still inside the 1,344 loaded ones, so no
    // padding is expected.
    for (int k = 0; k < 896; ++k)
        ASSERT_EQ(expectedValue(samples[(size_t) (40 + k)], loadedPeak), values[(size_t) k]) << k;
}

// An alignment of 7 gives no shift, so the quiet lead-in stays at the front of the record.
TEST(UserIRConversionTest, NoShiftModeTakesTheFirstSamples)
{
    const auto samples = rampWithOnset(2000, 40);
    auto reader = wavReader(floatWav(samples, 1, 48000));
    juce::MemoryBlock out;
    ASSERT_TRUE(
        remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), *reader, 1, referenceKernel(), out, 7));
    const auto values = UserIRDataBlock::decodeSamples(out);
    ASSERT_EQ(1792u, values.size());
    // 0.056 s at 48 kHz is 2,687 samples, more than the file: all 2,000 are loaded.
    const float loadedPeak = samples[1999];
    EXPECT_EQ(expectedValue(samples[0], loadedPeak), values[0]);
    // The record ends at sample 1791, but the peak at 1999 still sets the scale. The peak is that
    // of the loaded samples, not of the ones that fit the record.
    EXPECT_EQ(expectedValue(samples[1791], loadedPeak), values[1791]);
}

TEST(UserIRConversionTest, StereoSourcesUseTheLeftChannel)
{
    std::vector<float> interleaved;
    // The channels click at different frames, and the right one is louder, so a mix or a swap of
    // channels would change both the position and the scale.
    for (int i = 0; i < 1000; ++i)
    {
        interleaved.push_back(i == 3 ? 0.5f : 0.0f);
        interleaved.push_back(i == 9 ? -0.9f : 0.0f);
    }
    auto reader = wavReader(floatWav(interleaved, 2, 48000));
    juce::MemoryBlock out;
    ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("L")), *reader, 0, referenceKernel(),
                                         out, remote::onsetAlignment));
    const auto values = UserIRDataBlock::decodeSamples(out);
    // Onset alignment moves frame 3 to the front. Full scale shows that the left channel's 0.5 was
    // taken as the peak and not the 0.9 on the right.
    EXPECT_EQ(8388607, values[0]);
    // Frame 9, where the right channel clicks, would land at 9 - 3 = 6.
    EXPECT_EQ(0, values[6]);
}

TEST(UserIRConversionTest, OtherRatesAreResampledTo48kHz)
{
    // A 44.1 kHz click: after resampling with the count kept, it still comes first.
    std::vector<float> samples(3000, 0.0f);
    samples[100] = 1.0f;
    auto reader = wavReader(floatWav(samples, 1, 44100));
    juce::MemoryBlock out;
    ASSERT_TRUE(
        remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), *reader, 0, referenceKernel(), out, 5));
    const auto values = UserIRDataBlock::decodeSamples(out);
    const auto peakAt = std::max_element(values.begin(), values.end()) - values.begin();
    // An alignment of 5 leaves the click where resampling puts it, at 100 * 48000 / 44100 = 108.8.
    // The tolerance allows for the peak falling on a whole sample.
    EXPECT_NEAR(100.0 * 48000.0 / 44100.0, (double) peakAt, 1.5);
    EXPECT_EQ(8388607, values[(size_t) peakAt]);

    // The same as resampling the 1,234 loaded samples directly.
    std::vector<float> loaded(samples.begin(), samples.begin() + 1234);
    // Input and output counts are equal, so the output covers less time than the input: 1,234
    // samples are about 28 ms at 44.1 kHz but 25.7 ms at 48 kHz. The 896 values compared below lie
    // within it.
    common::BufferResampler resampler(44100, 1234, 1234);
    resampler.process(loaded.data());
    // Taken after resampling, because interpolation changes the height of the click and the record
    // is scaled to the resampled peak.
    const float peak = *std::max_element(loaded.begin(), loaded.end());
    for (int k = 0; k < 896; ++k)
        ASSERT_EQ(expectedValue(loaded[(size_t) k], peak), values[(size_t) k]) << k;
}

// One source that must fail. `error` is a fragment to look for in the reported text, not the whole
// text.
struct BadSource
{
    const char* what;
    std::vector<float> samples;
    std::uint32_t rate;
    const char* error;
};

TEST(UserIRConversionTest, NonFiniteSamplesAndBadRatesFailWithTheirReason)
{
    std::vector<float> good(1000, 0.0f);
    good[10] = 0.5f;
    auto withValue = [&](int index, float value)
    {
        auto copy = good;
        copy[(size_t) index] = value;
        return copy;
    };
    // The bad value sits inside, at the end and at the start of the 1,000 samples. At 44.1 kHz the
    // 0.028 s of layout 0 are 1,234 samples, so index 999 is still among those loaded.
    const BadSource sources[] = {
        {"NaN", withValue(20, std::numeric_limits<float>::quiet_NaN()), 48000, "not finite"},
        {"infinity", withValue(999, std::numeric_limits<float>::infinity()), 44100, "not finite"},
        {"negative infinity", withValue(0, -std::numeric_limits<float>::infinity()), 96000, "not finite"},
        {"rate 0", good, 0, "Invalid sample rate 0"},
    };
    for (const auto& source : sources)
    {
        auto reader = wavReader(floatWav(source.samples, 1, source.rate));
        if (source.rate == 0)
        {
            EXPECT_EQ(nullptr, reader); // JUCE's WAV reader refuses it itself
            // The same samples with a rate of 0, handed over directly so that the conversion's own
            // check of the rate is reached.
            reader = std::make_unique<ArrayReader>(source.samples, 0.0);
        }
        ASSERT_NE(nullptr, reader) << source.what;
        // Known bytes, so that anything written before the failure would show.
        juce::MemoryBlock out("untouched", 9);
        juce::String error;
        EXPECT_FALSE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), *reader, 0,
                                              referenceKernel(), out, remote::onsetAlignment, &error))
            << source.what;
        EXPECT_TRUE(error.contains(source.error)) << source.what << ": " << error;
        EXPECT_EQ(juce::MemoryBlock("untouched", 9), out) << source.what;
    }

    // Readers of other formats may declare any rate.
    for (double rate : {0.0, -44100.0, 0.5, std::numeric_limits<double>::quiet_NaN(), 1e12})
    {
        // The sign alone does not decide: 0.5 and 1e12 are positive and still refused. NaN
        // compares false with every bound, so a test written as "too low or too high" would let it
        // through.
        ArrayReader reader(good, rate);
        juce::MemoryBlock out;
        juce::String error;
        EXPECT_FALSE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), reader, 0,
                                              referenceKernel(), out, 0, &error))
            << rate;
        EXPECT_TRUE(error.startsWith("Invalid sample rate")) << error;
        EXPECT_EQ(0u, out.getSize());
    }
}

// The peak is 0, so dividing by it would give NaN. The conversion must still succeed and write a
// full record of zeros.
TEST(UserIRConversionTest, SilentResponseGivesZeroSamples)
{
    auto reader = wavReader(floatWav(std::vector<float>(2000, 0.0f), 1, 44100));
    juce::MemoryBlock out;
    for (int mode : {0, 1, 2})
    {
        // One reader serves all three passes, so a conversion cannot rely on where the one before
        // stopped reading.
        ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), *reader, 1,
                                             referenceKernel(), out, mode));
        for (auto v : UserIRDataBlock::decodeSamples(out))
            ASSERT_EQ(0, v);
    }
}

TEST(UserIRConversionTest, FailingLoaderLeavesTheOutputUntouched)
{
    auto record = UserIRDataBlock::create(896);
    juce::MemoryBlock out("same", 4);
    juce::String error;
    // The record exists before the loader runs, but `out` may be replaced only once the whole
    // conversion has succeeded.
    EXPECT_FALSE(remote::convertImpulseResponse(
        ecosystem::ImpulseResponse(juce::String("x")), *record,
        [](ecosystem::ImpulseResponse&, float) { return false; }, 48000, referenceKernel(), out, 0, &error));
    EXPECT_EQ(juce::MemoryBlock("same", 4), out);
    EXPECT_FALSE(error.isEmpty());
}

TEST(UserIRConversionTest, LoaderIsAskedForTheLayoutsDuration)
{
    for (int layout = 0; layout < 4; ++layout)
    {
        auto record = UserIRDataBlock::create(UserIRDataBlock::sampleCountOfLayout(layout));
        // No layout has a negative duration, so a loader that is never called fails the comparison
        // below.
        float asked = -1.0f;
        juce::MemoryBlock out;
        remote::convertImpulseResponse(
            ecosystem::ImpulseResponse(juce::String("x")), *record,
            [&](ecosystem::ImpulseResponse& ir, float seconds)
            {
                asked = seconds;
                // 100 samples last about 2 ms, far less than the 28 ms of the shortest layout; the
                // record must have its layout's full size all the same.
                return ir.loadFromSamples(std::vector<float>(100, 0.5f), 48000, seconds);
            },
            48000, referenceKernel(), out, 0);
        // Compared exactly, since the layout's duration has to reach the loader unchanged.
        EXPECT_EQ(UserIRDataBlock::durationOfLayout(layout), asked);
        EXPECT_EQ((size_t) UserIRDataBlock::recordSize(UserIRDataBlock::sampleCountOfLayout(layout)), out.getSize());
    }
}

TEST(UserIRConversionTest, CorrelationModeShiftsByTheCorrelationLag)
{
    // The reference itself, delayed by 25 samples at 48 kHz: the lag is 25 and the record
    // starts with the reference.
    const auto kernelBytes = referenceKernel();
    const auto kernel = common::referenceKernelSamples(kernelBytes);
    ASSERT_GT(kernel.size(), 16);
    std::vector<float> samples(2000, 0.0f);
    // The second bound stops a long kernel from running past the 2,000 samples.
    for (int i = 0; i < kernel.size() && 25 + i < 2000; ++i)
        samples[(size_t) (25 + i)] = kernel[i];
    auto reader = wavReader(floatWav(samples, 1, 48000));
    juce::MemoryBlock out;
    ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), *reader, 0, kernelBytes, out,
                                         remote::correlationAlignment));
    // The direct correlation gets the same 1,344 samples that layout 0 loads (0.028 s at 48 kHz),
    // so both look for the lag in the same data.
    std::vector<float> loaded(samples.begin(), samples.begin() + 1344);
    const auto direct = common::crossCorrelate(kernel.getRawDataPointer(), kernel.size(), loaded.data(), 1344, 1344);
    EXPECT_EQ(25, direct.lag);
    const auto values = UserIRDataBlock::decodeSamples(out);
    // The largest magnitude of either sign, because the reference may have its peak on the
    // negative side.
    const float peak = std::abs(
        *std::max_element(loaded.begin(), loaded.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    // A lag of 25 drops the first 25 samples: value k is sample 25 + k, up to 25 + 895 = 920.
    for (int k = 0; k < 896; ++k)
        ASSERT_EQ(expectedValue(loaded[(size_t) (25 + k)], peak), values[(size_t) k]) << k;
}

TEST(UserIRConversionTest, KvuSamplesAreHalvedInRateAndEndInZeros)
{
    juce::TemporaryFile temp(".kvu");
    const auto bytes = kvuFile(flatMagnitudes());
    ASSERT_TRUE(temp.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
    ecosystem::KvuFileReader reader(temp.getFile());
    const auto samples = reader.extract();
    ASSERT_EQ(1792u, samples.size());

    juce::MemoryBlock out;
    ASSERT_TRUE(remote::convertKvuSamples(ecosystem::ImpulseResponse(juce::String("kvu")), samples, 3,
                                          referenceKernel(), out, remote::onsetAlignment));
    ASSERT_EQ(29668u, out.getSize());
    EXPECT_EQ(11, bytesOf(out)[92]);
    const auto values = UserIRDataBlock::decodeSamples(out);
    ASSERT_EQ(9856u, values.size());
    // A flat spectrum is a click at sample 0: it stays first and is the peak.
    EXPECT_EQ(8388607, values[0]);
    // At half the rate the 1,792 samples become 896, and the rest of layout 3's 9,856 values is
    // padding. Starting at 900 leaves a margin of a few samples.
    for (size_t k = 900; k < values.size(); ++k)
        ASSERT_EQ(0, values[k]) << k;
}

TEST(UserIRConversionTest, InvalidLayoutsAreRefused)
{
    auto reader = wavReader(floatWav(std::vector<float>(1000, 0.1f), 1, 48000));
    juce::MemoryBlock out;
    // The neighbours of the valid range 0 to 3. Both entry points have to check the layout before
    // they write to `out`.
    for (int layout : {-1, 4})
    {
        EXPECT_FALSE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("x")), *reader, layout,
                                              referenceKernel(), out, 0));
        EXPECT_FALSE(remote::convertKvuSamples(ecosystem::ImpulseResponse(juce::String("x")),
                                               std::vector<float>(1792, 0.1f), layout, referenceKernel(), out, 0));
    }
    EXPECT_EQ(0u, out.getSize());
}

// Real impulse responses: float stereo WAV files with extra chunks after the data, and an
// AIFF-C copy of one of them, convert for every layout and alignment.
TEST(UserIRConversionTest, RealImpulseResponsesConvertForEveryLayoutAndAlignment)
{
    VQ_SKIP_WITHOUT_REAL_IRS();
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const auto kernel = referenceKernel();
    for (const char* name : {"akrt-80s-UK-002_44k1_f32_stereo.wav", "akrt-Vintage-US-002_44k1_f32_stereo.wav"})
    {
        auto reader = fileReader(realIR(name), wav);
        ASSERT_NE(nullptr, reader) << name;
        EXPECT_EQ(44100.0, reader->sampleRate);
        for (int layout = 0; layout < 4; ++layout)
            for (int mode : {0, 1, 2})
            {
                juce::MemoryBlock out;
                juce::String error;
                ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(realIR(name)), *reader, layout, kernel,
                                                     out, mode, &error))
                    << name << " " << error;
                const auto values = UserIRDataBlock::decodeSamples(out);
                ASSERT_EQ((size_t) UserIRDataBlock::sampleCountOfLayout(layout), values.size());
                const auto extreme = std::minmax_element(values.begin(), values.end());
                // Scaling puts the largest magnitude at full scale, but the sign is the
                // recording's own: a negative peak ends at -8388608, a positive one at 8388607.
                // Reaching either also shows that the alignment did not push the peak out of the
                // record.
                EXPECT_TRUE(*extreme.first == -8388608 || *extreme.second == 8388607) << name;
            }
    }

    // The AIFF-C copy holds the same signal: the same records, but for rounding.
    auto wavFile = fileReader(realIR("akrt-80s-UK-002_44k1_f32_stereo.wav"), wav);
    auto aiffFile = fileReader(realIR("derived-akrt-80s-UK-002_44k1_f32_stereo.sox.aifc"), aiff);
    ASSERT_NE(nullptr, aiffFile);
    for (int layout = 0; layout < 4; ++layout)
    {
        juce::MemoryBlock fromWav, fromAiff;
        ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("same")), *wavFile, layout, kernel,
                                             fromWav, 1));
        ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("same")), *aiffFile, layout,
                                             kernel, fromAiff, 1));
        // The copy's samples differ from the original's in the last bits of some samples only.
        const auto wavValues = UserIRDataBlock::decodeSamples(fromWav);
        const auto aiffValues = UserIRDataBlock::decodeSamples(fromAiff);
        ASSERT_EQ(wavValues.size(), aiffValues.size());
        for (size_t k = 0; k < wavValues.size(); ++k)
            ASSERT_NEAR(wavValues[k], aiffValues[k], 16) << layout << " " << k;
        // Bytes 0 to 92 hold the version, the name and the length code, which do not depend on the
        // sample values. The comparison stops before the check bytes at 93 to 95, which do.
        EXPECT_EQ(0, std::memcmp(fromWav.getData(), fromAiff.getData(), 93));
    }
}
} // namespace
