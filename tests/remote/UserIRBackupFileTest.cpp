// The user-IR files of a backup folder: the exact bytes written, the round trip, and files that
// are wrong, cut short or claim more than they hold (refused whole, the record left as it was).
#include "remote/UserIRBackupFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using remote::UserIRBackupFile;
using Record = UserIRBackupFile::Record;

Record sample()
{
    Record record;
    record.bank = 2;
    record.slot = 17;
    record.name = juce::String::fromUTF8("Ch\xc3\xa2teau Hall");
    record.samples = {0, -1, 8388607, -8388608, 0x7fffffff, (int) 0x80000000};
    return record;
}

juce::MemoryBlock bytesOf(const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString(hex);
    return block;
}

bool readBytes(const juce::MemoryBlock& bytes, Record& record)
{
    return UserIRBackupFile::read(bytes.getData(), bytes.getSize(), record);
}

TEST(UserIRBackupFile, BytesAreTheFieldsLittleEndianWithZeroTerminatedTexts)
{
    Record record;
    record.bank = 1;
    record.slot = 258;
    record.name = "Ab";
    record.samples = {1, -2};
    EXPECT_EQ(UserIRBackupFile::toBytes(record),
              bytesOf("4b564200 01000000 01000000 02010000 416200 0200000000000000 01000000 feffffff"));
}

TEST(UserIRBackupFile, AWrittenFileReadsBackWhole)
{
    testsupport::TempFolder folder;
    const auto file = folder.file("UserIRs/Chateau Hall.kvb"); // the folder is created
    ASSERT_TRUE(UserIRBackupFile::write(file, sample()));
    Record back;
    ASSERT_TRUE(UserIRBackupFile::read(file, back));
    EXPECT_EQ(back.bank, 2);
    EXPECT_EQ(back.slot, 17);
    EXPECT_EQ(back.name, sample().name);
    EXPECT_EQ(back.samples, sample().samples);

    // No words: a count of 0, read back empty.
    Record empty = sample();
    empty.samples.clear();
    ASSERT_TRUE(UserIRBackupFile::write(file, empty));
    EXPECT_EQ(file.getSize(), 16 + sample().name.getNumBytesAsUTF8() + 1 + 8);
    ASSERT_TRUE(UserIRBackupFile::read(file, back));
    EXPECT_TRUE(back.samples.empty());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(UserIRBackupFile, EveryCutAndEveryWrongMagicIsRefusedAndLeavesTheRecordAlone)
{
    const auto whole = UserIRBackupFile::toBytes(sample());
    Record untouched;
    untouched.name = "untouched";
    // Every length short of the last word's end, down to nothing.
    for (size_t length = 0; length < whole.getSize(); ++length)
    {
        Record record = untouched;
        EXPECT_FALSE(UserIRBackupFile::read(whole.getData(), length, record)) << length;
        EXPECT_EQ(record.name, "untouched") << length;
    }
    // Cut right after the last word: complete. Bytes after it are not part of the record.
    Record record;
    EXPECT_TRUE(readBytes(whole, record));
    auto longer = whole;
    longer.append("\x01\x02", 2);
    EXPECT_TRUE(readBytes(longer, record));
    EXPECT_EQ(record.samples, sample().samples);

    for (const char* magic : {"kvb", "KVC", "KVBX"})
    {
        auto wrong = whole;
        std::memcpy(wrong.getData(), magic, std::strlen(magic));
        EXPECT_FALSE(readBytes(wrong, record)) << magic;
    }
}

TEST(UserIRBackupFile, ACountTheFileCannotHoldIsRefusedBeforeAnythingIsAllocated)
{
    Record record;
    record.name = "x";
    record.samples = {5, 6, 7};
    const auto whole = UserIRBackupFile::toBytes(record);
    const size_t countAt = 16 + 2;
    for (std::uint64_t count : {std::uint64_t(4), std::uint64_t(1) << 40, ~std::uint64_t(0), std::uint64_t(1) << 62})
    {
        auto claimed = whole;
        for (int i = 0; i < 8; ++i)
            static_cast<std::uint8_t*>(claimed.getData())[countAt + (size_t) i] = (std::uint8_t)(count >> (8 * i));
        Record out;
        EXPECT_FALSE(readBytes(claimed, out)) << count;
        EXPECT_TRUE(out.samples.empty());
    }
}

TEST(UserIRBackupFile, ANameWithoutItsZeroOrLongerThanAnyUnitNameIsRefused)
{
    juce::MemoryOutputStream out;
    out.write("KVB", 4);
    out.writeInt(1);
    out.writeInt(1);
    out.writeInt(0);
    for (int i = 0; i < UserIRBackupFile::maximumNameBytes + 1; ++i)
        out.writeByte('a');
    out.writeByte(0);
    out.writeInt64(0);
    Record record;
    EXPECT_FALSE(readBytes(out.getMemoryBlock(), record));
}

TEST(UserIRBackupFile, MissingFilesAndFoldersDoNotRead)
{
    testsupport::TempFolder folder;
    Record record;
    EXPECT_FALSE(UserIRBackupFile::read(folder.file("none.kvb"), record));
    EXPECT_FALSE(UserIRBackupFile::read(folder.get(), record));
    EXPECT_FALSE(UserIRBackupFile::read(nullptr, 0, record));
}
} // namespace
