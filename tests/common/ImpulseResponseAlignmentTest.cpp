/*
 * Checks the parts that line up impulse responses: loading the reference kernel, finding lag and
 * polarity by cross-correlation, and resampling a buffer in place. The correlation tests shift,
 * negate or scale a known signal and expect that shift and polarity back, while the resampler
 * tests compare a sine with the same tone computed at the new rate. Unusable input has to give a
 * neutral result in both: lag zero without inversion, or a buffer of zeros.
 */
#include "ScopedResourceSource.h"

#include "common/BufferResampler.h"
#include "common/ImpulseResponseAlignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The resource source has to be in place while the kernel loads, so it is declared first. The
// samples are copied into a vector that stays valid after it goes.
std::vector<float> kernel()
{
    commontest::ScopedResourceSource source(juce::File(VQ_SOURCE_RESOURCES));
    const auto samples = common::referenceKernelSamples(common::loadReferenceKernel());
    return std::vector<float>(samples.begin(), samples.end());
}

// The signal shifted later by `delay` samples (earlier for a negative delay), zeros shifted in.
std::vector<float> delayed(const std::vector<float>& signal, int delay)
{
    // The length stays the same, so samples pushed over either end are lost. With {1, 2, 3, 4} a
    // delay of 2 gives {0, 0, 1, 2}, and a delay of -1 gives {2, 3, 4, 0}.
    std::vector<float> out(signal.size(), 0.0f);
    for (int i = 0; i < (int) signal.size(); ++i)
        if (i - delay >= 0 && i - delay < (int) signal.size())
            out[(size_t) i] = signal[(size_t) (i - delay)];
    return out;
}

// The frequency is given as a fraction of the sample rate: 1000.0 / 96000.0 gives one full period
// every 96 samples.
std::vector<float> sine(int length, double cyclesPerSample)
{
    std::vector<float> out((size_t) length);
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = (float) std::sin(2.0 * juce::MathConstants<double>::pi * cyclesPerSample * i);
    return out;
}
} // namespace

TEST(ReferenceKernel, LoadsTheResourceAsLittleEndianFloats)
{
    const auto samples = kernel();
    ASSERT_EQ(samples.size(), 256u);
    // The script puts the band-limited peak, scaled to 1, at sample 16.
    EXPECT_FLOAT_EQ(samples[16], 1.0f);
    for (auto s : samples)
        EXPECT_LE(std::abs(s), 1.0f);
}

TEST(ReferenceKernel, MissingResourceGivesAnEmptyBlock)
{
    commontest::ScopedResourceSource noSource;
    EXPECT_EQ(common::loadReferenceKernel().getSize(), 0u);
}

TEST(ReferenceKernel, SamplesOfBytesDropATrailingPartialSample)
{
    // Ten bytes make two floats of four bytes each, and the two bytes left over are ignored.
    const unsigned char bytes[] = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0, 0x12, 0x34};
    const auto samples = common::referenceKernelSamples(juce::MemoryBlock(bytes, sizeof bytes));
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[0], 1.0f);
    EXPECT_EQ(samples[1], -2.0f);
}

TEST(CrossCorrelate, FindsLagAndPolarity)
{
    const auto reference = kernel();
    ASSERT_FALSE(reference.empty());
    auto negated = reference;
    for (auto& s : negated)
        s = -s;
    auto negatedLate = delayed(negated, 5);

    struct Case
    {
        const char* name;
        std::vector<float> signal;
        int lag;
        bool inverted;
    };
    const Case cases[] = {
        {"equal", reference, 0, false},
        {"negated", negated, 0, true},
        {"delayed by three", delayed(reference, 3), 3, false},
        {"early by seven", delayed(reference, -7), -7, false},
        {"negated and delayed by five", negatedLate, 5, true},
        {"scaled and offset",
         [&]
         {
             // The offset of 3 is far above the scaled signal, which stays within 0.25, so the lag
             // of 2 is found only if neither gain nor level counts.
             auto s = delayed(reference, 2);
             for (auto& x : s)
                 x = 0.25f * x + 3.0f;
             return s;
         }(),
         2, false},
    };
    for (const auto& c : cases)
    {
        const auto result = common::crossCorrelate(reference.data(), (int) reference.size(), c.signal.data(),
                                                   (int) c.signal.size(), (int) c.signal.size());
        EXPECT_EQ(result.lag, c.lag) << c.name;
        EXPECT_EQ(result.inverted, c.inverted) << c.name;
    }
}

TEST(CrossCorrelate, SignalLongerThanTheReferenceCountsTheReferenceAsZeroBeyondItsEnd)
{
    const std::vector<float> reference = {0.0f, 1.0f, 0.0f, 0.0f};
    std::vector<float> signal(12, 0.0f);
    signal[7] = 1.0f;
    // The reference peaks at sample 1 and the signal at sample 7, so the lag is 7 - 1 = 6.
    const auto result = common::crossCorrelate(reference.data(), 4, signal.data(), 12, 12);
    EXPECT_EQ(result.lag, 6);
    EXPECT_FALSE(result.inverted);
}

TEST(CrossCorrelate, MaximumLagBoundsTheSearch)
{
    const auto reference = kernel();
    const auto signal = delayed(reference, 20);
    // The true lag of 20 lies outside the bound. The search still returns a lag from -10 to 10,
    // and the test leaves open which one.
    const auto result =
        common::crossCorrelate(reference.data(), (int) reference.size(), signal.data(), (int) signal.size(), 10);
    EXPECT_LE(std::abs(result.lag), 10);
    EXPECT_NE(result.lag, 20);
}

