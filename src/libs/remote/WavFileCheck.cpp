/*
 * Checks that the chunk sizes in WAV data fit the bytes present before JUCE's WAV reader gets to
 * see them. Both open functions wrap their source in a stream and hand it to openChecked, which
 * runs the chunk walk, rewinds and creates the reader. The outcome is either a reader and an empty
 * reason, or null and a reason. Sizes are computed in unsigned 64 bits, and the order of the
 * comparisons keeps the subtractions from wrapping.
 */
#include "remote/WavFileCheck.h"

#include <cstdint>

namespace remote
{
namespace
{
std::uint32_t readLittle32(juce::InputStream& stream)
{
    return static_cast<std::uint32_t>(stream.readInt());
}

// A chunk identifier as text, unprintable bytes shown as '?'.
juce::String idText(std::uint32_t id)
{
    juce::String text;
    for (int i = 0; i < 4; ++i)
    {
        // Takes the lowest byte first, undoing chunkId. A byte of 0x80 or more shows as '?'
        // whether char is signed (negative, below 0x20) or unsigned (above 0x7e).
        const auto c = static_cast<char>((id >> (8 * i)) & 0xff);
        text += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return text;
}

// Packs the first letter into the lowest byte, so the result compares equal to what readLittle32
// gets from the file: "RIFF" becomes 0x46464952.
constexpr std::uint32_t chunkId(const char (&name)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3])) << 24;
}

juce::String claimsTooMuch(std::uint32_t id, std::uint64_t claimed, std::uint64_t held)
{
    return "the \"" + idText(id) + "\" chunk claims " + juce::String(static_cast<juce::uint64>(claimed)) +
           " bytes, but the file holds only " + juce::String(static_cast<juce::uint64>(held)) + " more";
}
} // namespace

juce::String checkWavChunks(juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    // A negative total means the stream cannot tell its length; 12 bytes hold the form identifier,
    // its size and "WAVE".
    if (total < 0 || total - start < 12)
        return "not a WAV file";
    const auto size = static_cast<std::uint64_t>(total - start);

    const auto form = readLittle32(stream);
    const bool rf64 = form == chunkId("RF64");
    if (form != chunkId("RIFF") && !rf64)
        return "not a WAV file";
    std::uint64_t formSize = readLittle32(stream);
    if (readLittle32(stream) != chunkId("WAVE"))
        return "not a WAV file";

    std::uint64_t position = 12;
    std::uint64_t rf64DataSize = 0;
    if (rf64)
    {
        // The sizes that do not fit 32 bits come first, in the "ds64" chunk.
        if (size < 20 + 28 || readLittle32(stream) != chunkId("ds64"))
            return "not a WAV file";
        // The body of "ds64" starts at byte 20, and the test above ensures at least 48 bytes, so
        // size - 20 cannot wrap.
        const std::uint64_t ds64Size = readLittle32(stream);
        if (ds64Size < 28 || ds64Size > size - 20)
            return claimsTooMuch(chunkId("ds64"), ds64Size, size - 20);
        formSize = static_cast<std::uint64_t>(stream.readInt64());
        rf64DataSize = static_cast<std::uint64_t>(stream.readInt64());
        // Chunks are padded to even length: a size of 28 leads to 48, a size of 29 to 50.
        position = 20 + ds64Size + (ds64Size & 1);
    }
    // Compared by subtraction, because 8 + formSize could overflow with a 64-bit size. Bytes after
    // the form are accepted.
    if (formSize > size - 8)
        return claimsTooMuch(form, formSize, size - 8);

    // The reader takes every chunk that starts before the end the form claims, whatever its
    // size; so does this, and each must end inside the file.
    const auto end = 8 + formSize;
    while (position + 8 <= end)
    {
        if (!stream.setPosition(start + static_cast<juce::int64>(position)))
            return "cannot read the file";
        const auto id = readLittle32(stream);
        std::uint64_t chunkSize = readLittle32(stream);
        if (rf64 && id == chunkId("data") && rf64DataSize > 0)
            chunkSize = rf64DataSize; // the size the reader takes, whatever the chunk says
        // Cannot wrap, as position + 8 <= end <= size. In 100 bytes, a chunk at 36 may hold up to
        // 56.
        const auto left = size - (position + 8);
        if (chunkSize > left)
            return claimsTooMuch(id, chunkSize, left);
        // Moves on by at least 8, so the loop ends even on empty chunks. A missing final pad byte
        // only puts position one past the end.
        position += 8 + chunkSize + (chunkSize & 1);
    }
    return {};
}

namespace
{
std::unique_ptr<juce::AudioFormatReader> openChecked(std::unique_ptr<juce::InputStream> stream, juce::String& reason)
{
    reason = checkWavChunks(*stream);
    if (reason.isNotEmpty())
        return nullptr;
    // The walk leaves the stream anywhere, and the reader must start at the form.
    if (!stream->setPosition(0))
    {
        reason = "cannot read the file";
        return nullptr;
    }
    juce::WavAudioFormat format;
    // With true, JUCE deletes the stream if no reader can be made; otherwise the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(stream.release(), true));
    if (reader == nullptr)
        reason = "not a WAV file";
    return reader;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openCheckedWavFile(const juce::File& file, juce::String& reason)
{
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (!stream->openedOk())
    {
        reason = "cannot open the file";
        return nullptr;
    }
    return openChecked(std::move(stream), reason);
}

std::unique_ptr<juce::AudioFormatReader> openCheckedWavData(const juce::MemoryBlock& bytes, juce::String& reason)
{
    // From pointer and size: the framework's copy of an empty block passes a null pointer on.
    return openChecked(std::make_unique<juce::MemoryInputStream>(bytes.getData(), bytes.getSize(), true), reason);
}
} // namespace remote
