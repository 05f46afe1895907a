#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace ecosystem
{
struct DeviceUserIR;

// The name a unit shows for a user impulse response: the file's name without its extension,
// its first 58 UTF-8 bytes, every byte other than a letter, a digit, a hyphen or a space turned
// into a space. Nothing is trimmed.
juce::String getDeviceSafeName(const juce::File& file);
juce::String getDeviceSafeNameOfPath(const juce::String& path);

// One impulse response as the editor holds it while converting it: one channel of float samples
// at the rate of its source, and the name under which the unit will show it. Belongs to one
// conversion or restore; used by one thread at a time.
class ImpulseResponse
{
public:
    static constexpr int minimumLoadedSamples = 896;

    explicit ImpulseResponse(const juce::File& file);
    explicit ImpulseResponse(const juce::String& name);
    ~ImpulseResponse();

    ImpulseResponse(const ImpulseResponse&) = default;
    ImpulseResponse& operator=(const ImpulseResponse&) = default;
    ImpulseResponse(ImpulseResponse&&) = default;
    ImpulseResponse& operator=(ImpulseResponse&&) = default;

    // The sample rates a source may declare; others are refused before anything is allocated.
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;
    static bool isPlausibleSampleRate(double rate);

    // Reads at least 896 samples when the source has them, more when `seconds` at the reader's
    // rate asks for more; the left channel of a multi-channel source. What a reader's header
    // claims is bounded by the bytes its stream really holds. False when the rate is not
    // plausible or a memory-mapped reader cannot map the section.
    bool loadFromReader(juce::AudioFormatReader& reader, float seconds);
    bool loadFromSamples(const std::vector<float>& samples, int sampleRate, float seconds);
    void clear();

    // The index of the first sample whose magnitude reaches a tenth of the peak, at most 255.
    int getOnsetIndex() const;

    // Bytes 1 to 91 of the record: the data offset, the name field and the reserved zeros.
    void writeDeviceName(DeviceUserIR& record) const;
    // A complete record from the given 24-bit sample values and this response's name.
    void toDeviceUserIR(const std::vector<int>& samples, juce::MemoryBlock& out) const;

    const juce::AudioBuffer<float>& getSamples() const { return samples; }
    int getSampleCount() const { return sampleCount; }
    const juce::String& getName() const { return name; }

private:
    void resize(int count);

    juce::AudioBuffer<float> samples;
    int sampleCount = 0;
    juce::String name;
};
} // namespace ecosystem
