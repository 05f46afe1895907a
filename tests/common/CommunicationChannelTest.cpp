/*
 * Tests how a channel gets a logging probe from the CommunicationTrafficLog feature and what that
 * probe dumps. ScopedFeatures registers a checker built from XML, a ScriptedChannel created after
 * it takes its probe from that feature, and writePacket and readPacket run the scripted transfers
 * and report them to the probe. The tests then read the dump file back and compare it with the
 * expected text. Features have to be registered before the channel is created, an order the tests
 * keep. The last test skips the channel object and feeds reportRead directly.
 */
#include "support/LogCapture.h"

#include "common/CommunicationChannel.h"
#include "common/DataLoggingProbe.h"
#include "common/FeatureFlagChecker.h"
#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <vector>

namespace
{
// A channel whose transfers are scripted by the test.
class ScriptedChannel : public common::CommunicationChannel
{
public:
    bool supportsPreview() override { return true; }
    bool isHighLatency() override { return false; }
    juce::String getLastError() override { return {}; }
    bool isDisconnected() override { return false; }
    int getTimeoutFactor() override { return 1; }
    juce::String getPath() override { return "scripted"; }
    int waitForReconnection(int) override { return 1; }

    bool write(const std::uint8_t* bytes, std::size_t count) override
    {
        // Recorded before the scripted outcome is returned, so a test can see which bytes were
        // attempted even when the write counts as failed.
        written.emplace_back(bytes, bytes + count);
        return writeSucceeds;
    }

    // Each read hands out the next scripted result; positive results copy the scripted bytes.
    int read(std::uint8_t* buffer, std::size_t size, int) override
    {
        // An exhausted script acts like a read that got nothing, which also keeps front() off an
        // empty deque.
        if (reads.empty())
            return 0;
        auto next = reads.front();
        reads.pop_front();
        // Copying stops at the shorter of the scripted bytes and the buffer, while the returned
        // result is independent of both. With {100, {9, 8}} and a 2-byte buffer, 9 and 8 are
        // stored and 100 is returned, which lets a test script a channel that claims more than it
        // delivers.
        for (size_t i = 0; i < next.bytes.size() && i < size; ++i)
            buffer[i] = next.bytes[i];
        return next.result;
    }
    int read(std::uint8_t* buffer, std::size_t size) override { return read(buffer, size, 0); }

    struct ScriptedRead
    {
        int result;
        std::vector<std::uint8_t> bytes;
    };

    bool writeSucceeds = true;
    std::vector<std::vector<std::uint8_t>> written;
    std::deque<ScriptedRead> reads;
};

// Registers a feature checker read from the given XML for the lifetime of the object.
class ScopedFeatures
{
public:
    explicit ScopedFeatures(const juce::String& xml)
    {
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        // The ASSERT macros return from the function and so can't be used in a constructor. XML
        // that fails to load is therefore recorded as a test failure with the checker's own
        // message, and the test goes on.
        EXPECT_TRUE(checker->loadFromText(xml)) << checker->getLastError();
        // release() gives up the pointer here, and the true flag hands ownership to the
        // registration, unlike a handler that lives on a test's stack.
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           checker.release(), true);
    }

private:
    // Opened before the constructor body runs, so the checker is registered inside this scope and
    // goes when the object does.
    common::ScopedServiceScope scope;
};

// Both arguments are pasted in unescaped, so they must already be valid XML text; attributes are
// passed as complete name and quoted value pairs.
juce::String trafficLogFeature(const juce::String& value, const juce::String& attributes = {})
{
    return "<features><feature name=\"CommunicationTrafficLog\" " + attributes + ">" + value + "</feature></features>";
}

// Makes the folder the current working directory while it lives.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }

private:
    // Initialised before the constructor body changes the directory, so it holds the folder to
    // return to.
    juce::File previous = juce::File::getCurrentWorkingDirectory();
};

// Gives null both for a channel without a probe and for a probe of another type, because
// dynamic_cast passes a null pointer through.
common::probe::DataLoggingProbe* loggingProbeOf(const common::CommunicationChannel& channel)
{
    return dynamic_cast<common::probe::DataLoggingProbe*>(channel.getProbe());
}

// Holds both ends of the byte range: a dump that stopped at a zero byte, or printed 255 as -1,
// would not match the expected text.
const std::uint8_t threeBytes[] = {126, 0, 255};

class CommunicationChannelTest : public ::testing::Test
{
protected:
    testsupport::TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    juce::File dumpFile = temp.file("traffic.txt");
};
} // namespace

