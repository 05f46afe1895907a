// The simulated unit as a strict partner: acknowledgement pacing, strict input checking, time on
// the wire and a bounded buffer, reboot phases and faults of single exchanges.

#include "units/ProtocolCheck.h"
#include "units/SimulatedUnit.h"
#include "units/UnitContent.h"
#include "units/UnitList.h"
#include "units/UnitReports.h"
#include "units/Wire.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using sim::ExchangeFault;
using sim::makeReport;
using sim::Report;
using sim::SimulatedUnit;
using sim::UnitDescription;

namespace
{
// Firmware is set after forType() has filled in the type's defaults, so each test picks its
// version by major and minor number. 4.13 is the default here; tests that depend on older
// behaviour pass 4.12. The serial number STRICT01 is checked again in the violation text and after
// the reboot.
std::shared_ptr<SimulatedUnit> unitOf(int type, int major = 4, int minor = 13, int subType = -1)
{
    auto d = UnitDescription::forType(type, "STRICT01", subType);
    d.firmware = {major, minor};
    return SimulatedUnit::create(d);
}

// Reads the generation at the moment of the write, so the report is addressed to the unit's
// present appearance, even after a reboot. The result of receive() is dropped; a test that cares
// about it calls receive() itself.
void send(SimulatedUnit& unit, const Report& report)
{
    unit.receive(report.data(), report.size(), unit.generation());
}

// The acknowledgement is a whole report with 0x7E first and zeros behind it. A non-zero byte after
// it makes it a protocol violation instead, as OnlyAnExactAcknowledgementCounts shows.
void acknowledge(SimulatedUnit& unit)
{
    send(unit, makeReport({0x7E}));
}

// One report, or an empty one when none came within the time-out.
Report read(SimulatedUnit& unit, int timeoutMs = 0)
{
    // Starts at full report size because deliver() writes into it, then shrinks to the count
    // returned. Zero or a negative count both become an empty report, so callers test empty() and
    // cannot tell a time-out from a failure.
    Report buffer(sim::reportSize, 0);
    const int n = unit.deliver(buffer.data(), buffer.size(), timeoutMs, unit.generation());
    buffer.resize(n > 0 ? (std::size_t) n : 0);
    return buffer;
}
} // namespace

// The query {4, 10} queues 51 parameter reports. One is delivered, the second stays back until the
// first is acknowledged, and after that second delivery one report is unacknowledged and 51 - 2 =
// 49 are still pending.
TEST(AcknowledgementPacing, TheNextReportWaitsForTheAcknowledgementOfTheLast)
{
    auto unit = unitOf(3);
    sim::UnitContent::create(unit->description())->install(*unit);
    send(*unit, makeReport({4, 10}));

    // With no time-out given, read() does not wait: the first report of an answer has to be there
    // as soon as the query has been sent.
    EXPECT_EQ(read(*unit), sim::UnitReports::parameter(0, 1));
    // Not acknowledged: the unit holds its next report back.
    EXPECT_TRUE(read(*unit, 30).empty());
    acknowledge(*unit);
    EXPECT_EQ(read(*unit), sim::UnitReports::parameter(1, 8));
    EXPECT_EQ(unit->unacknowledgedCount(), 1);
    EXPECT_EQ(unit->pendingReplyCount(), 49);
}

// Firmware 4.12 is chosen because a speaker name then fits in one report without continuations,
// which the size check confirms. The ping queued behind it shows when the unit considers the name
// fully acknowledged: after the second acknowledgement, not the first.
TEST(AcknowledgementPacing, ASpeakerNameWaitsForItsTwoAcknowledgements)
{
    auto unit = unitOf(3, 4, 12);
    const auto name = sim::UnitReports::speakerName(unit->description(), 0, "Ashbourne");
    ASSERT_EQ(name.size(), 1u);
    unit->reply(name[0]);
    unit->reply(sim::UnitReports::ping());

    EXPECT_EQ(read(*unit), name[0]);
    acknowledge(*unit);
    EXPECT_TRUE(read(*unit, 30).empty()) << "one acknowledgement of a speaker name is not enough";
    acknowledge(*unit);
    EXPECT_EQ(read(*unit), sim::UnitReports::ping());
    // Both acknowledgements belong to the speaker name, so neither may be counted as one the unit
    // was not waiting for.
    EXPECT_EQ(unit->unexpectedAcknowledgementCount(), 0);
}