TEST(CrossCorrelate, AmongEqualMaximaTheMostNegativeLagWins)
{
    // A zero-mean two-sample reference against a signal holding it twice, once per polarity:
    // both places match with the same |r|, so the earlier one decides lag and polarity.
    const std::vector<float> reference = {1.0f, -1.0f};
    for (const bool invertedFirst : {false, true})
    {
        // Without inversion the signal holds 1, -1 at sample 10 and -1, 1 at sample 30; the other
        // pass swaps the two. The lag is 10 both times and only the polarity changes.
        const float first = invertedFirst ? -1.0f : 1.0f;
        std::vector<float> signal(64, 0.0f);
        signal[10] = first;
        signal[11] = -first;
        signal[30] = -first;
        signal[31] = first;
        const auto result = common::crossCorrelate(reference.data(), 2, signal.data(), 64, 64);
        EXPECT_EQ(result.lag, 10) << invertedFirst;
        EXPECT_EQ(result.inverted, invertedFirst);
    }
}

TEST(CrossCorrelate, DegenerateInputsGiveLagZeroNotInverted)
{
    const std::vector<float> reference = {0.1f, 0.9f, -0.3f, 0.2f};
    const std::vector<float> constant(16, 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> withNan(16, 0.1f), withInf(16, 0.1f);
    withNan[3] = nan;
    withInf[5] = -inf;
    // The peak gives both signals a shape to match, so a lag of zero comes from the non-finite
    // sample and not from a flat signal.
    withNan[8] = withInf[8] = 1.0f;

    struct Case
    {
        const char* name;
        const float* reference;
        int n;
        const float* signal;
        int m;
        int maxLag;
    };
    const Case cases[] = {
        {"empty reference", reference.data(), 0, constant.data(), 16, 16},
        {"constant signal", reference.data(), 4, constant.data(), 16, 16},
        {"constant reference", constant.data(), 16, reference.data(), 4, 4},
        {"empty signal", reference.data(), 4, constant.data(), 0, 0},
        {"not-a-number sample", reference.data(), 4, withNan.data(), 16, 16},
        {"infinite sample", reference.data(), 4, withInf.data(), 16, 16},
        {"negative maximum lag", reference.data(), 4, withInf.data(), 16, -3},
    };
    for (const auto& c : cases)
    {
        const auto result = common::crossCorrelate(c.reference, c.n, c.signal, c.m, c.maxLag);
        EXPECT_EQ(result.lag, 0) << c.name;
        EXPECT_FALSE(result.inverted) << c.name;
    }
}

TEST(BufferResampler, HalvesA96kHzResponseAndPadsWithZeros)
{
    constexpr int length = 1992;
    // A 1 kHz tone at 96 kHz: after resampling, a 1 kHz tone at 48 kHz.
    auto buffer = sine(length, 1000.0 / 96000.0);
    common::BufferResampler resampler(96000, length, length);
    EXPECT_DOUBLE_EQ(resampler.getRatio(), 0.5);
    resampler.process(buffer.data());

    // 1992 samples at half the rate make 996, with a few samples of tolerance for what happens at
    // the ends. The rest of the buffer, up to the output length, must be zero.
    const int produced = resampler.getProducedLength();
    EXPECT_NEAR(produced, 996, 4);
    for (int i = produced; i < length; ++i)
        ASSERT_EQ(buffer[(size_t) i], 0.0f) << i;
    // Away from the edges the output follows the tone at the new rate (the filter delays it
    // by nothing: libresample compensates its own latency).
    const auto expected = sine(length, 1000.0 / 48000.0);
    for (int i = 100; i < 900; ++i)
        ASSERT_NEAR(buffer[(size_t) i], expected[(size_t) i], 0.02) << i;
}

TEST(BufferResampler, CutsAtTheOutputLengthAndServesSeveralBuffers)
{
    constexpr int length = 441;
    common::BufferResampler resampler(44100, length, 300);
    for (int pass = 0; pass < 2; ++pass)
    {
        auto buffer = sine(length, 500.0 / 44100.0);
        // 441 samples would become 441 * 48000 / 44100 = 480, so the output is cut at 300. The
        // second pass uses the same resampler, and state left over from the first would show up in
        // its samples.
        resampler.process(buffer.data());
        EXPECT_EQ(resampler.getProducedLength(), 300) << pass;
        const auto expected = sine(length, 500.0 / 48000.0);
        for (int i = 50; i < 300; ++i)
            ASSERT_NEAR(buffer[(size_t) i], expected[(size_t) i], 0.02) << pass << " " << i;
        // Beyond the output length the caller's samples stay as they were.
        EXPECT_FLOAT_EQ(buffer[400], sine(length, 500.0 / 44100.0)[400]);
    }
}

TEST(BufferResampler, UnityRatioAndUnusableInputs)
{
    common::BufferResampler unity(48000, 8, 8);
    EXPECT_DOUBLE_EQ(unity.getRatio(), 1.0);

    struct Case
    {
        const char* name;
        int rate;
        float poison;
    };
    const Case cases[] = {
        {"zero rate", 0, 0.5f},
        {"negative rate", -44100, 0.5f},
        {"absurd rate", 1, 0.5f},
        {"not-a-number sample", 44100, std::numeric_limits<float>::quiet_NaN()},
        {"infinite sample", 44100, std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases)
    {
        std::vector<float> buffer(64, 0.25f);
        // One bad sample clears the whole buffer, including the good values of 0.25. In the rate
        // cases 0.5 is an ordinary sample, so there the rate alone is the cause.
        buffer[7] = c.poison;
        common::BufferResampler resampler(c.rate, 64, 64);
        resampler.process(buffer.data());
        for (auto s : buffer)
            ASSERT_EQ(s, 0.0f) << c.name;
    }
}
