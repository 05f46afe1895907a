#include "common/Compression.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

// Input pointers are const in zlib's interface.
#define ZLIB_CONST
#include <zlib.h>

namespace common
{
namespace
{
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

namespace
{
// Inflates the stream into buffer from offset on; the buffer grows as needed (a large block
// grows in place) and is never made smaller here. inflated receives the length written.
bool inflateAt(const juce::MemoryBlock& input, juce::MemoryBlock& buffer, std::size_t offset, std::size_t& inflated,
               std::size_t maxInflatedSize, juce::String* errorText)
{
    inflated = 0;
    // zlib header (2 bytes) and Adler-32 trailer (4 bytes) at the least
    if (input.getSize() < 6)
        return fail(errorText, "Compressed data is too short");

    // zlib itself: it inflates straight into the buffer and checks the stream's Adler-32 as it ends.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail(errorText, "Out of memory for the decompressor");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, &inflateEnd);

    // One byte beyond the limit tells a stream that exceeds it from one that fills it exactly.
    const std::size_t room =
        maxInflatedSize < std::numeric_limits<std::size_t>::max() ? maxInflatedSize + 1 : maxInflatedSize;
    // The room the buffer has, or a guess from the input's size (documents of hexadecimal text
    // inflate about twofold) that spares most of the growing.
    std::size_t capacity =
        std::min(room, std::max({buffer.getSize() - offset, input.getSize() * 3, std::size_t(65536)}));
    if (buffer.getSize() < offset + capacity)
        buffer.setSize(offset + capacity, false);
    std::size_t unread = input.getSize();
    int result = Z_OK;
    for (;;)
    {
        if (inflated == capacity)
        {
            if (capacity == room)
                break; // more would pass the limit
            capacity = std::min(room, capacity * 2);
            buffer.setSize(offset + capacity, false);
        }
        // zlib counts in unsigned int: larger blocks go in slices.
        const auto inputSlice = (uInt) std::min<std::size_t>(unread, std::numeric_limits<uInt>::max());
        const auto outputSlice = (uInt) std::min<std::size_t>(capacity - inflated, std::numeric_limits<uInt>::max());
        stream.next_in = static_cast<const Bytef*>(input.getData()) + (input.getSize() - unread);
        stream.avail_in = inputSlice;
        stream.next_out = static_cast<Bytef*>(buffer.getData()) + offset + inflated;
        stream.avail_out = outputSlice;
        result = inflate(&stream, Z_NO_FLUSH);
        unread -= inputSlice - stream.avail_in;
        inflated += outputSlice - stream.avail_out;
        // With room to write, a lack of progress means the input ran out before the stream's end.
        const bool moreToRead = result == Z_OK || (result == Z_BUF_ERROR && unread != 0);
        if (!moreToRead)
            break;
    }

    if (inflated > maxInflatedSize)
        return fail(errorText, "Decompressed data exceeds the limit of " +
                                   juce::String((juce::uint64) maxInflatedSize) + " bytes");
    if (inflated == 0)
        return fail(errorText, "Compressed data holds nothing or is not a zlib stream");
    // The stream must be whole, its check must match (zlib reports a mismatch as a data error)
    // and it must end the input: a truncated or altered stream must not pass for a whole one.
    if (result != Z_STREAM_END || unread != 0)
        return fail(errorText, "Compressed data is truncated or damaged");
    return true;
}
} // namespace

bool decompress(const juce::MemoryBlock& input, juce::MemoryBlock& output, std::size_t maxInflatedSize,
                juce::String* errorText)
{
    const std::size_t kept = output.getSize();
    std::size_t inflated = 0;
    const bool ok = inflateAt(input, output, kept, inflated, maxInflatedSize, errorText);
    output.setSize(ok ? kept + inflated : kept, false);
    return ok;
}

bool decompressIntoBuffer(const juce::MemoryBlock& input, juce::MemoryBlock& buffer, std::size_t& inflatedSize,
                          std::size_t maxInflatedSize, juce::String* errorText)
{
    if (inflateAt(input, buffer, 0, inflatedSize, maxInflatedSize, errorText))
        return true;
    inflatedSize = 0;
    return false;
}
} // namespace common
