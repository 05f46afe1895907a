/*
 * Feeds WAV images with altered sizes and names to the chunk check and to the functions that open
 * data and files behind it. Most images start as a plain mono float file and then get an extra
 * chunk or a patched header field. checkWavChunks returns an empty text for a file that passes and
 * the reason otherwise; on a refusal the opening functions return no reader and put the reason in
 * their text argument.
 */
#include "remote/WavFileCheck.h"

#include "IRTestFiles.h"

#include <gtest/gtest.h>

using namespace remotetest;

namespace
{
juce::MemoryBlock bytesOf(std::initializer_list<const char*> parts)
{
    juce::MemoryBlock block;
    // Four bytes are copied whatever the part contains, so a size field with zero bytes in it can
    // be given as a literal.
    for (auto* part : parts)
        block.append(part, 4);
    return block;
}

// Takes the block by value, so the caller's image stays as it was. In a plain image the form size
// is at 4, the form type at 8 and the data size at 40.
juce::MemoryBlock patched(juce::MemoryBlock bytes, size_t offset, std::uint32_t value)
{
    std::memcpy(static_cast<char*>(bytes.getData()) + offset, &value, 4);
    return bytes;
}

// An RF64 file: "ds64" first with the 64-bit sizes, then "fmt " and a data chunk of size -1.
juce::MemoryBlock rf64(const std::vector<float>& samples, std::uint64_t declaredData)
{
    const auto plain = floatWav(samples, 1, 48000);
    juce::MemoryOutputStream out;
    const auto dataBytes = (std::uint64_t) samples.size() * 4;
    out.write("RF64", 4);
    // -1 says that the 32-bit size is not used and the one in "ds64" counts.
    out.writeInt(-1);
    out.write("WAVE", 4);
    out.write("ds64", 4);
    // Three 64-bit fields and one 32-bit field: 3 * 8 + 4 = 28.
    out.writeInt(28);
    // The form type (4), "ds64" with its header (8 + 28), "fmt " (24), the data header (8) and the
    // samples.
    out.writeInt64((juce::int64)(4 + 36 + 24 + 8 + dataBytes));
    out.writeInt64((juce::int64) declaredData);
    out.writeInt64((juce::int64) samples.size());
    out.writeInt(0);
    out.write(static_cast<const char*>(plain.getData()) + 12, 24); // the "fmt " chunk
    out.write("data", 4);
    out.writeInt(-1);
    out.write(static_cast<const char*>(plain.getData()) + 44, (size_t) dataBytes);
    return out.getMemoryBlock();
}
} // namespace

TEST(WavFileCheck, ChunksThatClaimMoreThanTheFileHoldsAreRefusedBeforeTheReaderSeesThem)
{
    // 1,000 floats are 4,000 bytes, so a data size of 4001 is one byte too many. The whole image
    // has 4,044 bytes; given as the form size that is 8 too many, because the form size leaves out
    // its own 8-byte header.
    std::vector<float> samples(1000, 0.25f);
    const auto good = floatWav(samples, 1, 48000);
    const auto loops = juce::MemoryBlock(60, true);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* reason; // empty: the file passes
    } cases[] = {
        {"plain", good, ""},
        {"an honest sample-loop chunk", withChunkBeforeData(good, "smpl", 60, loops), ""},
        {"an odd chunk and its pad byte", withChunkBeforeData(good, "note", 3, juce::MemoryBlock("abc", 4)), ""},
        {"a sample-loop chunk claiming a gigabyte", withChunkBeforeData(good, "smpl", 1u << 30, loops),
         "the \"smpl\" chunk claims 1073741824 bytes, but the file holds only"},
        {"a chunk claiming 4 GB", withChunkBeforeData(good, "LIST", 0xffffffffu, loops), "the \"LIST\" chunk claims"},
        {"a data chunk longer than the file", patched(good, 40, 4001), "the \"data\" chunk claims 4001 bytes"},
        {"a form longer than the file", patched(good, 4, (std::uint32_t) good.getSize()), "the \"RIFF\" chunk claims"},
        {"a form shorter than the file", patched(good, 4, 36), ""}, // the rest is not walked, as by the reader
        {"unprintable chunk names", withChunkBeforeData(good, "\x01\x02zz", 1000000, loops),
         "the \"??zz\" chunk claims"},
        {"not a wave form", patched(good, 8, 0x45564157 + 1), "not a WAV file"},
        {"another container", bytesOf({"FORM", "\0\0\0\4", "AIFF"}), "not a WAV file"},
        {"too short", juce::MemoryBlock("RIFF", 4), "not a WAV file"},
        {"empty", juce::MemoryBlock(), "not a WAV file"},
        {"RF64", rf64(samples, 4000), ""},
        {"RF64 with a data size beyond the file", rf64(samples, 1ull << 40), "the \"data\" chunk claims 1099511627776"},
    };
    for (const auto& c : cases)
    {
        const bool passes = juce::String(c.reason).isEmpty();
        // With false the stream reads the table's own block instead of a copy; the block outlives
        // the stream.
        juce::MemoryInputStream stream(c.bytes, false);
        const auto found = remote::checkWavChunks(stream);
        EXPECT_TRUE(passes ? found.isEmpty() : found.startsWith(c.reason)) << c.what << ": " << found;

        juce::String reason;
        const auto reader = remote::openCheckedWavData(c.bytes, reason);
        if (passes)
        {
            ASSERT_NE(reader, nullptr) << c.what << ": " << reason;
            // An extra chunk, a short form size or the RF64 header must not change the length the
            // reader reports.
            EXPECT_EQ(reader->lengthInSamples, 1000) << c.what;
        }
        else
        {
            EXPECT_EQ(reader, nullptr) << c.what;
            EXPECT_TRUE(reason.startsWith(c.reason)) << c.what << ": " << reason;
        }
    }
}

TEST(WavFileCheck, UserFilesAreOpenedThroughTheCheck)
{
    const auto good = floatWav(std::vector<float>(1000, 0.25f), 1, 44100);
    // The chunk declares 1073741824 bytes and holds 60.
    const auto looping = withChunkBeforeData(good, "smpl", 1u << 30, juce::MemoryBlock(60, true));
    juce::TemporaryFile goodFile(".wav"), loopingFile(".wav");
    ASSERT_TRUE(goodFile.getFile().replaceWithData(good.getData(), good.getSize()));
    ASSERT_TRUE(loopingFile.getFile().replaceWithData(looping.getData(), looping.getSize()));

    juce::String reason;
    const auto reader = remote::openCheckedWavFile(goodFile.getFile(), reason);
    ASSERT_NE(reader, nullptr) << reason;
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(remote::openCheckedWavFile(loopingFile.getFile(), reason), nullptr);
    EXPECT_TRUE(reason.startsWith("the \"smpl\" chunk claims")) << reason;
    // `reason` still has the text of the refusal before, so a file that cannot be opened has to
    // replace it.
    EXPECT_EQ(remote::openCheckedWavFile(goodFile.getFile().getSiblingFile("absent.wav"), reason), nullptr);
    EXPECT_EQ(reason, "cannot open the file");
}
