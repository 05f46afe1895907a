#include "ecosystem/KvuFileReader.h"

#include "common/Logger.h"
#include "ecosystem/Fix2048FFT.h"

#include <cmath>

namespace ecosystem
{
namespace
{
// The single-precision value nearest to 1.2 / 2^31: a full-scale 24-bit magnitude gives 1.2.
constexpr float magnitudeScale = 5.5879357e-10f;
constexpr int tableBytes = KvuFileReader::binCount * 3;

// A 24-bit little-endian value with its sign, scaled by 256 (its bytes become the top three).
juce::int32 int24At(const juce::uint8* p)
{
    return (juce::int32)(((juce::uint32) p[2] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[0] << 8));
}
} // namespace

KvuFileReader::KvuFileReader(const juce::File& fileToRead) : file(fileToRead)
{
    auto opened = std::make_unique<juce::FileInputStream>(file);
    if (opened->openedOk())
        stream = std::move(opened);
    readHeader();
}

KvuFileReader::~KvuFileReader() = default;

void KvuFileReader::readHeader()
{
    if (stream == nullptr)
        return;

    const auto size = stream->getTotalLength();
    juce::uint8 header[14] = {};
    const bool complete = stream->read(header, (int) sizeof(header)) == (int) sizeof(header);
    version = header[0];
    if (!complete || version != 1 || (size < minimumSize && size != exactSize))
    {
        VQ_LOG_ERROR("Invalid KVU file:" + file.getFullPathName());
        return;
    }
    if (size > minimumSize)
        VQ_LOG_WARNING("KVU file :" + file.getFullPathName() + " size " + juce::String(size));

    dataOffset = (juce::int8) header[1];
    byte13 = header[13];
    const int contentKind = header[12];
    if (contentKind == 1)
    {
        kind = convertedWav;
        return;
    }
    if (contentKind != 0)
        return;

    // The tables must lie inside the file and the phases must be scalable: an offset that
    // points before the start or a phase scale of 0 (infinite phases) make the file unusable.
    std::vector<juce::int32> scale;
    if (dataOffset < 0 || !readInt24(dataOffset + 2 * tableBytes, 1, scale) || scale[0] == 0)
    {
        VQ_LOG_ERROR("Invalid KVU file:" + file.getFullPathName());
        return;
    }
    phaseScale = scale[0];
    kind = impulseData;
}

bool KvuFileReader::readInt24(juce::int64 position, int count, std::vector<juce::int32>& values)
{
    std::vector<juce::uint8> bytes((size_t) count * 3);
    if (stream == nullptr || !stream->setPosition(position) ||
        stream->read(bytes.data(), (int) bytes.size()) != (int) bytes.size())
        return false;
    values.resize((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = int24At(bytes.data() + 3 * i);
    return true;
}

std::vector<float> KvuFileReader::extract()
{
    if (kind == convertedWav)
        VQ_LOG_ERROR("Invalid KVU file:" + file.getFullPathName() + ". Converted WAV KVU type are not supported");
    if (kind != impulseData)
        return {};

    std::vector<juce::int32> raw;
    if (!readInt24(dataOffset, 2 * binCount, raw))
        return {};

    constexpr int half = Fix2048FFT::size / 2;
    const float scale = (float) phaseScale;
    std::vector<float> magnitude(binCount + 1, 0.0f), phase(binCount + 1, 0.0f);
    for (int k = 0; k < binCount; ++k)
    {
        magnitude[(size_t) k] = (float) raw[(size_t) k] * magnitudeScale;
        phase[(size_t) k] = (float) raw[(size_t) (binCount + k)] / scale;
    }

    std::vector<float> packed(Fix2048FFT::size, 0.0f);
    for (int k = 0; k <= half; ++k)
        packed[(size_t) k] = magnitude[(size_t) k] * std::cos(phase[(size_t) k]);
    for (int k = 1; k < half; ++k)
        packed[(size_t) (half + k)] = -(magnitude[(size_t) k] * std::sin(phase[(size_t) k]));

    // The transform's own 1/2048 is the only scaling of the rebuilt samples.
    std::vector<float> output(Fix2048FFT::size, 0.0f);
    Fix2048FFT fft;
    fft.inverse(packed.data(), output.data());
    output.resize(sampleCount);
    return output;
}
} // namespace ecosystem
