// Bank listings and slot clears, stepped by hand on a fake unit.
#include "support/FakeUnit.h"
#include "support/IdentifiedFakeUnit.h"
#include "support/StepRunner.h"

#include "calvora/protocol/CabinetBankQuery.h"
#include "calvora/protocol/ClearBankCommand.h"
#include "calvora/protocol/UserIRBankQuery.h"
#include "common/ProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeUnit;
using calvoratest::report;

// A progress bar that only counts what it is told.
class CountingBar : public common::ProgressBar
{
protected:
    void messageChanged(int, const juce::String&) override {}
    void progressed() override {}
    void started() override {}
    void shownChanged() override {}
};

// The mode-6 reports that carry one entry's data, 60 bytes each.
std::vector<Bytes> entryReports(int index, const Bytes& data)
{
    std::vector<Bytes> reports;
    std::size_t offset = 0;
    // The body runs before the test, so empty data still gives one report for its entry. 180 bytes
    // give three, at offsets 0, 60 and 120; 181 would give four.
    do
    {
        Bytes r = report({6, 0, index, 0});
        // One bound is the room in the report, the other the end of the data. Bytes after a short
        // last part keep what report() put there. The highest index is 4 + 59 = 63, so report()
        // has to return at least 64 bytes.
        for (std::size_t i = 0; i < 60 && offset + i < data.size(); ++i)
            r[4 + i] = data[offset + i];
        reports.push_back(r);
        offset += 60;
    } while (offset < data.size());
    return reports;
}

void put(Bytes& data, std::size_t offset, const std::string& text)
{
    // Growing comes before data.begin() is taken, since a resize can move the bytes. No zero is
    // written after the text: it ends where the zeros already in data begin.
    if (data.size() < offset + text.size())
        data.resize(offset + text.size(), 0);
    std::copy(text.begin(), text.end(), data.begin() + (long) offset);
}

// Builds a cabinet entry: the name from byte 3, then eight texts of 12 bytes from byte 84, and 84
// + 8 * 12 = 180. Text 1 lies at 96, text 7 at 168. Lengths are not checked, so a longer text runs
// into the next one.
Bytes cabinetData(const std::string& name, const std::vector<std::string>& texts = {})
{
    Bytes data(180, 0);
    put(data, 3, name);
    for (std::size_t k = 0; k < texts.size(); ++k)
        put(data, 84 + 12 * k, texts[k]);
    return data;
}

// Builds a user IR entry. Layout byte 2 puts the name at byte 2, other values at byte 3. The
// second text follows 58 bytes after that start and the trailing byte 90 after it, as the last
// one. That makes 93 or 94 bytes, two reports either way.
Bytes userIRData(int layoutByte, const std::string& name, const std::string& second, int trailing)
{
    const std::size_t start = layoutByte == 2 ? 2 : 3;
    Bytes data(start + 91, 0);
    data[1] = (std::uint8_t) layoutByte;
    put(data, start, name);
    put(data, start + 58, second);
    data[start + 90] = (std::uint8_t) trailing;
    return data;
}

// Answers [4, 8, bank] with the given reports followed by [4, 16].
void answerListing(FakeUnit& unit, std::vector<Bytes> reports)
{
    // The reports are captured by value, since the responder runs when a query writes, after this
    // function's own list is gone. The bank in the third byte is not looked at: the same listing
    // answers a request for any bank.
    unit.channel.setResponder(
        [reports](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            if (written.size() >= 3 && written[0] == 4 && written[1] == 8)
            {
                for (const auto& r : reports)
                    channel.push(r);
                channel.push(report({4, 16}));
            }
        });
}

// Keeps the order of its parts, which becomes the order of arrival, so a test can slip a foreign
// report between two entries.
std::vector<Bytes> join(std::initializer_list<std::vector<Bytes>> parts)
{
    std::vector<Bytes> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(BankQueries, CabinetListingOfThreeEntriesInThreeReportsEach)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // The length 9 keeps the two zero bytes inside the string, where a plain literal would end at
    // the first. Without the zeros the name is "  Hall ", and trimming leaves "Hall".
    answerListing(*unit, join({entryReports(0, cabinetData("Room", {"A", "B"})),
                               entryReports(1, cabinetData(std::string("  Hall\0\0 ", 9))),
                               entryReports(2, cabinetData("Vintage"))}));

    CabinetBankQuery query;
    EXPECT_EQ(calvoratest::runSteps(query, *unit), OutgoingMessage::done);
    ASSERT_FALSE(query.isFailed()) << query.getErrorMessage();
    ASSERT_NE(query.getResult(), nullptr);
    const auto& entries = query.getResult()->entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].slot, 0);
    EXPECT_EQ(entries[0].name, "Room");
    EXPECT_EQ(entries[0].texts[0], "A");
    EXPECT_EQ(entries[0].texts[1], "B");
    EXPECT_EQ(entries[0].texts[7], "");
    EXPECT_EQ(entries[1].slot, 1);
    EXPECT_EQ(entries[1].name, "Hall");
    EXPECT_EQ(entries[2].name, "Vintage");

    // [4, 8, 0] and one acknowledgement per report taken (nine entries and the end).
    const auto messages = unit->channel.writtenMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (Bytes{4, 8, 0}));
    EXPECT_EQ(unit->channel.acknowledgementCount(), 10);
}

