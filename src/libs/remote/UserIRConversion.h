#pragma once

#include "ecosystem/ImpulseResponse.h"
#include "remote/UserIRDataBlock.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <vector>

namespace remote
{
// How the start of an impulse response is found before it is cut to the record's length.
enum AlignmentMode
{
    onsetAlignment = 0,       // the first sample reaching a tenth of the peak (at most 255)
    correlationAlignment = 1, // the lag of the best correlation with the reference response
    // any other value: no shift
};

// Fills the impulse response for the given duration in seconds; false when it cannot.
using ImpulseResponseLoader = std::function<bool(ecosystem::ImpulseResponse&, float seconds)>;

// Turns an impulse response into a finished record of the record's length: load it for the
// layout's duration, resample it to 48000 Hz, find its start, normalise it to its peak and
// write the checksums; the record is then copied into `output`. False, with the reason in
// `errorText` when given, when the loader fails, the source rate is not positive or the
// loaded samples are not all finite; the output is then untouched. A silent response gives
// a record of zero samples.
bool convertImpulseResponse(ecosystem::ImpulseResponse impulseResponse, UserIRDataBlock& record,
                            const ImpulseResponseLoader& loader, int sourceRate, const juce::MemoryBlock& reference,
                            juce::MemoryBlock& output, int alignmentMode, juce::String* errorText = nullptr);

// A record of the layout's length (0 to 3) from an audio reader (the first channel) at the
// reader's rate. False for another layout index.
bool convertWavReader(ecosystem::ImpulseResponse impulseResponse, juce::AudioFormatReader& reader, int layoutIndex,
                      const juce::MemoryBlock& reference, juce::MemoryBlock& output, int alignmentMode,
                      juce::String* errorText = nullptr);

// A record of the layout's length from the 1,792 samples of a ".kvu" file, at 96000 Hz.
bool convertKvuSamples(ecosystem::ImpulseResponse impulseResponse, const std::vector<float>& samples, int layoutIndex,
                       const juce::MemoryBlock& reference, juce::MemoryBlock& output, int alignmentMode,
                       juce::String* errorText = nullptr);

// An 896-sample record from 24-bit values, named after the impulse response. Values restored
// from a backup carry their own count: more than 896 builds nothing and answers false.
bool buildUserIRBlockFromValues(const ecosystem::ImpulseResponse& impulseResponse, const std::vector<int>& values,
                                juce::MemoryBlock& output);
} // namespace remote
