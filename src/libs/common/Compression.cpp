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

bool decompress(const juce::MemoryBlock& input, juce::MemoryBlock& output, std::size_t maxInflatedSize,
                juce::String* errorText)
{
    // zlib header (2 bytes) and Adler-32 trailer (4 bytes) at the least
    if (input.getSize() < 6)
        return fail(errorText, "Compressed data is too short");

    // zlib itself: it inflates straight into the output, whose room grows geometrically (a
    // large block grows in place), and it checks the stream's Adler-32 as it ends.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail(errorText, "Out of memory for the decompressor");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, &inflateEnd);

    const std::size_t kept = output.getSize();
    const auto restore = [&](const juce::String& reason)
    {
        output.setSize(kept, false);
        return fail(errorText, reason);
    };
    // One byte beyond the limit tells a stream that exceeds it from one that fills it exactly.
    const std::size_t room =
        maxInflatedSize < std::numeric_limits<std::size_t>::max() ? maxInflatedSize + 1 : maxInflatedSize;
    // A guess from the input's size (documents of hexadecimal text inflate about twofold)
    // spares most of the growing.
    std::size_t capacity = std::min(room, std::max<std::size_t>(input.getSize() * 3, 65536));
    std::size_t inflated = 0;
    std::size_t unread = input.getSize();
    output.setSize(kept + capacity, false);
    int result = Z_OK;
    for (;;)
    {
        if (inflated == capacity)
        {
            if (capacity == room)
                break; // more would pass the limit
            capacity = std::min(room, capacity * 2);
            output.setSize(kept + capacity, false);
        }
        // zlib counts in unsigned int: larger blocks go in slices.
        const auto inputSlice = (uInt) std::min<std::size_t>(unread, std::numeric_limits<uInt>::max());
        const auto outputSlice = (uInt) std::min<std::size_t>(capacity - inflated, std::numeric_limits<uInt>::max());
        stream.next_in = static_cast<const Bytef*>(input.getData()) + (input.getSize() - unread);
        stream.avail_in = inputSlice;
        stream.next_out = static_cast<Bytef*>(output.getData()) + kept + inflated;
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
        return restore("Decompressed data exceeds the limit of " + juce::String((juce::uint64) maxInflatedSize) +
                       " bytes");
    if (inflated == 0)
        return restore("Compressed data holds nothing or is not a zlib stream");
    // The stream must be whole, its check must match (zlib reports a mismatch as a data error)
    // and it must end the input: a truncated or altered stream must not pass for a whole one.
    if (result != Z_STREAM_END || unread != 0)
        return restore("Compressed data is truncated or damaged");
    output.setSize(kept + inflated, false);
    return true;
}
} // namespace common