TEST(BankQueries, CabinetNamesKeepTheirTextButNorvelStIsRenamed)
{
    struct Case
    {
        std::string sent;
        juce::String expected;
    };
    // The rename needs the whole name in exactly this case: other capitals or one more character
    // leave it alone. It is applied after zero bytes are dropped, or the fourth name would not
    // match.
    const std::vector<Case> cases{{"NorvelSt", "NOrvelSt"},
                                  {"norvelst", "norvelst"},
                                  {"NorvelSt2", "NorvelSt2"},
                                  {std::string("Nor\0velSt", 9), "NOrvelSt"}, // zero bytes are left out
                                  {"  Padded  ", "Padded"}};
    for (const auto& c : cases)
    {
        const auto entry = CabinetBankQuery::readEntry(cabinetData(c.sent), 4);
        EXPECT_EQ(entry.name, c.expected) << c.sent;
        EXPECT_EQ(entry.slot, 4);
    }
}

TEST(BankQueries, EmptyBankGivesEmptyListAndNoProgress)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // With no reports the unit answers with the end report alone. The result then exists but holds
    // no entries, unlike a listing that has not ended, whose result is null.
    answerListing(*unit, {});

    CountingBar bar;
    UserIRBankQuery query(2, &bar);
    EXPECT_EQ(calvoratest::runSteps(query, *unit), OutgoingMessage::done);
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_TRUE(query.getResult()->entries.empty());
    EXPECT_FALSE(bar.isStarted());
    EXPECT_EQ(unit->channel.writtenMessages()[0], (Bytes{4, 8, 2}));
}

TEST(BankQueries, ProgressStartsWithTheBankCapacityWhileTheFirstEntryIsGathered)
{
    struct Case
    {
        int type;
        int bank;
        int capacity;
    };
    // The size of bank 0 depends on the unit type, 32 for type 3 and 8 for type 14, while banks 1
    // and 4 have 128. getLast() is compared with this size, not with the three entries sent.
    for (const auto& c : {Case{3, 0, 32}, Case{14, 0, 8}, Case{3, 1, 128}, Case{3, 4, 128}})
    {
        auto unit = calvoratest::identifiedFakeUnit(c.type, 4, 12);
        answerListing(*unit, join({entryReports(0, cabinetData("A")), entryReports(1, cabinetData("B")),
                                   entryReports(2, cabinetData("C"))}));
        CountingBar bar;
        std::unique_ptr<BanksQueryBase> query;
        if (c.bank == 0)
            query = std::make_unique<CabinetBankQuery>(&bar);
        else
            query = std::make_unique<UserIRBankQuery>(c.bank, &bar);
        ASSERT_EQ(calvoratest::runSteps(*query, *unit), OutgoingMessage::done);
        EXPECT_TRUE(bar.isStarted());
        EXPECT_EQ(bar.getLast(), c.capacity) << c.type << "/" << c.bank;
        // (Re)started while entry 0 was gathered, up to the report that opened entry 1, which
        // advanced it; the report that opened entry 2 advanced it once more.
        EXPECT_EQ(bar.getCurrentStep(), 2);
    }

    // A bank of no known size shows no progress.
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    answerListing(*unit, join({entryReports(0, cabinetData("A")), entryReports(1, cabinetData("B"))}));
    CountingBar bar;
    UserIRBankQuery query(7, &bar);
    ASSERT_EQ(calvoratest::runSteps(query, *unit), OutgoingMessage::done);
    EXPECT_FALSE(bar.isStarted());
}