TEST_F(CommunicationChannelTest, NoProbeWhenTheFeatureIsOff)
{
    ScopedWorkingDirectory cwd(temp.get());
    // The checker does hold a feature, just under another name, so the missing probe comes from
    // the name lookup and not from an empty set.
    ScopedFeatures features("<features><feature name=\"SomethingElse\">traffic.txt</feature></features>");
    ScriptedChannel channel;
    EXPECT_EQ(channel.getProbe(), nullptr);

    channel.reads.push_back({2, {1, 2}});
    EXPECT_TRUE(channel.writePacket(threeBytes, 3));
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), 2);
    // A bare traffic.txt would land in this folder, the current working directory, so finding it
    // empty shows that nothing was dumped.
    EXPECT_EQ(temp.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(CommunicationChannelTest, NoProbeWithoutAFeatureService)
{
    // Nothing is registered in this scope, so the channel is created without the test supplying a
    // feature checker.
    common::ScopedServiceScope emptyScope;
    ScriptedChannel channel;
    EXPECT_EQ(channel.getProbe(), nullptr);
}

TEST_F(CommunicationChannelTest, BareFileNameCollectsEveryPacketInTheWorkingDirectory)
{
    // Declared first so that it is destroyed last: the channel and its probe are gone before the
    // working directory switches back.
    ScopedWorkingDirectory cwd(temp.get());
    ScopedFeatures features(trafficLogFeature("traffic.txt"));
    ScriptedChannel channel;
    auto* probe = loggingProbeOf(channel);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->getFile(), dumpFile);
    EXPECT_EQ(probe->getPacketsToDrop(), juce::String());
    // A count of 0 means no limit, as the dump below shows: 3 of 3 and 4 of 4 bytes are logged.
    EXPECT_EQ(probe->getMaxLogCount(), 0);

    channel.reads.push_back({4, {1, 2, 3, 4}});
    EXPECT_TRUE(channel.writePacket(threeBytes, 3));
    std::uint8_t buffer[64] = {};
    // The dump follows the read's result of 4, not the 64 bytes of the buffer.
    EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), 4);

    // Read while the channel is still alive, so each dump must have reached the file by the time
    // its packet call returns.
    EXPECT_EQ(dumpFile.loadFileAsString(), " ================= BEGIN Write DUMP (Zadovo->Calvora)\n"
                                           "3 bytes (3 logged)\n"
                                           "buf[0]: 126\n"
                                           "buf[1]: 0\n"
                                           "buf[2]: 255\n"
                                           " ================= END Write DUMP (Zadovo->Calvora)\n"
                                           " ================= BEGIN Read DUMP (Calvora->Zadovo)\n"
                                           "4 bytes (4 logged)\n"
                                           "buf[0]: 1\n"
                                           "buf[1]: 2\n"
                                           "buf[2]: 3\n"
                                           "buf[3]: 4\n"
                                           " ================= END Read DUMP (Calvora->Zadovo)\n");
}

TEST_F(CommunicationChannelTest, AbsoluteFileNameIsUsedAsItIs)
{
    ScopedFeatures features(trafficLogFeature(dumpFile.getFullPathName()));
    ScriptedChannel channel;
    auto* probe = loggingProbeOf(channel);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->getFile(), dumpFile);
}

TEST_F(CommunicationChannelTest, FailedWriteIsDumpedUnderItsOwnTitleAndKeepsItsResult)
{
    ScopedFeatures features(trafficLogFeature(dumpFile.getFullPathName()));
    ScriptedChannel channel;
    channel.writeSucceeds = false;
    EXPECT_FALSE(channel.writePacket(threeBytes, 3));
    EXPECT_TRUE(dumpFile.loadFileAsString().startsWith(" ================= BEGIN Write failure DUMP (Zadovo->Calvora)\n"
                                                       "3 bytes (3 logged)\n"));
    // A single entry shows that a failed write is reported but not tried again.
    ASSERT_EQ(channel.written.size(), 1u);
    EXPECT_EQ(channel.written[0], std::vector<std::uint8_t>(threeBytes, threeBytes + 3));
}

TEST_F(CommunicationChannelTest, EmptyAndFailedReadsAreNotDumpedAndKeepTheirResult)
{
    ScopedFeatures features(trafficLogFeature(dumpFile.getFullPathName()));
    ScriptedChannel channel;
    channel.reads.push_back({0, {}});
    channel.reads.push_back({-1, {}});
    // An unusual negative value shows that the channel's own result comes back, not one folded
    // into -1.
    channel.reads.push_back({-42, {}});
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), 0);
    EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), -1);
    EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), -42);
    // Accepts a missing file as well as an empty one, since setting up the probe may already have
    // created it.
    EXPECT_FALSE(dumpFile.existsAsFile() && dumpFile.getSize() > 0);
}

