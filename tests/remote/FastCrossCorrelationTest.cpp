/*
 * Holds the fast cross-correlation to the answers of the direct one, which serves as the
 * reference. Most checks go through one helper that runs both on the same input and compares lag
 * and polarity. The inputs are seeded random signals, tiny integer signals full of ties, constant
 * or empty signals, and real responses when the extra corpus is present.
 */
#include "remote/FastCrossCorrelation.h"
#include "IRTestFiles.h"
#include "common/BufferResampler.h"
#include "common/ImpulseResponseAlignment.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace remotetest;

// Compares lag and polarity exactly, with no tolerance. A failed ASSERT returns from this helper
// only, so the caller's loop goes on with its next input; the text in what identifies the one that
// failed.
void expectSameAsDirect(const std::vector<float>& reference, const std::vector<float>& signal, int maxLag,
                        const std::string& what)
{
    const auto direct =
        common::crossCorrelate(reference.data(), (int) reference.size(), signal.data(), (int) signal.size(), maxLag);
    const auto fast = remote::fastCrossCorrelate(reference.data(), (int) reference.size(), signal.data(),
                                                 (int) signal.size(), maxLag);
    ASSERT_EQ(direct.lag, fast.lag) << what;
    ASSERT_EQ(direct.inverted, fast.inverted) << what;
}

// How many lags share the largest |c| of the direct form: a tie needs the tie rule.
int tiedMaxima(const std::vector<float>& x, const std::vector<float>& y)
{
    const int n = (int) x.size(), m = (int) y.size();
    double mx = 0, my = 0;
    for (auto v : x)
        mx += v;
    for (auto v : y)
        my += v;
    mx /= n;
    my /= m;
    std::vector<double> c;
    // Lags run from -m to m, and i is limited so that both i and i + k stay inside 0 to m - 1.
    // With m = 3, k = 1 pairs x[0], x[1] with y[1], y[2], and k = -1 pairs x[1], x[2] with y[0],
    // y[1]. At k = m or -m nothing overlaps and the sum is 0.
    for (int k = -m; k <= m; ++k)
    {
        double sum = 0;
        // A reference shorter than the signal is padded with zeros before its mean is taken off,
        // so places past its end contribute -mx rather than nothing.
        for (int i = std::max(0, -k); i < std::min(m, m - k); ++i)
            sum += (y[(size_t) (i + k)] - my) * ((i < n ? (double) x[(size_t) i] : 0.0) - mx);
        // The sign is dropped because an inverted match counts as much as an upright one.
        c.push_back(std::abs(sum));
    }
    const double best = *std::max_element(c.begin(), c.end());
    // If every sum is 0 there is no maximum to share, so this is not counted as a tie.
    return best > 0 ? (int) std::count(c.begin(), c.end(), best) : 0;
}

TEST(FastCrossCorrelationTest, RandomInputsGiveTheDirectFormsAnswer)
{
    // The fixed seed repeats the same rounds on every run, so a reported round number can be
    // reproduced.
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::uniform_int_distribution<int> length(1, 700);
    for (int round = 0; round < 200; ++round)
    {
        // The lengths are drawn independently, so the reference may be longer than the signal.
        const int n = length(random), m = length(random);
        std::vector<float> x((size_t) n), y((size_t) m);
        for (auto& v : x)
            v = noise(random);
        for (auto& v : y)
            v = noise(random) * 0.3f;
        // Half the signals hold a scaled, possibly inverted copy of the reference.
        if (round % 2 == 0)
        {
            // The copy starts anywhere in the signal and is cut off at its end. Of the even
            // rounds, those divisible by 4 hold it inverted.
            const int at = (int) (random() % (unsigned) m);
            const float gain = round % 4 == 0 ? -2.0f : 2.0f;
            for (int i = 0; i < n && at + i < m; ++i)
                y[(size_t) (at + i)] += gain * x[(size_t) i];
        }
        // Every third round searches the full range; the others take a limit from 0 to m + 4,
        // which may exceed the signal's length.
        const int maxLag = round % 3 == 0 ? m : (int) (random() % (unsigned) (m + 5));
        expectSameAsDirect(x, y, maxLag, "round " + std::to_string(round));
    }
}