// Two replies are queued so that the second reveals whether an acknowledgement was taken. {0x7E,
// 1} differs from the real one in a single byte: it is recorded as a violation, leaves the count
// at 0 and keeps the status report waiting until the exact form arrives.
TEST(AcknowledgementPacing, OnlyAnExactAcknowledgementCounts)
{
    auto unit = unitOf(3);
    unit->reply(sim::UnitReports::ping());
    unit->reply(sim::UnitReports::status(1, 2, 3));
    EXPECT_EQ(read(*unit), sim::UnitReports::ping());

    // Declared before the faulty write so that it collects the violation. Without it the violation
    // would land in the common list.
    sim::ExpectedViolations expected;
    send(*unit, makeReport({0x7E, 1}));
    EXPECT_TRUE(read(*unit, 30).empty());
    EXPECT_EQ(unit->acknowledgementCount(), 0);
    ASSERT_EQ(expected.violations().size(), 1u);
    EXPECT_EQ(expected.violations()[0].report, makeReport({0x7E, 1}));

    acknowledge(*unit);
    EXPECT_EQ(read(*unit), sim::UnitReports::status(1, 2, 3));
}

TEST(AcknowledgementPacing, AMissingAcknowledgementEndsTheAnswerAndTheUnitTakesNewRequests)
{
    auto unit = unitOf(3);
    auto link = unit->linkSettings();
    // Kept well below the 1000 ms that read() waits further down, so the unit has given up on the
    // acknowledgement by the time that read returns empty.
    link.acknowledgementTimeoutMs = 250;
    unit->setLinkSettings(link);
    sim::UnitContent::create(unit->description())->install(*unit);

    send(*unit, makeReport({4, 10}));
    EXPECT_EQ(read(*unit), sim::UnitReports::parameter(0, 1));
    // Never acknowledged: the rest of the answer never comes.
    EXPECT_TRUE(read(*unit, 1000).empty());
    // One miss is counted for the whole answer, not one for each report dropped: the 50 parameter
    // reports still queued are discarded together, which leaves nothing pending.
    EXPECT_EQ(unit->missedAcknowledgementCount(), 1);
    EXPECT_EQ(unit->pendingReplyCount(), 0);

    // The next request is answered in full.
    send(*unit, makeReport({4, 1}));
    EXPECT_EQ(read(*unit, 1000), SimulatedUnit::identificationAnswer(unit->description()));
}

// Pacing governs only when the next report goes out. Delivered reports are still counted as
// unacknowledged, so two reads without an acknowledgement leave the count at 2.
TEST(AcknowledgementPacing, OffTheUnitSendsWithoutWaiting)
{
    auto unit = unitOf(3);
    sim::LinkSettings link;
    link.acknowledgementPacing = false;
    unit->setLinkSettings(link);
    unit->reply(sim::UnitReports::ping());
    unit->reply(sim::UnitReports::ping());
    EXPECT_FALSE(read(*unit).empty());
    EXPECT_FALSE(read(*unit).empty());
    EXPECT_EQ(unit->unacknowledgedCount(), 2);
}

