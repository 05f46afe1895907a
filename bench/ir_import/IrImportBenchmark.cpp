// How long the import of a user impulse response takes: remote::convertImpulseResponse (through
// convertWavReader, the WAV reading included) for every record length and alignment mode, from
// WAV sources at 44.1, 48, 96 and 192 kHz that hold more than the longest window (0.308 s), as
// the median of repeated runs. The goal: every case under 100 ms. With --direct, the quadratic
// correlation of the longest 192 kHz case is timed once for comparison.
#include "MedianTiming.h"

#include "common/ImpulseResponseAlignment.h"
#include "common/ResourceStore.h"
#include "ecosystem/ImpulseResponse.h"
#include "remote/UserIRConversion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace
{
using bench::medianMilliseconds;

constexpr int runs = 7;
constexpr double goalMilliseconds = 100.0;

// A cabinet-like response of 0.4 s: a short pre-delay, then decaying, low-passed noise.
juce::MemoryBlock sourceWav(int rate)
{
    const int count = (int) (0.4 * rate);
    std::mt19937 random((unsigned) rate);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    juce::AudioBuffer<float> buffer(2, count);
    float smooth = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / rate;
        smooth = 0.7f * smooth + 0.3f * noise(random);
        const float v = t < 0.001 ? 0.0f : (float) (smooth * std::exp(-(t - 0.001) * 30.0));
        buffer.setSample(0, i, v);
        buffer.setSample(1, i, -v);
    }
    juce::MemoryOutputStream* stream = new juce::MemoryOutputStream();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream, rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, count);
    writer->flush();
    juce::MemoryBlock bytes(stream->getData(), stream->getDataSize());
    writer.reset(); // deletes the stream
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    const bool direct = argc > 1 && std::strcmp(argv[1], "--direct") == 0;
    common::ResourceStore::getInstance().open("remote", {});
    const auto reference = common::loadReferenceKernel();
    std::printf("user-IR import (convertWavReader): median of %d runs, reference of %d samples\n", runs,
                (int) reference.getSize() / 4);
    std::printf("%-9s %-7s %-12s %-12s %-12s\n", "source", "length", "onset", "correlation", "no shift");

    double worst = 0.0;
    for (int rate : {44100, 48000, 96000, 192000})
    {
        const auto bytes = sourceWav(rate);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(
            format.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
        for (int layout = 0; layout < remote::UserIRDataBlock::layoutCount; ++layout)
        {
            std::printf("%6.1f kHz %-7d", rate / 1000.0, remote::UserIRDataBlock::sampleCountOfLayout(layout));
            for (int mode : {0, 1, 2})
            {
                juce::MemoryBlock out;
                const double ms = medianMilliseconds(
                    runs,
                    [&]
                    {
                        if (!remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("Bench")), *reader,
                                                      layout, reference, out, mode))
                            std::printf("conversion failed\n");
                    });
                worst = std::max(worst, ms);
                std::printf(" %8.2f ms ", ms);
            }
            std::printf("\n");
        }
    }
    std::printf("slowest case: %.2f ms; goal under %.0f ms: %s\n", worst, goalMilliseconds,
                worst < goalMilliseconds ? "met" : "not met");

    if (direct)
    {
        // The correlation alone as the direct form computes it, on the longest 192 kHz window
        // (59,136 samples after resampling, lags -59,136 to +59,136).
        const auto kernel = common::referenceKernelSamples(reference);
        std::vector<float> signal(59136);
        std::mt19937 random(1);
        std::normal_distribution<float> noise(0.0f, 1.0f);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] = i < 14784 ? noise(random) * std::exp(-(float) i / 2000.0f) : 0.0f;
        const auto start = std::chrono::steady_clock::now();
        const auto result =
            common::crossCorrelate(kernel.getRawDataPointer(), kernel.size(), signal.data(), 59136, 59136);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("direct correlation, 59,136 samples: %.0f ms (lag %d)\n", ms, result.lag);
    }
    return worst < goalMilliseconds ? 0 : 1;
}