TEST(FastCrossCorrelationTest, ExactTiesFollowTheFirstLagRule)
{
    // Small integer data: the sums are exact, so equal maxima are truly equal.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(-1, 1), length(1, 6);
    int ties = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<float> x((size_t) length(random)), y((size_t) length(random));
        for (auto& v : x)
            v = (float) value(random);
        for (auto& v : y)
            v = (float) value(random);
        if (tiedMaxima(x, y) > 1)
            ++ties;
        // The full range of lags, the same as tiedMaxima searches, so a tie counted there is one
        // both forms meet.
        expectSameAsDirect(x, y, (int) y.size(), "round " + std::to_string(round));
    }
    EXPECT_GT(ties, 100); // the rule was exercised
}

TEST(FastCrossCorrelationTest, DegenerateInputsGiveLagZero)
{
    // A constant less its mean is 0 throughout, so every product is 0 and no lag stands out.
    const std::vector<float> constant(50, 0.25f), ramp = {1, 2, 3, 4, 5};
    for (const auto& [x, y] : {std::pair{constant, ramp}, std::pair{ramp, constant}, std::pair{constant, constant}})
    {
        const auto fast = remote::fastCrossCorrelate(x.data(), (int) x.size(), y.data(), (int) y.size(), 10);
        EXPECT_EQ(0, fast.lag);
        EXPECT_FALSE(fast.inverted);
        expectSameAsDirect(x, y, 10, "degenerate");
    }
    // The pointers are valid and only the lengths are 0.
    EXPECT_EQ(0, remote::fastCrossCorrelate(ramp.data(), 0, ramp.data(), 5, 5).lag);
    EXPECT_EQ(0, remote::fastCrossCorrelate(ramp.data(), 5, ramp.data(), 0, 5).lag);
}

// Real responses at 48 kHz against the shipped reference, over the full lag range: the inputs
// of the conversion's correlation mode.
TEST(FastCrossCorrelationTest, RealResponsesAgainstTheReferenceGiveTheDirectFormsAnswer)
{
    VQ_SKIP_WITHOUT_REAL_IRS();
    const auto kernel = common::referenceKernelSamples(referenceKernel());
    const std::vector<float> reference(kernel.begin(), kernel.end());
    ASSERT_FALSE(reference.empty());
    juce::WavAudioFormat wav;
    for (const char* name : {"akrt-80s-UK-002_44k1_f32_stereo.wav", "akrt-Vintage-US-002_44k1_f32_stereo.wav"})
    {
        auto reader = fileReader(realIR(name), wav);
        ASSERT_NE(nullptr, reader);
        const int count = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> buffer(2, count);
        reader->read(&buffer, 0, count, 0, true, true);
        // Only the first channel is correlated, though the buffer holds two.
        std::vector<float> samples(buffer.getReadPointer(0), buffer.getReadPointer(0) + count);
        common::BufferResampler resampler(44100, count, count);
        resampler.process(samples.data());
        for (int length : {896, 1792, count})
        {
            std::vector<float> signal(samples.begin(), samples.begin() + length);
            expectSameAsDirect(reference, signal, length, std::string(name) + " " + std::to_string(length));
            // Inverted and delayed copies too.
            for (auto& v : signal)
                v = -v;
            // 137 leading zeros delay the inverted copy and lengthen it, so the lag limit is taken
            // from the new size.
            signal.insert(signal.begin(), 137, 0.0f);
            expectSameAsDirect(reference, signal, (int) signal.size(), std::string(name) + " inverted");
        }
    }
}
} // namespace