TEST(BankQueries, UserIREntriesInBothLayouts)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    const std::string longName(58, 'N'); // no zero byte: read whole, the second text right after
    // The last entry has index 5 right after 1 and must come out as slot 5: the slot is the index
    // in the report, not a running count. Its layout byte 0 is read like 1, with the name at byte
    // 3.
    answerListing(*unit, join({entryReports(0, userIRData(2, "Short layout", "second", 7)),
                               entryReports(1, userIRData(1, "Long layout", "other", 200)),
                               entryReports(5, userIRData(0, longName, "after", 1))}));

    UserIRBankQuery query(1);
    ASSERT_EQ(calvoratest::runSteps(query, *unit), OutgoingMessage::done);
    ASSERT_NE(query.getResult(), nullptr);
    const auto& entries = query.getResult()->entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].slot, 0);
    EXPECT_EQ(entries[0].name, "Short layout");
    EXPECT_EQ(entries[0].secondText, "second");
    EXPECT_EQ(entries[0].trailingByte, 7);
    EXPECT_EQ(entries[1].name, "Long layout");
    EXPECT_EQ(entries[1].secondText, "other");
    EXPECT_EQ(entries[1].trailingByte, 200);
    EXPECT_EQ(entries[2].slot, 5);
    EXPECT_EQ(entries[2].name, juce::String(longName));
    EXPECT_EQ(entries[2].secondText, "after");
}

TEST(BankQueries, UserIRNamesAreTrimmedAndEndAtTheirFirstZero)
{
    // The name takes bytes 3 to 13, so byte 14 is its first zero and the Z at byte 23 lies behind
    // it. Cabinet names differ: their zero bytes are left out and reading goes on.
    auto data = userIRData(1, "  Cab One  ", " x ", 3);
    data[3 + 20] = 'Z'; // after the name's zero: not part of it
    const auto entry = UserIRBankQuery::readEntry(data, 9);
    EXPECT_EQ(entry.slot, 9);
    EXPECT_EQ(entry.name, "Cab One");
    EXPECT_EQ(entry.secondText, "x");
}

// Odd units: entries shorter than the fields, names that are not UTF-8.
TEST(BankQueries, ShortAndInvalidEntryDataNeverReadsPastTheEntry)
{
    struct Case
    {
        const char* what;
        Bytes data;
    };
    // The cases end before the layout byte, right after it or within the name. In the last one
    // 0xE2 opens a three-byte character of which two bytes exist, so a decoder that goes by the
    // lead byte would read past the end.
    const std::vector<Case> cases{{"empty", {}},
                                  {"one byte", {7}},
                                  {"layout byte only", {0, 2}},
                                  {"name cut short", {0, 1, 0, 'A', 'B'}},
                                  {"invalid UTF-8", {0, 2, 0xFF, 0xC3, 'x', 0xE2, 0x82}}};
    for (const auto& c : cases)
    {
        // The data is copied into a block of its exact size, so that a read past it shows
        // under the address sanitizer.
        const auto ir = UserIRBankQuery::readEntry(Bytes(c.data), 1);
        // The cases are far shorter than the 93 bytes of a whole entry, so the trailing byte falls
        // back to 0.
        EXPECT_EQ(ir.trailingByte, 0) << c.what;
        const auto cabinet = CabinetBankQuery::readEntry(Bytes(c.data), 1);
        EXPECT_EQ(cabinet.texts[7], "") << c.what;
    }
    EXPECT_EQ(UserIRBankQuery::readEntry({0, 1, 0, 'A', 'B'}, 0).name, "AB");
    // 0xFF cannot occur in UTF-8, so it becomes the replacement character U+FFFD, and the text
    // after it is kept.
    const auto invalid = UserIRBankQuery::readEntry({0, 2, 0xFF, 'x'}, 0).name;
    EXPECT_EQ(invalid, juce::String::charToString((juce::juce_wchar) 0xFFFD) + "x");

    // A cabinet entry that ends in the middle of its texts keeps what it holds.
    auto partial = cabinetData("Box", {"one", "two"});
    // The cut at byte 101 is five bytes into text 1, whose "two" takes bytes 96 to 98. Text 2
    // would start at 108 and so reads as empty.
    partial.resize(84 + 12 + 5);
    const auto cabinet = CabinetBankQuery::readEntry(partial, 2);
    EXPECT_EQ(cabinet.name, "Box");
    EXPECT_EQ(cabinet.texts[0], "one");
    EXPECT_EQ(cabinet.texts[1], "two");
    EXPECT_EQ(cabinet.texts[2], "");
}

