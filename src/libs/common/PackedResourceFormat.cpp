/*
 * Turns a table of resource entries into the plain byte index and back. Writing takes the entries
 * in the map's order and checks nothing; reading tests every length and count against the bytes
 * left before using it. Both methods must keep the same field order and widths, and enciphering
 * takes place outside them.
 */
#include "common/PackedResourceFormat.h"

#include "common/ResourcePath.h"
#include "common/TextConversions.h"

namespace common
{
juce::MemoryBlock PackedResourceFormat::encodeIndex(const EntryTable& table)
{
    juce::MemoryOutputStream out;
    out.writeInt((int) table.size());
    for (const auto& [path, entry] : table)
    {
        const auto utf8 = path.toUTF8();
        // sizeInBytes counts the terminating null, which is not stored, so one is taken off.
        const auto length = utf8.sizeInBytes() - 1;
        out.writeInt((int) length);
        out.write(utf8.getAddress(), length);
        out.writeInt64((juce::int64) entry.offset);
        out.writeInt64((juce::int64) entry.size);
    }
    return out.getMemoryBlock();
}

bool PackedResourceFormat::decodeIndex(const juce::MemoryBlock& index, juce::uint64 dataLength, EntryTable& table,
                                       juce::String& error)
{
    table.clear();
    juce::MemoryInputStream in(index, false);
    auto remaining = [&in] { return (juce::uint64) in.getNumBytesRemaining(); };
    auto fail = [&table, &error](const juce::String& reason)
    {
        table.clear();
        error = reason;
        return false;
    };

    if (remaining() < 4)
        return fail("index too short");
    const auto count = (juce::uint32) in.readInt();
    // Smallest entry: length, one path byte, offset and size.
    constexpr juce::uint64 smallestEntry = 4 + 1 + 8 + 8;
    // Bounds the loop before it starts: with 50 bytes left, 50 / 21 allows 2 entries, so a count
    // of 3 is refused.
    if ((juce::uint64) count > remaining() / smallestEntry)
        return fail("index entry count " + juce::String(count) + " larger than the index");

    for (juce::uint32 i = 0; i < count; ++i)
    {
        if (remaining() < 4)
            return fail("index truncated");
        const auto length = (juce::uint32) in.readInt();
        // The 16 stands for the offset and size after the path, so both reads below have their
        // bytes: a 5-byte path needs 21 left. The sum is made in 64 bits because a length near the
        // 32-bit limit would wrap.
        if (length == 0 || (juce::uint64) length + 16 > remaining())
            return fail("bad path length in index entry " + juce::String(i));
        juce::MemoryBlock pathBytes;
        in.readIntoMemoryBlock(pathBytes, (ssize_t) length);
        if (!isValidUtf8(pathBytes.getData(), pathBytes.getSize()))
            return fail("path of index entry " + juce::String(i) + " is not valid UTF-8");
        const auto path = fromUtf8Bytes(pathBytes.getData(), pathBytes.getSize());
        const auto offset = (juce::uint64) in.readInt64();
        const auto size = (juce::uint64) in.readInt64();

        if (!isSafeResourcePath(path))
            return fail("unsafe path in index: " + path.quoted());
        // Subtracting avoids the overflow that offset + size could have. With a data length of 100
        // and offset 90, size 10 passes and 11 fails.
        if (offset > dataLength || size > dataLength - offset)
            return fail("entry " + path.quoted() + " lies beyond the end of the file");
        if (!table.emplace(path, Entry{offset, size}).second)
            return fail("entry " + path.quoted() + " listed twice");
    }
    if (remaining() != 0)
        return fail("unexpected bytes after the index");
    return true;
}
} // namespace common
