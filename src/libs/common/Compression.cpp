#include "common/Compression.h"

#include <cstdint>

#include <zlib.h>

namespace common
{
namespace
{
std::uint32_t adler32(const juce::MemoryBlock& data)
{
    return (std::uint32_t)::adler32_z(::adler32_z(0, nullptr, 0), static_cast<const Bytef*>(data.getData()),
                                      data.getSize());
}

bool fail(juce::String* errorText, const juce::String& reason)
{
    if (errorText != nullptr)
        *errorText = reason;
    return false;
}
} // namespace

bool compress(const juce::MemoryBlock& input, juce::MemoryBlock& output)
{
    output.reset();
    bool written = false;
    {
        juce::MemoryOutputStream sink(output, false);
        // Default level; window bits 0 selects zlib's 15-bit window with the zlib wrapper.
        juce::GZIPCompressorOutputStream zlib(sink, -1, 0);
        written = input.getSize() == 0 || zlib.write(input.getData(), input.getSize());
        zlib.flush();
    }
    return written && output.getSize() > 0;
}

bool decompress(const juce::MemoryBlock& input, juce::MemoryBlock& output, std::size_t maxInflatedSize,
                juce::String* errorText)
{
    // zlib header (2 bytes) and Adler-32 trailer (4 bytes) at the least
    if (input.getSize() < 6)
        return fail(errorText, "Compressed data is too short");

    juce::MemoryInputStream source(input, false);
    juce::GZIPDecompressorInputStream zlib(&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

    juce::MemoryBlock inflated;
    {
        juce::MemoryOutputStream sink(inflated, false); // grows geometrically, unlike append
        constexpr int chunk = 65536;
        juce::HeapBlock<char> buffer(chunk);
        for (;;)
        {
            const int n = zlib.read(buffer.get(), chunk);
            if (n <= 0)
                break;
            if (sink.getDataSize() + (std::size_t) n > maxInflatedSize)
                return fail(errorText, "Decompressed data exceeds the limit of " +
                                           juce::String((juce::uint64) maxInflatedSize) + " bytes");
            sink.write(buffer.get(), (std::size_t) n);
        }
    }

    if (inflated.getSize() == 0)
        return fail(errorText, "Compressed data holds nothing or is not a zlib stream");

    // The decompressor stops quietly at damaged or missing data, so the stream's own check
    // is compared here: a truncated or altered stream must not pass for a whole one.
    const auto* bytes = static_cast<const std::uint8_t*>(input.getData()) + input.getSize() - 4;
    const std::uint32_t stored = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                                 (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
    if (stored != adler32(inflated))
        return fail(errorText, "Compressed data is truncated or damaged");

    if (output.isEmpty())
        output.swapWith(inflated);
    else
        output.append(inflated.getData(), inflated.getSize());
    return true;
}
} // namespace common