TEST(BankQueries, ReportsOfOtherModesGoToTheDispatcherMeanwhile)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // The mode 5 report stands between two entries and has to be passed on without ending the
    // listing: both entries are still counted below.
    answerListing(*unit,
                  join({entryReports(0, cabinetData("A")), {report({5, 1, 2, 3})}, entryReports(1, cabinetData("B"))}));
    CabinetBankQuery query;
    ASSERT_EQ(calvoratest::runSteps(query, *unit), OutgoingMessage::done);
    EXPECT_EQ(query.getResult()->entries.size(), 2u);
    ASSERT_EQ(unit->dispatched.size(), 1u);
    EXPECT_EQ(unit->dispatched[0][0], 5);
}

TEST(BankQueries, EndlessEntryDataIsBounded)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // All 200 reports carry index 0, so they make one entry: 200 * 60 = 12000 bytes, where
    // cabinetData() builds 180. The listing must still reach its end report.
    std::vector<Bytes> many(200, report({6, 0, 0, 0, 'x'}));
    answerListing(*unit, many);
    CabinetBankQuery query;
    ASSERT_EQ(calvoratest::runSteps(query, *unit, 1000), OutgoingMessage::done);
    ASSERT_EQ(query.getResult()->entries.size(), 1u);
}

TEST(BankQueries, ListingWithoutEndStaysPending)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes&)
        {
            for (const auto& r : entryReports(0, cabinetData("A")))
                channel.push(r);
        });
    CabinetBankQuery query;
    EXPECT_EQ(calvoratest::runSteps(query, *unit, 20), OutgoingMessage::pending);
    // The entry has arrived, yet the result stays null until the end report, so a caller cannot
    // take a partial listing for a whole one.
    EXPECT_EQ(query.getResult(), nullptr);
}

TEST(BankQueries, DisconnectedUnitFailsWithTheChannelsError)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    unit->channel.setDisconnected(true);
    CabinetBankQuery query;
    EXPECT_EQ(calvoratest::runSteps(query, *unit), OutgoingMessage::failed);
    EXPECT_EQ(query.getErrorMessage(), "Device not connected");
    EXPECT_TRUE(unit->channel.written().empty());
}

TEST(ClearBank, ClearsFromTheHighestSlotDownWaitingForEachConfirmation)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    ClearBankCommand command(2, {5, 1, 3});
    // The slots are sorted upwards and then taken from the back, which gives 5, 3, 1 below.
    EXPECT_EQ(command.getPendingSlots(), (std::vector<int>{1, 3, 5}));

    const std::vector<Bytes> expected{{4, 108, 5, 2}, {4, 108, 3, 2}, {4, 108, 1, 2}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Writes the next slot, then waits: nothing more is written until the unit confirms.
        ASSERT_EQ(command.step(*unit, 0), OutgoingMessage::pending);
        // A command that did not wait would write its next slot in this second step.
        ASSERT_EQ(command.step(*unit, 0), OutgoingMessage::pending);
        ASSERT_EQ(unit->channel.writtenMessages().size(), i + 1);
        EXPECT_EQ(unit->channel.writtenMessages().back(), expected[i]);
        unit->channel.push(report({4, 13}));
        const int result = command.step(*unit, 0);
        // The step that takes the last confirmation returns done itself; the earlier ones stay
        // pending because slots remain.
        EXPECT_EQ(result, i + 1 < expected.size() ? OutgoingMessage::pending : OutgoingMessage::done);
    }
    EXPECT_EQ(unit->channel.acknowledgementCount(), 3);
    // No end of batch of its own.
    EXPECT_EQ(unit->channel.writtenMessages().size(), 3u);
}

TEST(ClearBank, NothingToClearWritesNothing)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    ClearBankCommand command(1, {});
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::done);
    // A slot travels in one byte, so 0 to 255 can be sent. -1 and 256 are dropped; cut to a byte
    // they would be 255 and 0 and clear slots nobody asked for.
    ClearBankCommand outOfRange(1, {-1, 256});
    EXPECT_EQ(outOfRange.step(*unit, 0), OutgoingMessage::done);
    EXPECT_TRUE(unit->channel.written().empty());
}

TEST(ClearBank, FailedWriteFailsTheCommand)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    unit->channel.setWriteFails(true);
    ClearBankCommand command(1, {2});
    // A refused write ends the command in the same step, with the channel's text, instead of
    // leaving it to wait for a confirmation.
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::failed);
    EXPECT_EQ(command.getErrorMessage(), "write refused");
}
} // namespace
