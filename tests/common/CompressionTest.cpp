/*
 * Checks common::compress, decompress and decompressIntoBuffer against real zlib data. Inputs are
 * built by small helpers, packed with compress, then inflated again and compared byte for byte.
 * The tests pin down a difference that callers depend on: compress replaces its output, decompress
 * appends to it, and decompressIntoBuffer reuses one block and reports the length separately.
 * Damaged, empty and oversized streams must fail with a message and leave no partial data behind.
 */
#include "common/Compression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// The C++ standard fixes the sequence mt19937 gives for a seed, so a failing input can be
// reproduced from its size and seed. Only the low eight bits of each number are kept, which gives
// data that hardly compresses.
juce::MemoryBlock randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    juce::MemoryBlock block(size);
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) (random() & 0xff);
    return block;
}

juce::MemoryBlock textBytes(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Uses EXPECT and not ASSERT because a gtest ASSERT can only return from a void function. After a
// failure the caller therefore goes on with whatever compress left in the block.
juce::MemoryBlock compressed(const juce::MemoryBlock& input)
{
    juce::MemoryBlock out;
    EXPECT_TRUE(common::compress(input, out));
    return out;
}

TEST(Compression, RoundTripGivesTheBytesBack)
{
    const juce::MemoryBlock inputs[] = {
        textBytes("x"),
        textBytes("<CalvoraVaz><cabinet name=\"4x12\"/></CalvoraVaz>"),
        randomBytes(1000, 1),
        randomBytes(300000, 2),          // more than one inflate chunk
        juce::MemoryBlock(200000, true), // compresses very well
    };
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.getSize());
        const auto stream = compressed(input);
        // Must be a fresh block in each round: decompress appends, so a shared one would still
        // hold the previous input.
        juce::MemoryBlock output;
        EXPECT_TRUE(common::decompress(stream, output));
        EXPECT_EQ(input, output);
    }
}

TEST(Compression, TheStreamIsZlibNotGzip)
{
    const auto stream = compressed(textBytes("hello hello hello"));
    // Two header bytes plus a four-byte Adler-32 trailer make six, the least a zlib stream can
    // have besides its data. Stopping here also keeps the two index reads below in range.
    ASSERT_GE(stream.getSize(), 6u);
    const auto cmf = (unsigned char) stream[0];
    const auto flg = (unsigned char) stream[1];
    EXPECT_EQ(0x78, cmf);                 // deflate with a 32 KiB window
    // The second byte is chosen so that the pair divides by 31. With 0x78 and 0x9c, 120 * 256 +
    // 156 = 30876 = 31 * 996.
    EXPECT_EQ(0, (cmf * 256 + flg) % 31); // the header check of RFC 1950
    EXPECT_NE(0x1f, cmf);                 // not the gzip magic
}

TEST(Compression, CompressClearsTheOutput)
{
    juce::MemoryBlock out = textBytes("old contents");
    // If the old text stayed in front, the block would no longer begin with a zlib header and the
    // decompress below would fail.
    ASSERT_TRUE(common::compress(textBytes("new"), out));
    juce::MemoryBlock back;
    ASSERT_TRUE(common::decompress(out, back));
    EXPECT_EQ(textBytes("new"), back);
}

TEST(Compression, DecompressAppendsToTheOutput)
{
    juce::MemoryBlock out = textBytes("head:");
    ASSERT_TRUE(common::decompress(compressed(textBytes("tail")), out));
    EXPECT_EQ(textBytes("head:tail"), out);
}