TEST_F(CommunicationChannelTest, ReadClaimingMoreThanTheBufferIsDumpedOnlyUpToTheBuffer)
{
    ScopedFeatures features(trafficLogFeature(dumpFile.getFullPathName()));
    ScriptedChannel channel;
    // The claimed 100 bytes exceed the 2-byte buffer. The caller still gets 100 back, but the
    // count given to the probe is capped at 2, so the dump does not read past the buffer.
    channel.reads.push_back({100, {9, 8}});
    std::uint8_t buffer[2] = {};
    EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), 100);
    EXPECT_TRUE(dumpFile.loadFileAsString().contains("\n2 bytes (2 logged)\nbuf[0]: 9\nbuf[1]: 8\n"));
}

TEST_F(CommunicationChannelTest, AttributesConfigureTheProbe)
{
    struct Case
    {
        const char* attributes;
        const char* packetsToDrop;
        juce::int64 maxLogCount;
    };
    // The limit is parsed leniently: leading spaces and a plus sign are skipped and trailing text
    // is ignored, so "  +12 bytes" gives 12, while "abc" has no digits and gives 0. Numbers
    // outside the int range are clamped to INT_MAX or INT_MIN, and a negative one such as -5 is
    // kept as it is.
    const Case cases[] = {
        {"packets-to-drop=\"8 9\" max-log-count=\"2\"", "8 9", 2},
        {"max-log-count=\"-5\"", "", -5},
        {"max-log-count=\"  +12 bytes\"", "", 12},
        {"max-log-count=\"abc\"", "", 0},
        {"max-log-count=\"\"", "", 0},
        {"max-log-count=\"99999999999\"", "", INT_MAX},
        {"max-log-count=\"-99999999999\"", "", INT_MIN},
        {"packets-to-drop=\"\"", "", 0},
    };
    for (const auto& c : cases)
    {
        ScopedFeatures features(trafficLogFeature(dumpFile.getFullPathName(), c.attributes));
        ScriptedChannel channel;
        auto* probe = loggingProbeOf(channel);
        ASSERT_NE(probe, nullptr) << c.attributes;
        EXPECT_EQ(probe->getPacketsToDrop(), juce::String(c.packetsToDrop)) << c.attributes;
        EXPECT_EQ(probe->getMaxLogCount(), c.maxLogCount) << c.attributes;
    }
}

TEST_F(CommunicationChannelTest, DumpHonoursTheFeatureLimits)
{
    ScopedFeatures features(
        trafficLogFeature(dumpFile.getFullPathName(), "packets-to-drop=\"8 9\" max-log-count=\"2\""));
    ScriptedChannel channel;
    // The three packets differ only in their first byte: 5, 8 and 89. The drop list "8 9" removes
    // the one starting with 8 but keeps 89, so its entries are compared as whole numbers and not
    // digit by digit.
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 5;
    report[1] = 77;
    // The queue takes a copy of report, so changing its first byte afterwards leaves the packets
    // already queued alone.
    channel.reads.push_back({64, report});
    report[0] = 8;
    channel.reads.push_back({64, report});
    report[0] = 89;
    channel.reads.push_back({64, report});

    std::uint8_t buffer[64] = {};
    // The dropped packet returns 64 like the others, because the filter affects the dump and not
    // the read.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(channel.readPacket(buffer, sizeof(buffer), 5), 64);

    // The heading keeps the real size of 64 while max-log-count cuts the listed bytes to 2.
    EXPECT_EQ(dumpFile.loadFileAsString(), " ================= BEGIN Read DUMP (Calvora->Zadovo)\n"
                                           "64 bytes (2 logged)\n"
                                           "buf[0]: 5\n"
                                           "buf[1]: 77\n"
                                           " ================= END Read DUMP (Calvora->Zadovo)\n"
                                           " ================= BEGIN Read DUMP (Calvora->Zadovo)\n"
                                           "64 bytes (2 logged)\n"
                                           "buf[0]: 89\n"
                                           "buf[1]: 77\n"
                                           " ================= END Read DUMP (Calvora->Zadovo)\n");
}

