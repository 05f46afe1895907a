/*
 * Converts a cabinet impulse set into the layouts for a device, either all 64 responses or the
 * four of one microphone pair. Each response is unpacked from 24-bit words, resampled to half the
 * rate, scaled to its own peak, packed again and given a checksum. The layout is built in a buffer
 * of its own: header first, then responses, then the header checksums, which cover both and so
 * must come last. The caller's block is filled only from the finished buffer, and is emptied when
 * the input is refused.
 */
#include "ecosystem/CabinetConversion.h"

#include "common/Fletcher.h"

#include "common/Logger.h"

#include <libresample.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ecosystem
{
namespace
{
// At factor 0.5 these give 996 samples, and 996 times 3 bytes is 2988, the position where
// writeImpulseChecksum puts its first byte.
constexpr int inputSamples = 1992;
constexpr double fullScale = 2147483632.0;
constexpr double factor = 0.5;

std::int32_t readWord(const std::uint8_t* p)
{
    // The three bytes, lowest first, go to the top of the word so that their highest bit becomes
    // the sign: FF FF FF gives 0xFFFFFF00, which is -256.
    const auto word = ((std::uint32_t) p[2] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[0] << 8);
    return (std::int32_t) word;
}

void writeWord(std::uint8_t* p, std::int32_t word)
{
    // The low eight bits are dropped, not rounded: 511 is written as 01 00 00 and reads back as
    // 256.
    const auto w = (std::uint32_t) word;
    p[0] = (std::uint8_t)(w >> 8);
    p[1] = (std::uint8_t)(w >> 16);
    p[2] = (std::uint8_t)(w >> 24);
}

// A freshly opened high-quality resampler for the factor. Opening designs the filter, which
// costs far more than resampling one response; every response starts from a copy of this one.
class PristineResampler
{
public:
    PristineResampler() : handle(resample_open(1, factor, factor)) {}
    ~PristineResampler()
    {
        if (handle != nullptr)
            resample_close(handle);
    }
    // A copied object would close the same handle a second time.
    PristineResampler(const PristineResampler&) = delete;
    PristineResampler& operator=(const PristineResampler&) = delete;

    // A new resampler in the state of a fresh one; the caller closes it.
    void* copy() const { return handle != nullptr ? resample_dup(handle) : nullptr; }

private:
    void* handle;
};

// The whole buffer resampled at once in libresample's high-quality mode; the produced samples
// come first in the output, which is as long as the input and zero beyond them.
std::vector<float> resampleWhole(std::vector<float>& input)
{
    // Built on the first call and kept until the program ends; the language makes this
    // initialisation thread-safe.
    static const PristineResampler pristine;
    std::vector<float> output(input.size(), 0.0f);
    void* handle = pristine.copy();
    if (handle == nullptr)
        return output;
    int consumed = 0, produced = 0;
    // One call may take or make only part of the samples, so both positions advance until either
    // buffer is used up.
    while (consumed < (int) input.size() && produced < (int) output.size())
    {
        int used = 0;
        const int made = resample_process(handle, factor, input.data() + consumed, (int) input.size() - consumed, 1,
                                          &used, output.data() + produced, (int) output.size() - produced);
        // A negative count is an error, and a call that neither took nor made anything would
        // otherwise repeat forever.
        if (made < 0 || (made == 0 && used == 0))
            break;
        consumed += used;
        produced += made;
    }
    resample_close(handle);
    return output;
}

void writeHeader(const juce::MemoryBlock& impulseSet, std::uint8_t* header)
{
    std::memcpy(header, impulseSet.getData(), CabinetImpulseSet::headerSize);
    // The one cabinet that units report under another spelling.
    const char* name = reinterpret_cast<const char*>(header + 2);
    // memchr first proves that the name ends inside the header, so strcmp cannot run past it. Both
    // spellings have eight letters, so the terminator already there stays in place.
    if (std::memchr(name, 0, CabinetImpulseSet::headerSize - 2) != nullptr && std::strcmp(name, "NorvelSt") == 0)
        std::memcpy(header + 2, "NOrvelSt", 8);
    header[64] = 1;
}

void writeHeaderChecksums(std::uint8_t* layout, size_t size)
{
    // The sums over the responses go into bytes 213 and 214 first, because byte 215 adds up bytes
    // 0 to 214 including them. It keeps the low eight bits: a total of 1000 is stored as 232.
    const auto sums =
        common::fletcherSums(layout + DeviceCabinetLayout::headerSize, size - DeviceCabinetLayout::headerSize, 256);
    layout[213] = (std::uint8_t) sums.a;
    layout[214] = (std::uint8_t) sums.b;
    std::uint32_t sum = 0;
    for (int i = 0; i < 215; ++i)
        sum += layout[i];
    layout[215] = (std::uint8_t)(sum & 0xff);
}

bool accept(const juce::MemoryBlock& impulseSet, juce::MemoryBlock& out)
{
    // The exact size is required because the responses are then read at fixed offsets without
    // further checks.
    if (impulseSet.getSize() == CabinetImpulseSet::size)
        return true;
    VQ_LOG_ERROR("A cabinet impulse set has " + juce::String(CabinetImpulseSet::size) + " bytes, not " +
                 juce::String((juce::int64) impulseSet.getSize()));
    out.reset();
    return false;
}
} // namespace

void DeviceCabinetSet::writeChecksums(std::uint8_t* layout)
{
    writeHeaderChecksums(layout, size);
}

void DeviceCabinetMicPair::writeChecksums(std::uint8_t* layout)
{
    writeHeaderChecksums(layout, size);
}

void writeImpulseChecksum(std::uint8_t* response)
{
    // Covers the sample bytes only, so it must run after they are written. Each sum has 16 bits
    // and is stored high byte first, unlike the samples: 0x1234 becomes 12 34.
    const auto sums = common::fletcherSums(response, DeviceCabinetLayout::samplesPerResponse * 3, 65536);
    response[2988] = (std::uint8_t)(sums.a >> 8);
    response[2989] = (std::uint8_t)(sums.a & 0xff);
    response[2990] = (std::uint8_t)(sums.b >> 8);
    response[2991] = (std::uint8_t)(sums.b & 0xff);
}

void convertCabinetImpulse(const std::uint8_t* input, std::uint8_t* output)
{
    std::vector<float> samples(inputSamples);
    for (int i = 0; i < inputSamples; ++i)
        samples[(size_t) i] = (float) ((double) readWord(input + 3 * i) / fullScale);
    const auto resampled = resampleWhole(samples);

    // The peak is taken over just the samples that are written, so what the resampler made beyond
    // them does not affect the level.
    float peak = 0.0f;
    for (int i = 0; i < DeviceCabinetLayout::samplesPerResponse; ++i)
        peak = std::max(peak, std::abs(resampled[(size_t) i]));

    for (int i = 0; i < DeviceCabinetLayout::samplesPerResponse; ++i)
    {
        // A silent response has no peak to scale to: it stays silent.
        const double scaled = peak > 0.0f ? (double) resampled[(size_t) i] * fullScale / (double) peak * 0.99 : 0.0;
        // The cast cannot overflow: the loudest sample lands at 0.99 of fullScale, about
        // 2126008795, below the int limit. With a peak of 0.5, a sample of 0.25 becomes 0.495 of
        // fullScale.
        writeWord(output + 3 * i, (std::int32_t) scaled);
    }
    writeImpulseChecksum(output);
}

bool convertCabinetFullSet(const juce::MemoryBlock& impulseSet, juce::MemoryBlock& out)
{
    if (!accept(impulseSet, out))
        return false;
    // Starts zeroed, so bytes that nothing below writes are 0.
    std::vector<std::uint8_t> layout(DeviceCabinetSet::size, 0);
    writeHeader(impulseSet, layout.data());
    const auto* input = static_cast<const std::uint8_t*>(impulseSet.getData());
    // Counts the responses in output order, with n fastest and a slowest: a 2, b 1, n 3 is number
    // 2 * 8 + 1 * 4 + 3 = 23.
    int k = 0;
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 2; ++b)
            for (int n = 0; n < 4; ++n)
                convertCabinetImpulse(input + CabinetImpulseSet::responseOffset(a, b, n),
                                      layout.data() + DeviceCabinetLayout::headerSize +
                                          (size_t) k++ * DeviceCabinetLayout::responseSize);
    DeviceCabinetSet::writeChecksums(layout.data());
    // copyFrom does not enlarge the block but cuts off what does not fit, so the size must be
    // right before it.
    if (out.getSize() != layout.size())
        out.setSize(layout.size());
    out.copyFrom(layout.data(), 0, layout.size());
    return true;
}

