/*
 * Drives a logging probe through its packet callbacks and checks the text it appends to a dump
 * file. The fixture supplies a temporary path, each test builds packets with the helpers, and the
 * resulting file is compared as a whole with expected text. The file is read while the probe still
 * exists, so a block must be on disk by the time the callback returns. Dumps accumulate in one
 * file, which is why loops over several cases delete it before each round.
 */
#include "support/LogCapture.h"

#include "common/DataLoggingProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using common::probe::DataLoggingProbe;

namespace
{
// Takes ints so that tests can list plain numbers. The cast keeps the low eight bits, so only
// values from 0 to 255 come out unchanged.
std::vector<std::uint8_t> packetOf(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back((std::uint8_t) v);
    return bytes;
}

// Byte i holds i * 7 modulo 256, so neighbouring bytes differ and a shifted index shows up: byte
// 36 is 252 and byte 37 wraps to 3.
std::vector<std::uint8_t> countingPacket(size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (std::uint8_t)(i * 7);
    return bytes;
}

// The block the probe appends for a packet, built independently of the probe.
juce::String expectedBlock(const juce::String& title, const std::vector<std::uint8_t>& bytes, size_t logged)
{
    juce::String text;
    text << " ================= BEGIN " << title << "\n";
    // The size line gives the full packet size beside the logged count, so 64 bytes with a limit
    // of 2 read "64 bytes (2 logged)".
    text << (int) bytes.size() << " bytes (" << (int) logged << " logged)\n";
    // The index is not checked, so logged must not exceed bytes.size().
    for (size_t i = 0; i < logged; ++i)
        text << "buf[" << (int) i << "]: " << (int) bytes[i] << "\n";
    text << " ================= END " << title << "\n";
    return text;
}

class DataLoggingProbeTest : public ::testing::Test
{
protected:
    testsupport::TempFolder temp;
    // Initialised from temp, so it has to be declared after it. GoogleTest builds a new fixture
    // for each test.
    juce::File dumpFile = temp.file("traffic.txt");
};
} // namespace

TEST_F(DataLoggingProbeTest, WrittenPacketIsDumpedOneByteALine)
{
    DataLoggingProbe probe(dumpFile, false);
    const auto bytes = packetOf({126, 0, 255});
    probe.packetWritten(bytes.data(), bytes.size());

    // Spelled out literally, so that the format is pinned down without help from expectedBlock.
    EXPECT_EQ(dumpFile.loadFileAsString(), " ================= BEGIN Write DUMP (Zadovo->Calvora)\n"
                                           "3 bytes (3 logged)\n"
                                           "buf[0]: 126\n"
                                           "buf[1]: 0\n"
                                           "buf[2]: 255\n"
                                           " ================= END Write DUMP (Zadovo->Calvora)\n");
}

TEST_F(DataLoggingProbeTest, EachDirectionHasItsTitleAndFailedReadsLeaveNoTrace)
{
    DataLoggingProbe probe(dumpFile, false);
    const auto written = packetOf({4, 10});
    const auto read = packetOf({1, 17, 99, 200});
    const auto failed = packetOf({12, 3});

    probe.packetWritten(written.data(), written.size());
    // Passes a readable pointer with size 0. The expected text below has no block between the
    // write and the read, so this call must append nothing.
    probe.readFailed(read.data(), 0);
    probe.packetRead(read.data(), read.size());
    probe.writeFailed(failed.data(), failed.size());

    EXPECT_EQ(dumpFile.loadFileAsString(), expectedBlock(DataLoggingProbe::writeTitle, written, 2) +
                                               expectedBlock(DataLoggingProbe::readTitle, read, 4) +
                                               expectedBlock(DataLoggingProbe::writeFailureTitle, failed, 2));
    // expectedBlock takes its titles from the probe's own constants, so a changed title would pass
    // the comparison above. These literals catch it.
    EXPECT_EQ(juce::String(DataLoggingProbe::readTitle), "Read DUMP (Calvora->Zadovo)");
    EXPECT_EQ(juce::String(DataLoggingProbe::writeFailureTitle), "Write failure DUMP (Zadovo->Calvora)");
}

TEST_F(DataLoggingProbeTest, MaximumLogCountLimitsTheBytesShownButNotTheSizeLine)
{
    struct Case
    {
        juce::int64 maximum;
        size_t size;
        size_t logged;
    };
    const Case cases[] = {
        {2, 64, 2},                // limited
        {0, 64, 64},               // 0 means no limit
        {-1, 64, 64},              // a negative maximum compares as a huge unsigned number
        {-100, 5, 5}, {100, 3, 3}, // a maximum above the size changes nothing
        {64, 64, 64},
    };
    for (const auto& c : cases)
    {
        // The probe is created without clearing and appends, so a block left by the previous case
        // would break the comparison.
        dumpFile.deleteFile();
        DataLoggingProbe probe(dumpFile, false);
        probe.setMaxLogCount(c.maximum);
        const auto bytes = countingPacket(c.size);
        probe.packetRead(bytes.data(), bytes.size());
        // For a maximum of 2 and 64 bytes, the block shows only buf[0]: 0 and buf[1]: 7.
        EXPECT_EQ(dumpFile.loadFileAsString(), expectedBlock(DataLoggingProbe::readTitle, bytes, c.logged))
            << "maximum " << c.maximum;
    }
}