// Runs a table of single reports through ProtocolCheck directly, then sends one bad report to a
// real unit to see that the verdict has consequences. Accepted and refused neighbours stand side
// by side, such as parameter index 50 and 51, to pin down each limit.
TEST(StrictInput, ReportsThatBreakTheProtocolAreRefusedAndRecorded)
{
    // Type and firmware belong to the case because the same bytes can be valid on one unit and
    // refused on another. Length is kept apart from the report so that a short write can be
    // described without cutting the data.
    struct Case
    {
        const char* what;
        int type;
        int major, minor;
        Report report;
        std::size_t length;
        const char* problem; // empty: taken
    };
    // The name field begins at byte 2 and holds 32 bytes, so it ends at byte 33. The 33 letters
    // fill bytes 2 to 34, and the check complains about the first one too many: byte 34, with the
    // value 65 of 'A'.
    Report longName = makeReport({3, 5});
    for (int i = 0; i < 33; ++i)
        longName[2 + (std::size_t) i] = 'A';
    // 0xC3 opens a two-byte UTF-8 character, but a zero follows it, so the text stops in the
    // middle of a character.
    Report cutCharacter = makeReport({3, 5, 'A', 0xC3});
    // Here the text starts at byte 4, behind the mode, the command and two more bytes. Its 58
    // letters take bytes 4 to 61, which the table expects to be accepted.
    Report fullSpeakerName = makeReport({4, 15, 5, 1});
    for (int i = 0; i < 58; ++i)
        fullSpeakerName[4 + (std::size_t) i] = 'x';
    // A short speaker name has its text directly after the command. If that text is not whole
    // UTF-8, the report is judged as the numbered form, where byte 3 is the speaker: the 'a' of
    // the cut name is 97, hence "speaker 97".
    const Case cases[] = {
        {"probe", 3, 4, 13, Report(64, 0), 64, ""},
        {"acknowledgement", 3, 4, 13, makeReport({0x7E}), 64, ""},
        {"short write", 3, 4, 13, makeReport({4, 1}), 2, "report of 2 bytes after the report id instead of 64"},
        {"unknown mode", 3, 4, 13, makeReport({7, 1}), 64, "unknown mode 7"},
        {"unknown command", 3, 4, 13, makeReport({4, 77}), 64, "unknown command 77"},
        {"stray byte after a query", 3, 4, 13, makeReport({4, 10, 1}), 64, "byte 2 is 1 where the unit expects 0"},
        {"parameter", 3, 4, 13, makeReport({1, 50, 255}), 64, ""},
        {"parameter index", 3, 4, 13, makeReport({1, 51, 1}), 64, "parameter index 51 is outside 0 to 50"},
        {"setup index of type 4", 4, 4, 13, makeReport({12, 17, 1}), 64, ""},
        {"setup index of type 7", 7, 4, 13, makeReport({12, 12, 1}), 64, "setup index 12 is outside 0 to 11"},
        {"setup on a unit without", 1, 4, 13, makeReport({12, 0, 1}), 64, "setup value on a unit without setup values"},
        {"star preset values", 3, 4, 13, makeReport({2, 128, 0, 5}), 64, ""},
        {"preset position", 7, 4, 13, makeReport({2, 99, 0, 5}), 64,
         "preset position 99 is outside the unit's presets (0 to 98, star 128)"},
        {"full preset's zero byte", 3, 4, 13, makeReport({2, 1, 4}), 64, "byte 2 is 4 where the unit expects 0"},
        {"name", 3, 4, 13, makeReport({3, 5, 'A', 'B'}), 64, ""},
        {"name of 33 bytes", 3, 4, 13, longName, 64, "byte 34 is 65 where the unit expects 0"},
        {"name cut inside a character", 3, 4, 13, cutCharacter, 64, "text from byte 2 is not whole UTF-8 characters"},
        {"speaker name of 58 bytes", 3, 4, 13, fullSpeakerName, 64, ""},
        {"third speaker", 3, 4, 13, makeReport({4, 15, 5, 2, 'x'}), 64, "speaker 2 on a unit with 2 speakers"},
        {"short speaker name", 3, 4, 13, makeReport({4, 15, 'C', 'a', 'b'}), 64, ""},
        {"short speaker name cut inside a character", 3, 4, 13, makeReport({4, 15, 'C', 'a', 0xE2, 0x82}), 64,
         "speaker 97 on a unit with 2 speakers"},
        {"read-back of the bank's last slot", 7, 4, 13, makeReport({4, 21, 4, 63}), 64, ""},
        {"read-back outside the bank", 7, 4, 13, makeReport({4, 21, 4, 64}), 64,
         "read-back of slot 64, outside the bank's slots 0 to 63"},
        {"continuation on 4.13", 3, 4, 13, makeReport({4, 49, 5, 0, 2, 'x'}), 64, ""},
        {"third continuation part", 3, 4, 13, makeReport({4, 49, 5, 0, 3, 'x'}), 64,
         "speaker-name part 3 is outside 1 to 2"},
        {"continuation on 4.12", 3, 4, 12, makeReport({4, 49, 5, 0, 1, 'x'}), 64,
         "speaker-name continuation is unknown to firmware 4.12"},
        {"partner's second part", 14, 4, 13, makeReport({4, 49, 1, 0, 2, 'x'}), 64,
         "speaker-name part 2 is outside 1 to 1"},
        {"speaker path on 4.12", 3, 4, 12, makeReport({4, 51}), 64, "speaker-path query is unknown to firmware 4.12"},
        {"preset-name listing", 3, 4, 13, makeReport({4, 9, 129}), 64, ""},
        {"partner's listing", 14, 4, 13, makeReport({4, 9, 129}), 64,
         "preset-name listing for 129 presets instead of 4"},
        {"user-IR bank", 7, 4, 13, makeReport({4, 8, 4}), 64, ""},
        {"user-IR bank of the partner", 14, 4, 13, makeReport({4, 8, 1}), 64, "bank 1 does not exist on this unit"},
        {"cabinet slot", 14, 4, 13, makeReport({4, 108, 8, 0}), 64, "cabinet slot 8 is outside 0 to 7"},
        {"save into the star", 3, 4, 13, makeReport({4, 115, 128}), 64,
         "preset position 128 is outside the unit's presets (0 to 127)"},
        {"move", 7, 4, 13, makeReport({4, 104, 98, 0}), 64, ""},
        {"clear", 14, 4, 13, makeReport({4, 105, 3}), 64, "preset position 3 is outside the unit's presets (0 to 2)"},
        {"command 40 on 4.2", 3, 4, 2, makeReport({4, 40}), 64, "command 40 is unknown to firmware 4.2"},
    };
    // Each case gets its own description and its own check, so no state passes from one row to the
    // next. The case's label is printed on failure because the loop gives every row the same
    // source line.
    for (const auto& c : cases)
    {
        auto d = UnitDescription::forType(c.type, "CHECK001");
        d.firmware = {c.major, c.minor};
        EXPECT_EQ(sim::ProtocolCheck(d).check(c.report, c.length), c.problem) << c.what;
    }

    // A refused report is recorded with its bytes and not handled.
    auto unit = unitOf(3);
    // Must exist before the bad report is sent. The violation is then seen in two places, the
    // unit's own record and this expectation, while the common list stays empty.
    sim::ExpectedViolations expected;
    send(*unit, makeReport({4, 1, 9}));
    EXPECT_TRUE(read(*unit, 20).empty());
    ASSERT_EQ(unit->violations().size(), 1u);
    EXPECT_EQ(unit->violations()[0].report, makeReport({4, 1, 9}));
    // The text joins the serial number, the problem and the leading bytes in hexadecimal. A change
    // to that wording breaks this line and not the checks of the stored report.
    EXPECT_EQ(unit->violations()[0].describe(), "STRICT01: byte 2 is 9 where the unit expects 0 [04 01 09 00...]");
    EXPECT_EQ(expected.violations().size(), 1u);
    EXPECT_TRUE(sim::ProtocolViolations::take().empty()) << "an expected violation stays out of the common list";
}

