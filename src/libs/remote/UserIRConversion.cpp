/*
 * Builds the byte block of a user impulse response from a WAV reader, from samples in memory or
 * from ready-made values. The first two differ in where the sample rate comes from and in the
 * loader they pass on; both then run the same steps: load, check, resample to 48000 Hz, find the
 * alignment offset, write the record. The third writes its values without any of that signal
 * processing. The output block is filled as the last step, so a failure leaves it as it was.
 */
#include "remote/UserIRConversion.h"

#include "common/BufferResampler.h"
#include "remote/FastCrossCorrelation.h"

#include <cmath>

namespace remote
{
namespace
{
constexpr int unitSampleRate = 48000;

// Returns false in every case, so that a caller can report and leave in one statement; a null
// errorText drops the text.
bool fail(juce::String* errorText, const juce::String& text)
{
    if (errorText != nullptr)
        *errorText = text;
    return false;
}

bool allFinite(const ecosystem::ImpulseResponse& impulseResponse)
{
    const auto& buffer = impulseResponse.getSamples();
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* p = buffer.getReadPointer(channel);
        for (int i = 0; i < impulseResponse.getSampleCount(); ++i)
            if (!std::isfinite(p[i]))
                return false;
    }
    return true;
}

// Resamples the response to the unit's rate in place: the count stays the same, the tail
// after what the resampler produced is zero.
void resampleToUnitRate(ecosystem::ImpulseResponse& impulseResponse, int sourceRate, float seconds)
{
    // The fixed count matters when the rate goes down: 1000 samples at 96000 Hz shrink to about
    // 500 at 48000 Hz, and the rest of the list is the zero tail.
    const int count = impulseResponse.getSampleCount();
    std::vector<float> samples((size_t) count);
    // Only the first channel is carried over. An empty response is skipped because it may have no
    // channel to read from.
    if (count > 0)
        std::copy_n(impulseResponse.getSamples().getReadPointer(0), count, samples.begin());
    common::BufferResampler resampler(sourceRate, count, count);
    resampler.process(samples.data());
    // Loading back a list with a duration that covers it keeps every value.
    impulseResponse.loadFromSamples(samples, unitSampleRate, (float) count / (float) unitSampleRate + seconds + 1.0f);
}

int findOffset(const ecosystem::ImpulseResponse& impulseResponse, const juce::MemoryBlock& reference, int alignmentMode)
{
    if (alignmentMode == onsetAlignment)
        return impulseResponse.getOnsetIndex();
    if (alignmentMode == correlationAlignment)
    {
        const auto kernel = common::referenceKernelSamples(reference);
        const int count = impulseResponse.getSampleCount();
        // An empty response has nothing to correlate, so it gets no shift.
        if (count == 0)
            return 0;
        return fastCrossCorrelate(kernel.getRawDataPointer(), kernel.size(),
                                  impulseResponse.getSamples().getReadPointer(0), count, count)
            .lag;
    }
    // Any other alignment mode leaves the response where it starts.
    return 0;
}
} // namespace

bool convertImpulseResponse(ecosystem::ImpulseResponse impulseResponse, UserIRDataBlock& record,
                            const ImpulseResponseLoader& loader, int sourceRate, const juce::MemoryBlock& reference,
                            juce::MemoryBlock& output, int alignmentMode, juce::String* errorText)
{
    record.writeName(impulseResponse);
    record.writeLengthCode();

    // Dividing by 32000 rather than 48000 asks for half as much again as the record holds: 2048
    // samples give 0.064 s, which is 3072 samples at the unit's rate.
    const float seconds = (float) record.getSampleCount() / 32000.0f;
    if (sourceRate <= 0)
        return fail(errorText, "Invalid sample rate " + juce::String(sourceRate));
    if (!loader(impulseResponse, seconds))
        return fail(errorText, "Cannot load the impulse response");
    // Has to come before the resampling and the correlation, whose sums would spread a single NaN
    // or infinity over other samples.
    if (!allFinite(impulseResponse))
        return fail(errorText, "The impulse response holds samples that are not finite numbers");

    if (sourceRate != unitSampleRate)
        resampleToUnitRate(impulseResponse, sourceRate, seconds);

    // The offset is an index into the samples at the unit's rate, so it can only be looked for
    // after the resampling.
    record.writeNormalisedSamples(impulseResponse, findOffset(impulseResponse, reference, alignmentMode));
    // Comes after the name, the length code and the samples, since checksums have to be taken from
    // finished data.
    record.writeChecksums();
    record.copyTo(output);
    return true;
}

bool convertWavReader(ecosystem::ImpulseResponse impulseResponse, juce::AudioFormatReader& reader, int layoutIndex,
                      const juce::MemoryBlock& reference, juce::MemoryBlock& output, int alignmentMode,
                      juce::String* errorText)
{
    // The layout fixes the record's size; an index for which no record can be made is refused
    // before the reader is touched.
    auto record = UserIRDataBlock::create(UserIRDataBlock::sampleCountOfLayout(layoutIndex));
    if (record == nullptr)
        return fail(errorText, "Invalid layout " + juce::String(layoutIndex));
    // A rate no impulse response is recorded at is refused before anything is read; a plausible
    // one is truncated to an integer.
    const double rate = reader.sampleRate;
    // The text shows a whole rate below 1e15 without decimals. Anything else, including NaN and
    // infinity, is printed as a double, which also keeps the cast to a 64-bit integer within
    // range.
    if (!ecosystem::ImpulseResponse::isPlausibleSampleRate(rate))
        return fail(errorText, "Invalid sample rate " + (rate == std::floor(rate) && std::abs(rate) < 1e15
                                                             ? juce::String((juce::int64) rate)
                                                             : juce::String(rate)));
    const int sourceRate = (int) rate;
    // Holding the reader by reference is enough, because the loader is called only during the
    // conversion below.
    auto load = [&reader](ecosystem::ImpulseResponse& ir, float seconds) { return ir.loadFromReader(reader, seconds); };
    return convertImpulseResponse(std::move(impulseResponse), *record, load, sourceRate, reference, output,
                                  alignmentMode, errorText);
}

bool convertKvuSamples(ecosystem::ImpulseResponse impulseResponse, const std::vector<float>& samples, int layoutIndex,
                       const juce::MemoryBlock& reference, juce::MemoryBlock& output, int alignmentMode,
                       juce::String* errorText)
{
    // Samples that come this way are taken to be at 96000 Hz, so the shared conversion always
    // resamples them.
    constexpr int kvuRate = 96000;
    auto record = UserIRDataBlock::create(UserIRDataBlock::sampleCountOfLayout(layoutIndex));
    if (record == nullptr)
        return fail(errorText, "Invalid layout " + juce::String(layoutIndex));
    auto load = [&samples](ecosystem::ImpulseResponse& ir, float seconds)
    { return ir.loadFromSamples(samples, kvuRate, seconds); };
    return convertImpulseResponse(std::move(impulseResponse), *record, load, kvuRate, reference, output, alignmentMode,
                                  errorText);
}

bool buildUserIRBlockFromValues(const ecosystem::ImpulseResponse& impulseResponse, const std::vector<int>& values,
                                juce::MemoryBlock& output)
{
    // The block has one length unit, however many values are passed.
    auto record = UserIRDataBlock::create(UserIRDataBlock::samplesPerLengthUnit);
    record->writeName(impulseResponse);
    record->writeLengthCode();
    // Values the record refuses end the build here, before the checksums and the output.
    if (!record->writeSamples(values))
        return false;
    record->writeChecksums();
    record->copyTo(output);
    return true;
}
} // namespace remote
