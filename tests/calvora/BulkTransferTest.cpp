// Sending and reading back records, stepped by hand against a scripted channel: the exact
// reports, the acknowledgement pacing, progress and every failure text.
#include "support/FakeUnit.h"
#include "support/StepRunner.h"

#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/UploadAudioDataCommand.h"
#include "common/ProgressBar.h"
#include "units/TransferFixtures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeChannel;
using calvoratest::FakeUnit;
using calvoratest::report;

constexpr int done = OutgoingMessage::done;
constexpr int failed = OutgoingMessage::failed;

// The block holds a copy, so a temporary such as countingRecord(...) can be passed.
juce::MemoryBlock blockOf(const Bytes& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// A record whose byte i is i mod 251, so every report's content can be told apart.
Bytes countingRecord(std::size_t size)
{
    Bytes record(size);
    // 251 is prime, so starts 60 bytes apart come back to the same value after 251 reports. With
    // 256 they would do so after 64, fewer than the 200 data reports of the cabinet case below.
    for (std::size_t i = 0; i < size; ++i)
        record[i] = (std::uint8_t)(i % 251);
    return record;
}

// Plays the unit of a send: [4, 0x70] when the header is complete and after each data report,
// [4, 13] after the end report.
FakeChannel::Responder sendingUnit(std::size_t headerReports)
{
    // The count sits behind a shared pointer because the lambda's call cannot change a captured
    // value and copies of the responder must count together. It starts at 0 in each sendingUnit()
    // call, so each transfer needs a new responder.
    auto headersSeen = std::make_shared<std::size_t>(0);
    return [headerReports, headersSeen](FakeChannel& channel, const Bytes& written)
    {
        if (written.empty())
            return;
        // The second operand runs for 'n' reports alone, and one answer covers the whole header:
        // of four header reports the first three get none.
        if (written[0] == 'n' && ++*headersSeen == headerReports)
            channel.push(report({4, 0x70}));
        else if (written[0] == 'o')
            channel.push(report({4, 0x70}));
        else if (written[0] == 'p')
            channel.push(report({4, 13}));
    };
}

struct CountingBar : common::ProgressBar
{
};

TEST(SendAudioData, UserIRVersion2AsKind7GoesOutInTheDocumentedReports)
{
    const auto record = countingRecord(2787);
    FakeUnit unit;
    unit.channel.setResponder(sendingUnit(2));
    CountingBar bar;
    SendAudioDataCommand command(blockOf(record), 2, 4, SendAudioDataCommand::userIRVersion2, &bar);
    ASSERT_EQ(calvoratest::runSteps(command, unit), done) << command.getErrorMessage();

    const auto written = unit.channel.writtenMessages();
    // 2787 bytes are 55 + 40 in the header, then 2692 = 44 * 60 + 52 in 45 data reports; the end
    // report comes last.
    ASSERT_EQ(written.size(), 2u + 45u + 1u);
    // After 'n', 0 and the code 6 come the size of the whole record in four bytes, high byte first
    // (0x0AE3 = 2787), then bank 2 and slot 4. These 9 bytes and 55 of the record make 64.
    Bytes first{'n', 0, 6, 0, 0, 0x0A, 0xE3, 2, 4};
    first.insert(first.end(), record.begin(), record.begin() + 55);
    EXPECT_EQ(written[0], first);
    Bytes further{'n', 0, 6};
    further.insert(further.end(), record.begin() + 55, record.begin() + 95);
    EXPECT_EQ(written[1], further);
    std::size_t offset = 95;
    for (int i = 0; i < 45; ++i)
    {
        const auto count = i < 44 ? 60u : 52u;
        Bytes data{'o'};
        data.insert(data.end(), record.begin() + (long) offset, record.begin() + (long) (offset + count));
        ASSERT_EQ(written[2 + (size_t) i], data) << "data report " << i;
        offset += count;
    }
    EXPECT_EQ(offset, record.size());
    EXPECT_EQ(written.back(), Bytes{'p'});

    // The 2 header and 45 data reports count, the end report does not.
    EXPECT_EQ(command.getReportCount(), 47);
    EXPECT_EQ(bar.getFirst(), 1);
    EXPECT_EQ(bar.getLast(), 47);
    EXPECT_EQ(bar.getCurrentStep(), 47);
    EXPECT_EQ(command.getResult(), nullptr);
    // Every answer was acknowledged: one for the header, 45 data, the end.
    EXPECT_EQ(unit.channel.acknowledgementCount(), 47);
}

TEST(SendAudioData, KindsSplitHeaderAndDataByTheirHeaderSize)
{
    // The header takes 96 bytes of a user IR and 55 + 61 + 61 + 39 = 216 of a cabinet. So 12184
    // leaves 11968 = 199 * 60 + 28. The last case is all header: the end report follows with no
    // data in between.
    const struct
    {
        int kind;
        std::size_t size;
        std::vector<std::size_t> headerPayloads; // bytes of the record per header report
        std::size_t dataReports;
        std::size_t lastData;
        int code;
    } cases[] = {
        {SendAudioDataCommand::userIR, 2787, {55, 41}, 45, 51, 6},
        {SendAudioDataCommand::cabinet, 12184, {55, 61, 61, 39}, 200, 28, 5},
        {SendAudioDataCommand::userIR, 96, {55, 41}, 0, 0, 6},
    };
    for (const auto& c : cases)
    {
        const auto record = countingRecord(c.size);
        FakeUnit unit;
        unit.channel.setResponder(sendingUnit(c.headerPayloads.size()));
        SendAudioDataCommand command(blockOf(record), 0, 1, c.kind);
        ASSERT_EQ(calvoratest::runSteps(command, unit, 2000), done) << command.getErrorMessage();
        const auto written = unit.channel.writtenMessages();
        ASSERT_EQ(written.size(), c.headerPayloads.size() + c.dataReports + 1) << c.kind << "/" << c.size;
        std::size_t offset = 0;
        for (std::size_t h = 0; h < c.headerPayloads.size(); ++h)
        {
            EXPECT_EQ(written[h][2], c.code);
            // The first header report has 9 bytes before its part of the record, with size, bank
            // and slot; the later ones have 3, up to the code.
            const std::size_t from = h == 0 ? 9 : 3;
            EXPECT_EQ(written[h].size(), from + c.headerPayloads[h]);
            EXPECT_TRUE(std::equal(written[h].begin() + (long) from, written[h].end(), record.begin() + (long) offset));
            offset += c.headerPayloads[h];
        }
        // Without data reports the message after the header is the end report, a single byte, and
        // reading its byte 1 would go past it.
        if (c.dataReports > 0)
        {
            EXPECT_EQ(written[c.headerPayloads.size()][1], record[offset]);
            // The end report is last, so the last data report is the one before it: its marker and
            // what is left of the record.
            EXPECT_EQ(written[written.size() - 2].size(), 1 + c.lastData);
        }
        EXPECT_EQ(written.back(), Bytes{'p'});
    }
}

TEST(SendAudioData, WaitsForEachAcknowledgementBeforeTheNextDataReport)
{
    // 130 bytes after the header make three data reports, so there is still more to send when the
    // test stops. No responder is set: the answer is pushed by hand.
    const auto record = countingRecord(95 + 130);
    FakeUnit unit;
    SendAudioDataCommand command(blockOf(record), 1, 0, SendAudioDataCommand::userIRVersion2);
    for (int i = 0; i < 10; ++i)
        command.step(unit, 0);
    EXPECT_EQ(unit.channel.writtenMessages().size(), 2u); // headers only, then it waits
    // One acknowledgement lets one data report out; the ten steps after it must not release the
    // second.
    unit.channel.push(report({4, 0x70}));
    for (int i = 0; i < 10; ++i)
        command.step(unit, 0);
    EXPECT_EQ(unit.channel.writtenMessages().size(), 3u);
}

TEST(SendAudioData, AnswersDuringTheTransferDecideItsEnd)
{
    // The 100 data bytes make two reports, so a full transfer needs three [4, 0x70] and then [4,
    // 13]; a [4, 13] any sooner is a failure. A status report [8, ...] of level 3 ends the
    // transfer with its next two bytes in the text, while one of level 1 is passed over.
    const struct
    {
        std::vector<Bytes> answers; // pushed after the headers, one per step round
        int expected;
        const char* error;
    } cases[] = {
        {{report({4, 13})}, failed, "Fail to send audio data. (header is probably invalid)"},
        {{report({4, 0x70}), report({4, 13})}, failed, "Fail to send audio data. (header is probably invalid)"},
        {{report({8, 3, 7, 1})}, failed, "Fail to send audio data:7.1"},
        {{report({8, 1, 0, 0}), report({4, 0x70}), report({4, 0x70}), report({4, 0x70}), report({4, 13})}, done, ""},
    };
    for (const auto& c : cases)
    {
        FakeUnit unit;
        SendAudioDataCommand command(blockOf(countingRecord(95 + 100)), 1, 0, SendAudioDataCommand::userIRVersion2);
        for (const auto& a : c.answers)
            unit.channel.push(a);
        EXPECT_EQ(calvoratest::runSteps(command, unit), c.expected);
        EXPECT_EQ(command.getErrorMessage(), c.error);
    }
    // A late acknowledgement after the end report writes the end report again.
    FakeUnit unit;
    SendAudioDataCommand command(blockOf(countingRecord(95 + 100)), 1, 0, SendAudioDataCommand::userIRVersion2);
    // The first three answer the header and the two data reports; the fourth meets the end report,
    // which is why 'p' is counted twice.
    for (int i = 0; i < 4; ++i)
        unit.channel.push(report({4, 0x70}));
    unit.channel.push(report({4, 13}));
    ASSERT_EQ(calvoratest::runSteps(command, unit), done);
    const auto written = unit.channel.writtenMessages();
    EXPECT_EQ(std::count(written.begin(), written.end(), Bytes{'p'}), 2);
}

TEST(SendAudioData, InvalidKindsAndShortRecordsFailWithoutWriting)
{
    // 3000 bytes are enough for both header sizes, so it is the kind that is refused. 215 is one
    // byte short of the cabinet's 216 header bytes.
    const struct
    {
        int kind;
        std::size_t size;
        const char* error;
    } cases[] = {{4, 3000, "Invalid audio data kind: 4"},
                 {SendAudioDataCommand::cabinet, 215, "Invalid audio data size: 215"}};
    for (const auto& c : cases)
    {
        FakeUnit unit;
        SendAudioDataCommand command(blockOf(countingRecord(c.size)), 0, 0, c.kind);
        EXPECT_EQ(command.step(unit, 0), failed);
        EXPECT_EQ(command.getErrorMessage(), c.error);
        EXPECT_TRUE(unit.channel.written().empty());
    }
}

TEST(SendAudioData, AWriteFailureOfADataReportFailsWithTheChannelsText)
{
    FakeUnit unit;
    SendAudioDataCommand command(blockOf(countingRecord(95 + 100)), 1, 0, SendAudioDataCommand::userIRVersion2);
    // Two steps for the two header reports, so that the refused write is that of the first data
    // report.
    command.step(unit, 0);
    command.step(unit, 0);
    unit.channel.push(report({4, 0x70}));
    unit.channel.setWriteFails(true);
    EXPECT_EQ(calvoratest::runSteps(command, unit), failed);
    EXPECT_EQ(command.getErrorMessage(), "write refused");
}

// ---- read-back

// The unit's reports of a stored record: announced length, header, data in 60-byte parts, end.
std::vector<Bytes> readBackReports(const Bytes& record, int bank, int slot, std::size_t announced)
{
    // The announced size is separate from the record so that a test can announce a wrong one; a
    // true one counts the bytes after the 96 of the header. The record must have at least those
    // 96.
    std::vector<Bytes> reports;
    Bytes first = report({'n', 0, 6, (int) (announced >> 24) & 0xFF, (int) (announced >> 16) & 0xFF,
                          (int) (announced >> 8) & 0xFF, (int) announced & 0xFF, bank, slot});
    std::copy(record.begin(), record.begin() + 55, first.begin() + 9);
    reports.push_back(first);
    Bytes further = report({'n', 0, 6});
    std::copy(record.begin() + 55, record.begin() + 96, further.begin() + 3);
    reports.push_back(further);
    // 2788 bytes leave 2692 for the data: 44 full reports and one with 52. min() stops the copy
    // there, and the last 8 bytes of that report do not belong to the record.
    for (std::size_t at = 96; at < record.size(); at += 60)
    {
        Bytes data = report({'o'});
        std::copy(record.begin() + (long) at, record.begin() + (long) std::min(record.size(), at + 60),
                  data.begin() + 1);
        reports.push_back(data);
    }
    reports.push_back(report({'p'}));
    return reports;
}

TEST(UploadAudioData, ReadsBackSamplesAndNameOfAVersion3Record)
{
    const auto samples = sim::fixtures::testSamples(896, 3);
    const auto record = sim::fixtures::userIRVersion3("Room 2", samples);
    ASSERT_EQ(record.size(), 2788u);
    FakeUnit unit;
    for (const auto& r : readBackReports(record, 3, 9, record.size() - 96))
        unit.channel.push(r);
    UploadAudioDataCommand command(3, 9);
    ASSERT_EQ(calvoratest::runSteps(command, unit), done) << command.getErrorMessage();
    EXPECT_EQ(unit.channel.writtenMessages().front(), (Bytes{4, 21, 3, 9}));
    ASSERT_NE(command.getResult(), nullptr);
    EXPECT_EQ(command.getResult()->bank, 3);
    EXPECT_EQ(command.getResult()->slot, 9);
    EXPECT_EQ(command.getResult()->name, "Room 2");
    EXPECT_EQ(command.getResult()->samples, samples);
}

TEST(UploadAudioData, EveryBrokenRecordFailsWithItsText)
{
    const auto good = sim::fixtures::userIRVersion3("IR", sim::fixtures::testSamples(896, 5));
    const struct
    {
        const char* what;
        // Takes the announced size as well, so a case can change both in step or let them
        // disagree.
        std::function<void(Bytes& record, std::size_t& announced)> change;
        const char* error;
    } cases[] = {
        {"a sample byte", [](Bytes& r, std::size_t&) { r[500] ^= 1; }, "Invalid data checksum"},
        {"the header sum", [](Bytes& r, std::size_t&) { r[95] ^= 1; }, "Invalid header checksum"},
        {"a header Fletcher byte",
         [](Bytes& r, std::size_t&)
         {
             // Changing byte 93 alone would also break the sum in byte 95, and both checks give
             // the same text. The sum is therefore made again over the first 95 bytes, low 8 bits
             // kept, which leaves the Fletcher byte as the one thing wrong.
             r[93] ^= 1;
             r[95] = (std::uint8_t) std::accumulate(r.begin(), r.begin() + 95, 0u); // the header sum still fits
         },
         "Invalid header checksum"},
        {"the data checksum", [](Bytes& r, std::size_t&) { r[r.size() - 1] ^= 1; }, "Invalid data checksum"},
        {"a short sample area",
         [](Bytes& r, std::size_t& n)
         {
             r.resize(r.size() - 1);
             // Record and announcement shrink together, so the transfer itself completes and it is
             // the sample area that is found too short.
             n -= 1;
         },
         "Invalid audio data size"},
        // The last data report then brings all its 60 bytes: 8 of them past the record.
        {"fewer than announced", [](Bytes&, std::size_t& n) { n += 60; },
         "Invalid file size:2848 expected 2796 received"},
    };
    for (const auto& c : cases)
    {
        auto record = good;
        // 2692 for the good record. The last case makes it 2752: 96 + 2752 = 2848 are expected,
        // while 96 + 45 * 60 = 2796 arrive.
        auto announced = record.size() - 96;
        c.change(record, announced);
        FakeUnit unit;
        for (const auto& r : readBackReports(record, 1, 0, announced))
            unit.channel.push(r);
        UploadAudioDataCommand command(1, 0);
        EXPECT_EQ(calvoratest::runSteps(command, unit), failed) << c.what;
        EXPECT_EQ(command.getErrorMessage(), c.error) << c.what;
    }
}

TEST(UploadAudioData, AnnouncedSizesAreNeverTrusted)
{
    const auto good = sim::fixtures::userIRVersion3("IR", sim::fixtures::testSamples(896, 5));
    {
        // More data than announced: the excess is dropped and the record still checks out.
        auto reports = readBackReports(good, 1, 0, good.size() - 96);
        Bytes extra = report({'o'});
        std::fill(extra.begin() + 1, extra.end(), 0x55);
        reports.insert(reports.end() - 1, extra);
        FakeUnit unit;
        for (const auto& r : reports)
            unit.channel.push(r);
        UploadAudioDataCommand command(1, 0);
        EXPECT_EQ(calvoratest::runSteps(command, unit), done) << command.getErrorMessage();
        // Neither the 8 bytes past the record in its last report nor the 60 of the extra one are
        // counted.
        EXPECT_EQ(command.getReceivedSize(), good.size());
    }
    {
        // 4 GB announced: refused at once, nothing allocated for it.
        FakeUnit unit;
        unit.channel.push(report({'n', 0, 6, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}));
        UploadAudioDataCommand command(1, 0);
        EXPECT_EQ(calvoratest::runSteps(command, unit), failed);
        EXPECT_EQ(command.getErrorMessage(), "Invalid audio data size");
        // Just the first header report was sent, with room for 55 bytes of the record, so a larger
        // count could come from the announcement alone.
        EXPECT_LT(command.getReceivedSize(), 100u);
    }
}

TEST(UploadAudioData, AnEndBeforeTheDataIsIgnoredAndAStatusOfLevel3EndsIt)
{
    const auto good = sim::fixtures::userIRVersion3("IR", sim::fixtures::testSamples(896, 5));
    {
        FakeUnit unit;
        auto reports = readBackReports(good, 1, 0, good.size() - 96);
        unit.channel.push(reports[0]);
        unit.channel.push(reports[1]);
        unit.channel.push(report({'p'}));
        UploadAudioDataCommand command(1, 0);
        EXPECT_EQ(calvoratest::runSteps(command, unit, 50), OutgoingMessage::pending);
        // State 1 is where the command stands with the header in and data missing; the early end
        // report does not move it on.
        EXPECT_EQ(command.getState(), 1);
    }
    {
        FakeUnit unit;
        // The second byte is the level: 1 is passed over, 3 ends the read, and the two bytes after
        // it make the "20.7" of the text.
        unit.channel.push(report({8, 1, 0, 0}));
        unit.channel.push(report({8, 3, 20, 7}));
        UploadAudioDataCommand command(1, 0);
        EXPECT_EQ(calvoratest::runSteps(command, unit), failed);
        EXPECT_EQ(command.getErrorMessage(), "Fail to read audio data:20.7");
    }
    {
        FakeUnit unit;
        unit.channel.setWriteFails(true);
        UploadAudioDataCommand command(1, 0);
        EXPECT_EQ(calvoratest::runSteps(command, unit), failed);
        EXPECT_EQ(command.getErrorMessage(), "write refused");
    }
}
} // namespace