// With no ExpectedViolations object alive, the violation goes to the shared list. take() hands the
// list over and empties it, so the second call finds nothing; leaving the entry there would let it
// show up in a later test's take().
TEST(StrictInput, ViolationsOutsideAnExpectationGoToTheCommonList)
{
    auto unit = unitOf(3);
    send(*unit, makeReport({4, 99}));
    const auto taken = sim::ProtocolViolations::take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].problem, "unknown command 99");
    EXPECT_TRUE(sim::ProtocolViolations::take().empty());
}

// Only a lower bound on the time is checked. A busy machine can make the reports later but not
// sooner, so the test does not depend on load; for the same reason read() may wait up to 5000 ms.
TEST(Wire, ReportsReachTheEditorAtTheirPace)
{
    auto unit = unitOf(3);
    auto link = unit->linkSettings();
    // Without this the unit would hold each report for an acknowledgement that the test does not
    // send, and the pace of the wire could not be measured alone.
    link.acknowledgementPacing = false;
    link.toEditorMicros = 20000;
    unit->setLinkSettings(link);
    // The clock starts before the first reply is queued. Started later, it could miss part of the
    // first 20 ms and the bound of 80 ms would no longer hold.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        unit->reply(sim::UnitReports::status(1, i, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read(*unit, 5000), sim::UnitReports::status(1, i, 0));
    // Four reports at one per 20 ms, the first 20 ms after it was made: never sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

// The pace holds up the writer: the elapsed time is taken right after the last send, so the
// waiting has to happen inside receive(). Four writes with 20 ms between them give 3 x 20 = 60 ms,
// not 80.
TEST(Wire, WritesTakeTheirTurn)
{
    auto unit = unitOf(3);
    auto link = unit->linkSettings();
    link.toUnitMicros = 20000;
    unit->setLinkSettings(link);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        send(*unit, makeReport({1, i, 0}));
    // The first is taken at once, every further one a turn later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    // Pacing delays the writes but loses none of them.
    EXPECT_EQ(unit->receivedMessages().size(), 4u);
}

// With pacing off and nobody reading, six reports meet a buffer for four. The oldest four, 0 to 3,
// survive in order; reports 4 and 5 are dropped and counted, which gives an overflow count of 2.
TEST(Wire, AFullInputBufferOfTheEditorLosesTheReportsThatArrive)
{
    auto unit = unitOf(3);
    sim::LinkSettings link;
    link.acknowledgementPacing = false;
    link.editorBufferReports = 4;
    unit->setLinkSettings(link);
    for (int i = 0; i < 6; ++i)
        unit->reply(sim::UnitReports::status(1, i, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read(*unit), sim::UnitReports::status(1, i, 0)) << i;
    EXPECT_TRUE(read(*unit, 20).empty());
    EXPECT_EQ(unit->overflowCount(), 2);

    // Room again: what the unit sends now arrives.
    unit->reply(sim::UnitReports::ping());
    EXPECT_EQ(read(*unit), sim::UnitReports::ping());
}

// Follows a reboot through its three phases: still present but silent, gone from the bus, and back
// under a new generation. The firmware changes from 4.12 to 4.13 across the reboot, while the
// serial number stays the same.
TEST(Reboot, TheUnitStaysAWhileThenLeavesAndComesBackWithItsSerialNumber)
{
    auto unit = unitOf(3, 4, 12);
    sim::FaultProfile faults;
    faults.rebootStayMs = 100;
    faults.rebootDownMs = 100;
    faults.firmwareAfterReboot = sim::Version{4, 13};
    unit->setFaults(faults);
    // Kept to address a write to the old appearance and to compare with the generation after the
    // return. It must be read before the reboot command {4, 3} goes out.
    const auto before = unit->generation();

    send(*unit, makeReport({4, 3}));
    // Still on the bus: the probe goes through, nothing is answered.
    EXPECT_TRUE(unit->isPresent());
    EXPECT_TRUE(unit->isRebooting());
    // The write still counts as accepted with the old generation, because the unit has not yet
    // left the bus. An all-zero report is counted as a probe.
    EXPECT_EQ(unit->receive(Report(64, 0).data(), 64, before), SimulatedUnit::WriteResult::accepted);
    EXPECT_EQ(unit->probeCount(), 1);
    send(*unit, makeReport({4, 1}));
    EXPECT_TRUE(read(*unit, 10).empty());

    // Absence has to be awaited first. The unit is still present at this point, so waiting only
    // for presence would succeed at once and the checks below would look at the unit before its
    // reboot.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !unit->isPresent(); }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unit->isPresent(); }));
    EXPECT_GT(unit->generation(), before);
    EXPECT_EQ(unit->serialNumber(), "STRICT01");
    EXPECT_EQ(unit->description().firmware.minorNumber, 13);
}

// The upgrade-mode setting covers one reboot: the first brings the unit back in upgrade mode, the
// second in user mode, without the profile being set again.
TEST(Reboot, UpgradeModeFirstThenUserModeAgain)
{
    auto unit = unitOf(3);
    sim::FaultProfile faults;
    // A negative down time leaves the unit off the bus until finishReboot() is called, so the test
    // needs no waiting.
    faults.rebootDownMs = -1;
    faults.upgradeModeAfterReboot = true;
    unit->setFaults(faults);

    unit->reboot();
    unit->finishReboot();
    // Byte 1 of the identification answer carries the mode code. It is checked in the description
    // first and then in the answer that travels over the wire.
    EXPECT_EQ(SimulatedUnit::identificationAnswer(unit->description())[1], sim::wire::upgradeModeCode);
    send(*unit, makeReport({4, 1}));
    EXPECT_EQ(read(*unit)[1], sim::wire::upgradeModeCode);
    acknowledge(*unit);

    unit->reboot();
    unit->finishReboot();
    send(*unit, makeReport({4, 1}));
    EXPECT_EQ(read(*unit)[1], sim::wire::userModeCode);
}

// Arms three faults together and shows that each one touches its own command, strikes at its own
// index and is then used up.
TEST(ExchangeFaults, EachFaultHitsOneReportOfOneExchangeOnce)
{
    auto unit = unitOf(3);
    auto link = unit->linkSettings();
    link.acknowledgementTimeoutMs = 250;
    unit->setLinkSettings(link);
    auto content = sim::UnitContent::create(unit->description());
    content->install(*unit);
    sim::FaultProfile faults;
    // Each entry names mode, command, an index from 0, the kind of fault and a time that matters
    // for delays. For replies the index counts reports within the answer; for lost writes it
    // counts the queries, so index 1 hits the second {4, 1}.
    faults.exchangeFaults = {{4, 10, 2, ExchangeFault::Kind::dropReply, 0},
                             {4, 11, 1, ExchangeFault::Kind::corruptReply, 0},
                             {4, 1, 1, ExchangeFault::Kind::loseWrite, 0}};
    unit->setFaults(faults);

    // Reads and acknowledges until nothing comes for 100 ms. That is shorter than the 250 ms
    // acknowledgement time-out, so a dropped report that made the unit wait for its
    // acknowledgement would end the list early and fail the count of 50.
    auto readAll = [&]
    {
        std::vector<Report> reports;
        for (auto r = read(*unit, 100); !r.empty(); r = read(*unit, 100))
        {
            reports.push_back(r);
            acknowledge(*unit);
        }
        return reports;
    };

    // The third parameter report is lost, the other 50 come.
    EXPECT_TRUE(readAll().empty()); // nothing asked yet
    send(*unit, makeReport({4, 10}));
    const auto parameters = readAll();
    ASSERT_EQ(parameters.size(), 50u);
    // With parameter 2 missing, everything behind it moves up by one place, so index 2 holds
    // parameter 3.
    EXPECT_EQ(parameters[2], sim::UnitReports::parameter(3, content->parameter(3)));
    // Once only: the next listing is whole.
    send(*unit, makeReport({4, 10}));
    EXPECT_EQ(readAll().size(), 51u);

    // The second setup report keeps its header, its payload is nonsense.
    send(*unit, makeReport({4, 11}));
    const auto setups = readAll();
    ASSERT_EQ(setups.size(), 18u);
    // The header is still that of setup value 1, so a receiver can match the report to its query
    // although the value is wrong. Its neighbour, setup 2, is checked to be untouched.
    EXPECT_EQ(setups[1][0], 12);
    EXPECT_EQ(setups[1][1], 1);
    EXPECT_NE(setups[1], sim::UnitReports::setup(1, content->setup(1)));
    EXPECT_EQ(setups[2], sim::UnitReports::setup(2, content->setup(2)));

    // The second identification query is lost on its way; the first and third are answered.
    for (int i = 0; i < 3; ++i)
        send(*unit, makeReport({4, 1}));
    EXPECT_EQ(readAll().size(), 2u);
    EXPECT_EQ(unit->lostWriteCount(), 1);
}

// Both faults concern the acknowledgement, not the report, and both are measured against the same
// 250 ms limit: a lost one exceeds it, one that is 20 ms late does not.
TEST(ExchangeFaults, ALostAcknowledgementEndsThatAnswerAndALateOneOnlyDelaysIt)
{
    auto unit = unitOf(3);
    auto link = unit->linkSettings();
    link.acknowledgementTimeoutMs = 250;
    unit->setLinkSettings(link);
    auto content = sim::UnitContent::create(unit->description());
    content->install(*unit);
    sim::FaultProfile faults;
    // Index 1 loses the acknowledgement of the second report, so exactly two parameter reports
    // arrive. Index 0 delays the one for the first setup report.
    faults.exchangeFaults = {{4, 10, 1, ExchangeFault::Kind::loseAcknowledgement, 0},
                             {4, 11, 0, ExchangeFault::Kind::delayAcknowledgement, 20}};
    unit->setFaults(faults);

    auto readAll = [&]
    {
        std::vector<Report> reports;
        // Waits 1000 ms, longer than the acknowledgement time-out, so an empty read means that the
        // unit has ended the answer and is not merely still waiting.
        for (auto r = read(*unit, 1000); !r.empty(); r = read(*unit, 1000))
        {
            reports.push_back(r);
            acknowledge(*unit);
        }
        return reports;
    };
    send(*unit, makeReport({4, 10}));
    EXPECT_EQ(readAll().size(), 2u);
    EXPECT_EQ(unit->missedAcknowledgementCount(), 1);

    send(*unit, makeReport({4, 11}));
    EXPECT_EQ(readAll().size(), 18u);
    // Still 1 from the first query: the late acknowledgement has added no miss, and all 18 setup
    // reports came.
    EXPECT_EQ(unit->missedAcknowledgementCount(), 1);
}

// Units are separated by semicolons and their settings by commas. The first unit leaves content
// out and gets it by default, and its single pace-us value sets both directions of the link; the
// second switches content and strict input off. A negative pace makes parse() fail.
TEST(EnvironmentUnits, CarryContentToShowAndEdit)
{
    std::vector<sim::UnitSpec> specs;
    std::string error;
    ASSERT_TRUE(sim::UnitList::parse("type=7,serial=ENV00001,pace-us=1000;type=14,serial=ENV00002,content=0,strict=0",
                                     specs, error))
        << error;
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_TRUE(specs[0].content);
    EXPECT_EQ(specs[0].link.toUnitMicros, 1000);
    EXPECT_EQ(specs[0].link.toEditorMicros, 1000);
    EXPECT_FALSE(specs[1].content);
    EXPECT_FALSE(specs[1].link.strictInput);
    EXPECT_FALSE(sim::UnitList::parse("type=3,serial=ENV00003,pace-us=-1", specs, error));
}