TEST_F(CommunicationChannelTest, ClearStartsAFreshFileForEachChannel)
{
    struct Case
    {
        const char* clear;
        bool fileKept;
    };
    // The attribute is read as a leading whole number, and a nonzero one clears the file: " 2"
    // reads as 2, "1abc" as 1, and -1 clears as well. Reading "  0x1" stops at the x and yields 0,
    // so the file is kept, as it is for "abc".
    const Case cases[] = {{"1", false}, {" 2", false}, {"-1", false}, {"1abc", false},
                          {"0", true},  {"abc", true}, {"", true},    {"  0x1", true}};
    for (const auto& c : cases)
    {
        // Written anew for each case, because a clearing case leaves the file empty for the next
        // one.
        ASSERT_TRUE(dumpFile.replaceWithText("earlier run"));
        ScopedFeatures features(
            trafficLogFeature(dumpFile.getFullPathName(), juce::String("clear=\"") + c.clear + "\""));
        // Creating the channel is enough to clear the file; no packet is sent and getProbe is not
        // called.
        ScriptedChannel channel;
        // The probe's check that it can append leaves an empty file behind a cleared one.
        EXPECT_EQ(dumpFile.loadFileAsString() == "earlier run", c.fileKept) << "clear=\"" << c.clear << "\"";
    }
}

TEST_F(CommunicationChannelTest, EachChannelHasItsOwnProbeOnTheSameFile)
{
    ScopedFeatures features(trafficLogFeature(dumpFile.getFullPathName()));
    ScriptedChannel first;
    ScriptedChannel second;
    ASSERT_NE(first.getProbe(), nullptr);
    ASSERT_NE(second.getProbe(), nullptr);
    EXPECT_NE(first.getProbe(), second.getProbe());

    const std::uint8_t one[] = {1};
    const std::uint8_t two[] = {2};
    // The two probes write in turn, and the second has to append to what the first left, so the
    // text follows the order of the calls.
    first.writePacket(one, 1);
    second.writePacket(two, 1);
    const auto text = dumpFile.loadFileAsString();
    EXPECT_LT(text.indexOf("buf[0]: 1\n"), text.indexOf("buf[0]: 2\n"));
}

TEST_F(CommunicationChannelTest, UnusableDumpFileIsReportedOncePerChannelAndTheChannelWorks)
{
    ScopedWorkingDirectory cwd(temp.get());
    ScopedFeatures features(trafficLogFeature(""));
    // Starts before the channels exist, so a message logged while they are constructed is captured
    // too.
    testsupport::LogCapture log;
    {
        // The inner block destroys both channels before the log is read, so messages from their
        // teardown would be counted as well.
        ScriptedChannel first;
        ScriptedChannel second;
        EXPECT_NE(first.getProbe(), nullptr);
        EXPECT_TRUE(first.writePacket(threeBytes, 3));
        EXPECT_TRUE(second.writePacket(threeBytes, 3));
    }
    const auto& text = log.text();
    // Two channels give exactly two lines, although the first is asked for its probe and also
    // writes a packet, so repeated use adds no further report.
    EXPECT_EQ(juce::StringArray::fromLines(text.trim()).size(), 2) << text;
    EXPECT_TRUE(text.contains("probe logging file")) << text;
    EXPECT_EQ(temp.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST(CommunicationChannelReportRead, FailuresAreReportedWithoutAByteCount)
{
    struct RecordingProbe : common::CommunicationChannelProbe
    {
        void packetWritten(const std::uint8_t*, std::uint64_t) override {}
        void packetRead(const std::uint8_t*, std::uint64_t count) override { reads.push_back(count); }
        void writeFailed(const std::uint8_t*, std::uint64_t) override {}
        void readFailed(const std::uint8_t*, std::uint64_t count) override { failures.push_back(count); }
        std::vector<std::uint64_t> reads, failures;
    } probe;

    std::uint8_t buffer[8] = {};
    common::CommunicationChannel::reportRead(&probe, buffer, sizeof(buffer), 5);
    common::CommunicationChannel::reportRead(&probe, buffer, sizeof(buffer), 0);
    common::CommunicationChannel::reportRead(&probe, buffer, sizeof(buffer), -1);
    common::CommunicationChannel::reportRead(&probe, buffer, sizeof(buffer), 64);
    // A null probe is accepted, as with a channel whose feature is off; the 3 must show up in
    // neither list.
    common::CommunicationChannel::reportRead(nullptr, buffer, sizeof(buffer), 3);

    // 5 fits the 8-byte buffer and is passed on unchanged, while 64 is capped to 8.
    EXPECT_EQ(probe.reads, (std::vector<std::uint64_t>{5, 8}));
    // Results 0 and -1 both count as failures and are reported with 0. Converting -1 to the
    // unsigned count would instead give a huge number.
    EXPECT_EQ(probe.failures, (std::vector<std::uint64_t>{0, 0}));
}
