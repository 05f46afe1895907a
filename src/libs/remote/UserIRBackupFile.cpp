/*
 * Turns a record into the bytes of a backup file and back. Writing builds the whole file in memory
 * and then puts it in place through a temporary file; reading loads the whole file and parses it
 * with a cursor that takes the fields in the order the writer put them. The writer and the parser
 * therefore have to change together. The caller's record is assigned only after the last word has
 * been read.
 */
#include "remote/UserIRBackupFile.h"

#include <cstring>

namespace remote
{
namespace
{
constexpr char magic[4] = {'K', 'V', 'B', 0};
// Larger files cannot be ".kvb" files of any unit's record.
constexpr juce::int64 maximumFileBytes =
    16 + UserIRBackupFile::maximumNameBytes + 8 + 4 * (juce::int64) UserIRBackupFile::maximumWords + 4096;

// Reads fields in full or not at all.
class Cursor
{
public:
    Cursor(const std::uint8_t* bytes, size_t count) : data(bytes), size(count) {}

    // The offset never passes the size, because each read checks what is left before it moves on,
    // so this subtraction cannot wrap round.
    size_t remaining() const { return size - offset; }

    bool readInt32(std::int32_t& value)
    {
        if (remaining() < 4)
            return false;
        value = (std::int32_t) juce::ByteOrder::littleEndianInt(data + offset);
        offset += 4;
        return true;
    }

    bool readUInt64(std::uint64_t& value)
    {
        if (remaining() < 8)
            return false;
        value = (std::uint64_t) juce::ByteOrder::littleEndianInt64(data + offset);
        offset += 8;
        return true;
    }

    // A zero-terminated text of at most maximumBytes bytes before its zero.
    bool readText(juce::String& text, size_t maximumBytes)
    {
        // The extra byte is for the zero: with a maximum of 256, a text of 256 bytes passes and
        // one of 257 is refused. At the end of the data the limit is 0 and no zero is found.
        const auto limit = std::min(remaining(), maximumBytes + 1);
        const auto* start = data + offset;
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(start, 0, limit));
        if (end == nullptr)
            return false;
        text = juce::String::fromUTF8(reinterpret_cast<const char*>(start), (int) (end - start));
        offset += (size_t) (end - start) + 1;
        return true;
    }

    bool skip(const void* expected, size_t count)
    {
        if (remaining() < count || std::memcmp(data + offset, expected, count) != 0)
            return false;
        offset += count;
        return true;
    }

private:
    const std::uint8_t* data;
    size_t size;
    size_t offset = 0;
};
} // namespace

juce::MemoryBlock UserIRBackupFile::toBytes(const Record& record)
{
    // The stream writes its integers in little-endian order on every platform, as the cursor reads
    // them. A record named "Hall" with two words takes 16 + 5 + 8 + 8 = 37 bytes.
    juce::MemoryOutputStream out;
    out.write(magic, sizeof(magic));
    out.writeInt(formatVersion);
    out.writeInt(record.bank);
    out.writeInt(record.slot);
    const auto name = record.name.toUTF8();
    out.write(name.getAddress(), name.sizeInBytes()); // with its zero
    out.writeInt64((juce::int64) record.samples.size());
    for (auto word : record.samples)
        out.writeInt(word);
    return out.getMemoryBlock();
}

bool UserIRBackupFile::write(const juce::File& file, const Record& record)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;
    const auto bytes = toBytes(record);
    // Deletes its file when it goes out of scope, so the early returns below leave no remnant in
    // the folder.
    juce::TemporaryFile temporary(file);
    {
        // The inner block closes the stream before the rename; Windows does not replace a file
        // with one that is still open.
        juce::FileOutputStream out(temporary.getFile(), 32768);
        if (!out.openedOk())
            return false;
        if (!out.write(bytes.getData(), bytes.getSize()))
            return false;
        // Pushes out what is still buffered, so that a late disk error shows in the status checked
        // next.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

bool UserIRBackupFile::read(const juce::File& file, Record& record)
{
    if (!file.existsAsFile())
        return false;
    const auto size = file.getSize();
    // Checked before loading, so an oversized file never takes up memory.
    if (size <= 0 || size > maximumFileBytes)
        return false;
    juce::MemoryBlock bytes;
    // A length that differs from the one just checked means a short read or a file that changed
    // meanwhile.
    if (!file.loadFileAsData(bytes) || (juce::int64) bytes.getSize() != size)
        return false;
    return read(bytes.getData(), bytes.getSize(), record);
}

bool UserIRBackupFile::read(const void* data, size_t size, Record& record)
{
    if (data == nullptr)
        return false;
    Cursor in(static_cast<const std::uint8_t*>(data), size);
    std::int32_t version = 0, bank = 0, slot = 0;
    juce::String name;
    std::uint64_t count = 0;
    if (!in.skip(magic, sizeof(magic)) || !in.readInt32(version) || !in.readInt32(bank) || !in.readInt32(slot) ||
        !in.readText(name, maximumNameBytes) || !in.readUInt64(count))
        return false;
    // Checked before allocating: every word must be there.
    if (count > maximumWords || count > in.remaining() / 4)
        return false;

    // The check above divides the bytes left instead of multiplying the count, which could
    // overflow: 8 bytes left allow 2 words and refuse 3.
    std::vector<int> words((size_t) count);
    for (auto& word : words)
    {
        std::int32_t value = 0;
        if (!in.readInt32(value))
            return false;
        word = value;
    }
    record.bank = bank;
    record.slot = slot;
    record.name = name;
    record.samples = std::move(words);
    return true;
}
} // namespace remote
