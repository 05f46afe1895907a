#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include "support/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace remotetest
{
// Real impulse responses from other projects, read in place from the optional extra corpus;
// a test that reads them starts with VQ_SKIP_WITHOUT_REAL_IRS().
inline juce::File realIRFolder()
{
    return testsupport::extraCorpus("ir");
}
#define VQ_SKIP_WITHOUT_REAL_IRS() VQ_SKIP_WITHOUT_EXTRA_CORPUS("ir")

inline juce::File realIR(const char* name)
{
    return realIRFolder().getChildFile(name);
}

// The reference response shipped with the editor's resources.
inline juce::MemoryBlock referenceKernel()
{
    juce::MemoryBlock block;
    juce::File(VQ_RESOURCES_DIR).getChildFile("audio/ref_kernel_1.raw").loadFileAsData(block);
    return block;
}

// The bytes of a WAV file of 32-bit float samples, channels interleaved, with any declared
// rate (0 included) and any values (NaN included): what a hostile or broken file may hold.
inline juce::MemoryBlock floatWav(const std::vector<float>& interleaved, int channels, std::uint32_t rate)
{
    juce::MemoryOutputStream out;
    const auto dataBytes = (std::uint32_t)(interleaved.size() * 4);
    out.write("RIFF", 4);
    out.writeInt((int) (4 + 8 + 16 + 8 + dataBytes));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    out.writeShort(3); // IEEE float
    out.writeShort((short) channels);
    out.writeInt((int) rate);
    out.writeInt((int) (rate * 4 * (std::uint32_t) channels));
    out.writeShort((short) (4 * channels));
    out.writeShort(32);
    out.write("data", 4);
    out.writeInt((int) dataBytes);
    for (auto v : interleaved)
        out.writeFloat(v);
    return out.getMemoryBlock();
}

// A WAV file's bytes with one more chunk before its data chunk, claiming `claimedSize` bytes
// while holding `body`; the form's size is kept true to the bytes.
inline juce::MemoryBlock withChunkBeforeData(const juce::MemoryBlock& wav, const char* id, std::uint32_t claimedSize,
                                             const juce::MemoryBlock& body)
{
    constexpr size_t dataChunkOffset = 36; // after "RIFF", size, "WAVE" and a 16-byte "fmt " chunk
    juce::MemoryOutputStream out;
    out.write(wav.getData(), dataChunkOffset);
    out.write(id, 4);
    out.writeInt((int) claimedSize);
    out << body;
    out.write(static_cast<const char*>(wav.getData()) + dataChunkOffset, wav.getSize() - dataChunkOffset);
    auto bytes = out.getMemoryBlock();
    const auto formSize = (std::uint32_t)(bytes.getSize() - 8);
    std::memcpy(static_cast<char*>(bytes.getData()) + 4, &formSize, 4);
    return bytes;
}

// A decaying stereo response at 44.1 kHz in float WAV bytes, in the form of the real ones:
// what the tests that must run without the extra corpus convert.
inline juce::MemoryBlock decayingStereoWav(int frames = 4000)
{
    std::vector<float> interleaved;
    juce::Random random(7);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            interleaved.push_back((random.nextFloat() * 2.0f - 1.0f) * std::exp(-(float) i / 400.0f));
    return floatWav(interleaved, 2, 44100);
}

// The bytes of an AIFF file holding a short 16-bit mono signal.
inline juce::MemoryBlock aiffBytes()
{
    juce::MemoryBlock block;
    {
        juce::AiffAudioFormat aiff;
        auto* out = new juce::MemoryOutputStream(block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer(aiff.createWriterFor(out, 44100, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer(1, 2000);
        for (int i = 0; i < 2000; ++i)
            buffer.setSample(0, i, std::sin((float) i * 0.1f) * 0.5f);
        writer->writeFromAudioSampleBuffer(buffer, 0, 2000);
    }
    return block;
}

inline std::unique_ptr<juce::AudioFormatReader> wavReader(const juce::MemoryBlock& bytes)
{
    juce::WavAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader>(
        format.createReaderFor(new juce::MemoryInputStream(bytes, true), true));
}

// A reader over samples in memory that declares any rate (JUCE's own WAV reader refuses a rate
// of 0, other readers may not).
class ArrayReader : public juce::AudioFormatReader
{
public:
    ArrayReader(std::vector<float> samplesToRead, double rate)
        : AudioFormatReader(nullptr, "array"), data(std::move(samplesToRead))
    {
        sampleRate = rate;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = (juce::int64) data.size();
    }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        for (int c = 0; c < numDestChannels; ++c)
        {
            if (destChannels[c] == nullptr)
                continue;
            auto* out = reinterpret_cast<float*>(destChannels[c]) + startOffsetInDestBuffer;
            for (int i = 0; i < numSamples; ++i)
            {
                const auto at = startSampleInFile + i;
                out[i] = c == 0 && at >= 0 && at < (juce::int64) data.size() ? data[(size_t) at] : 0.0f;
            }
        }
        return true;
    }

private:
    std::vector<float> data;
};

inline std::unique_ptr<juce::AudioFormatReader> fileReader(const juce::File& file, juce::AudioFormat& format)
{
    return std::unique_ptr<juce::AudioFormatReader>(format.createReaderFor(file.createInputStream().release(), true));
}

// A ".kvu" file holding one impulse response as a spectrum: the magnitude of bin k is
// `magnitudes[k]` (24-bit values), all phases 0.
inline juce::MemoryBlock kvuFile(const std::vector<int>& magnitudes)
{
    juce::MemoryBlock block(18455, true);
    auto* p = static_cast<std::uint8_t*>(block.getData());
    p[0] = 1;
    p[1] = 14;
    for (size_t k = 0; k < magnitudes.size() && k < 1024; ++k)
    {
        p[14 + 3 * k] = (std::uint8_t)(magnitudes[k] & 0xff);
        p[15 + 3 * k] = (std::uint8_t)((magnitudes[k] >> 8) & 0xff);
        p[16 + 3 * k] = (std::uint8_t)((magnitudes[k] >> 16) & 0xff);
    }
    p[14 + 6144 + 1] = 0x10; // phase scale 4096
    return block;
}

// A decaying response with a flat spectrum: every magnitude the same.
inline std::vector<int> flatMagnitudes()
{
    return std::vector<int>(1024, 1 << 20);
}
} // namespace remotetest