TEST_F(DataLoggingProbeTest, PacketsToDropNameWholeFirstByteValues)
{
    struct Case
    {
        const char* list;
        int firstByte;
        bool dumped;
    };
    const Case cases[] =
        {
            {"8 9", 8, false},     {"8 9", 9, false},    {"8 9", 89, true},    {"8 9", 98, true},
            {"8 9", 0, true},      {"1,4 12", 1, false}, {"1,4 12", 4, false}, {"1,4 12", 12, false},
            {"1,4 12", 2, true},   {"1,4 12", 41, true}, {"126", 126, false},  {"255;0", 0, false},
            {"255;0", 255, false}, {"a8", 8, true}, // a letter joins the entry: "a8" is not "8"
            {"", 8, true},
        };
    for (const auto& c : cases)
    {
        dumpFile.deleteFile();
        DataLoggingProbe probe(dumpFile, false);
        probe.setPacketsToDrop(c.list);
        // Only the first byte may decide. With the list "1,4 12" and first byte 2, the second byte
        // 1 is in the list, yet the packet is still dumped.
        const auto bytes = packetOf({c.firstByte, 1, 2});
        probe.packetWritten(bytes.data(), bytes.size());
        // A dropped packet may leave no file or an empty one, and both count as not dumped.
        EXPECT_EQ(dumpFile.existsAsFile() && dumpFile.getSize() > 0, c.dumped)
            << "list \"" << c.list << "\", first byte " << c.firstByte;
    }
}

TEST_F(DataLoggingProbeTest, ClearDeletesTheFileAtConstructionOtherwiseDumpsAccumulate)
{
    const auto bytes = packetOf({5, 6});
    {
        DataLoggingProbe first(dumpFile, false);
        first.packetRead(bytes.data(), bytes.size());
    }
    {
        // A second probe on the same path must append to what the first one left.
        DataLoggingProbe second(dumpFile, false);
        second.packetRead(bytes.data(), bytes.size());
    }
    const auto block = expectedBlock(DataLoggingProbe::readTitle, bytes, 2);
    EXPECT_EQ(dumpFile.loadFileAsString(), block + block);

    DataLoggingProbe cleared(dumpFile, true);
    // Checked before any packet arrives, so the old dumps must go during construction and not at
    // the first write.
    EXPECT_FALSE(dumpFile.existsAsFile() && dumpFile.getSize() > 0);
    cleared.packetRead(bytes.data(), bytes.size());
    EXPECT_EQ(dumpFile.loadFileAsString(), block);

    EXPECT_TRUE(cleared.clearLogFile());
    EXPECT_FALSE(dumpFile.exists());
}

TEST_F(DataLoggingProbeTest, FileDeletedBetweenPacketsIsStartedAgain)
{
    DataLoggingProbe probe(dumpFile, false);
    const auto bytes = packetOf({1, 2});
    probe.packetWritten(bytes.data(), bytes.size());
    // Has to succeed for the test to mean anything: with the old file still there, the final
    // comparison would see two blocks.
    ASSERT_TRUE(dumpFile.deleteFile());
    probe.packetWritten(bytes.data(), bytes.size());
    EXPECT_EQ(dumpFile.loadFileAsString(), expectedBlock(DataLoggingProbe::writeTitle, bytes, 2));
}

TEST_F(DataLoggingProbeTest, EmptyPacketsAreShownWithoutBytes)
{
    DataLoggingProbe probe(dumpFile, false);
    // An empty packet has no first byte, so it must not be mistaken for one that starts with 0,
    // and the null pointer must not be read.
    probe.setPacketsToDrop("0");
    probe.packetWritten(nullptr, 0);
    EXPECT_EQ(dumpFile.loadFileAsString(), " ================= BEGIN Write DUMP (Zadovo->Calvora)\n"
                                           "0 bytes (0 logged)\n"
                                           " ================= END Write DUMP (Zadovo->Calvora)\n");
}

TEST_F(DataLoggingProbeTest, UnwritableFileIsReportedOnceAndLaterDumpsFailSilently)
{
    // A folder cannot be opened as a file.
    const auto folder = temp.file("folder");
    ASSERT_TRUE(folder.createDirectory());

    // Set up before the probe, so the report is captured whichever call raises it.
    testsupport::LogCapture log;
    DataLoggingProbe probe(folder, false);
    const auto bytes = packetOf({1, 2, 3});
    probe.packetWritten(bytes.data(), bytes.size());
    probe.packetRead(bytes.data(), bytes.size());
    const auto& text = log.text();

    const juce::String expected = "Cannot open " + folder.getFullPathName() + " probe logging file";
    EXPECT_TRUE(text.contains(expected)) << text;
    EXPECT_TRUE(text.contains("[Error]")) << text;
    // Equal first and last positions mean a single occurrence. Both would be -1 if the text were
    // absent, so the contains check above is needed too.
    EXPECT_EQ(text.indexOf(expected), text.lastIndexOf(expected));
    EXPECT_TRUE(folder.isDirectory());
}

TEST_F(DataLoggingProbeTest, ProbeWithoutFileNameReportsAndStaysSilent)
{
    testsupport::LogCapture log;
    DataLoggingProbe probe(juce::File(), true);
    const auto bytes = packetOf({1});
    probe.packetWritten(bytes.data(), bytes.size());
    // The empty path leaves two adjacent spaces in the message.
    EXPECT_TRUE(log.text().contains("Cannot open  probe logging file")) << log.text();
}