TEST(Compression, AnEmptyInputMakesAStreamThatYieldsNothing)
{
    juce::MemoryBlock stream;
    EXPECT_TRUE(common::compress({}, stream));
    EXPECT_FALSE(stream.isEmpty());
    juce::MemoryBlock out;
    juce::String error;
    // An empty block does not survive the round trip: compress succeeds and writes a stream, yet
    // decompress reports failure for it. A caller that stores possibly empty data has to handle
    // that case itself.
    EXPECT_FALSE(common::decompress(stream, out, common::defaultDecompressionLimit, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Compression, DamagedStreamsAreRefusedAndTheOutputIsUntouched)
{
    const auto good = compressed(randomBytes(5000, 3));
    juce::MemoryBlock truncated(good.getData(), good.getSize() / 2);
    // All the data is still there, but the trailing checksum is one byte short, so a decoder that
    // stops once the data is out would miss this.
    juce::MemoryBlock lastByteCut(good.getData(), good.getSize() - 1);
    juce::MemoryBlock flipped = good;
    flipped[good.getSize() / 2] = (char) (flipped[good.getSize() / 2] ^ 0x55);
    juce::MemoryBlock trailing = good;
    trailing.append("more", 4);
    // The last byte belongs to the Adler-32 checksum. Flipping one bit there leaves the compressed
    // data intact, so only comparing the checksum can reveal the damage.
    juce::MemoryBlock badChecksum = good;
    badChecksum[good.getSize() - 1] = (char) (badChecksum[good.getSize() - 1] ^ 0x01);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"not zlib", textBytes("this is plain text, not a zlib stream")},
        {"empty", {}},
        {"truncated", truncated},
        {"last byte cut", lastByteCut},
        {"flipped byte", flipped},
        {"bad checksum", badChecksum},
        {"bytes after the stream", trailing},
        {"gzip file",
         []
         {
             juce::MemoryBlock gz;
             {
                 // The inner scope matters: the gzip stream writes its remaining output when
                 // destroyed, and the sink then trims the block to its final size. Returning gz
                 // before both are gone would give an incomplete file.
                 juce::MemoryOutputStream sink(gz, false);
                 juce::GZIPCompressorOutputStream gzip(sink, -1, juce::GZIPCompressorOutputStream::windowBitsGZIP);
                 gzip.write("data", 4);
             }
             return gz;
         }()},
    };
    for (const auto& [name, input] : cases)
    {
        SCOPED_TRACE(name);
        // Since decompress appends, bytes inflated before the error was found could end up behind
        // this text. Comparing the whole block afterwards shows that none did.
        juce::MemoryBlock out = textBytes("kept");
        juce::String error;
        EXPECT_FALSE(common::decompress(input, out, common::defaultDecompressionLimit, &error));
        EXPECT_EQ(textBytes("kept"), out);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Compression, InflatingPastTheCallersLimitFails)
{
    // A zlib bomb in small: 16 MiB of zeros pack into a few kilobytes.
    const juce::MemoryBlock zeros(16 * 1024 * 1024, true);
    const auto bomb = compressed(zeros);
    ASSERT_LT(bomb.getSize(), 100000u);

    juce::MemoryBlock out;
    juce::String error;
    EXPECT_FALSE(common::decompress(bomb, out, 1024 * 1024, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(error.contains("limit")) << error;
    // 1024 * 1024 = 1048576, so the message has to name the limit that was passed in, not the
    // default one.
    EXPECT_TRUE(error.contains("1048576")) << error;

    // Exactly the limit is allowed; one byte less is not.
    EXPECT_TRUE(common::decompress(bomb, out, zeros.getSize()));
    // The size matches only because the refused call above left out empty; decompress would have
    // appended to anything in it.
    EXPECT_EQ(zeros.getSize(), out.getSize());
    juce::MemoryBlock again;
    EXPECT_FALSE(common::decompress(bomb, again, zeros.getSize() - 1));
}

TEST(Compression, TheDefaultLimitStopsALargeBomb)
{
    // One byte over the default is the smallest size that must be refused when no limit is passed.
    const juce::MemoryBlock zeros(common::defaultDecompressionLimit + 1, true);
    const auto bomb = compressed(zeros);
    juce::MemoryBlock out;
    EXPECT_FALSE(common::decompress(bomb, out));
    EXPECT_TRUE(out.isEmpty());
}
} // namespace

namespace
{
TEST(Compression, DecompressIntoABufferKeepsItsRoom)
{
    const auto small = randomBytes(1000, 4);
    // A stream that inflates far more than threefold: past the first guess of room, several times.
    juce::MemoryBlock large(400000);
    for (size_t i = 0; i < large.getSize(); ++i)
        large[i] = (char) (i % 251);
    juce::MemoryBlock buffer;
    // Starts at a value no stream here inflates to, so the checks show that the call itself set
    // it.
    size_t size = 99;

    ASSERT_TRUE(common::decompressIntoBuffer(compressed(large), buffer, size));
    EXPECT_EQ(large.getSize(), size);
    EXPECT_GE(buffer.getSize(), size);
    EXPECT_EQ(0, std::memcmp(buffer.getData(), large.getData(), size));

    // The second stream is much smaller, and the block must not shrink for it. The valid length is
    // therefore size, never buffer.getSize(), and bytes past size are leftovers.
    const auto room = buffer.getSize();
    ASSERT_TRUE(common::decompressIntoBuffer(compressed(small), buffer, size));
    EXPECT_EQ(small.getSize(), size);
    EXPECT_EQ(room, buffer.getSize()) << "the room stays for the next stream";
    EXPECT_EQ(0, std::memcmp(buffer.getData(), small.getData(), size));

    // The same refusals as decompress, with nothing inflated.
    juce::String error;
    // The temporary stream lives until the end of this statement, long enough for the block to
    // copy its first 100 bytes.
    juce::MemoryBlock truncated(compressed(small).getData(), 100);
    EXPECT_FALSE(common::decompressIntoBuffer(truncated, buffer, size, common::defaultDecompressionLimit, &error));
    EXPECT_EQ(0u, size);
    EXPECT_TRUE(error.contains("truncated")) << error;
    // Made nonzero again, because the failure before already left 0 and would hide a call that
    // forgets to reset it.
    size = 1;
    EXPECT_FALSE(common::decompressIntoBuffer(compressed(large), buffer, size, large.getSize() - 1, &error));
    EXPECT_EQ(0u, size);
    EXPECT_TRUE(error.contains("limit")) << error;
    EXPECT_TRUE(common::decompressIntoBuffer(compressed(large), buffer, size, large.getSize()));
    EXPECT_EQ(large.getSize(), size);
}
} // namespace