bool convertCabinetMicPair(const juce::MemoryBlock& impulseSet, juce::MemoryBlock& out, int a, int b)
{
    if (!accept(impulseSet, out))
        return false;
    // Out-of-range indices would lead responseOffset away from the 8 by 2 pairs of the set.
    if (a < 0 || a > 7 || b < 0 || b > 1)
    {
        VQ_LOG_ERROR("No microphone pair " + juce::String(a) + ", " + juce::String(b));
        out.reset();
        return false;
    }
    std::vector<std::uint8_t> layout(DeviceCabinetMicPair::size, 0);
    writeHeader(impulseSet, layout.data());
    const auto* input = static_cast<const std::uint8_t*>(impulseSet.getData());
    // The pair's place in the set matters only for reading; in the output its four responses
    // follow the header directly.
    for (int n = 0; n < 4; ++n)
        convertCabinetImpulse(input + CabinetImpulseSet::responseOffset(a, b, n),
                              layout.data() + DeviceCabinetLayout::headerSize +
                                  (size_t) n * DeviceCabinetLayout::responseSize);
    DeviceCabinetMicPair::writeChecksums(layout.data());
    if (out.getSize() != layout.size())
        out.setSize(layout.size());
    out.copyFrom(layout.data(), 0, layout.size());
    return true;
}
} // namespace ecosystem
