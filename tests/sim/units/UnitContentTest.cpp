// The simulated unit's content: its stored values and presets, the answers of its queries
// and the reports it streams of its own accord.
#include "units/UnitContent.h"
#include "units/ReportFlood.h"
#include "units/SimulatedUnit.h"
#include "units/UnitReports.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sim::makeReport;
using sim::Report;
using sim::SimulatedUnit;
using sim::UnitContent;
using sim::UnitDescription;
using sim::UnitReports;

namespace
{
// Leaves the type's defaults in place except for the firmware, on which the layout and the number
// of reports in an answer depend.
UnitDescription unitWith(int type, int major, int minor, int subType = -1)
{
    auto d = UnitDescription::forType(type, "CONTENT1", subType);
    d.firmware = {major, minor};
    return d;
}

// Everything the unit has queued for the editor, in order.
std::vector<Report> drain(SimulatedUnit& unit)
{
    // Collects until deliver() has nothing more, acknowledging each report on the way. Without the
    // acknowledgements a paced unit would stop after its first report and the list would hold one
    // entry.
    std::vector<Report> reports;
    for (;;)
    {
        Report buffer(sim::reportSize, 0);
        // The time-out is 0, so this takes what is due now and does not wait for later reports.
        const int n = unit.deliver(buffer.data(), buffer.size(), 0, unit.generation());
        if (n <= 0)
            return reports;
        buffer.resize((size_t) n);
        reports.push_back(buffer);
        // Acknowledged as the editor does, so the unit sends its next report.
        while (unit.unacknowledgedCount() > 0)
        {
            // Sent in a loop and not once, because a speaker name can need two acknowledgements
            // before the unit moves on.
            const auto acknowledgement = makeReport({0x7E});
            unit.receive(acknowledgement.data(), acknowledgement.size(), unit.generation());
        }
    }
}

// Returns the complete answer to one request. Reports that were already queued would come first in
// the list, so a test that counts reports starts from an empty queue.
std::vector<Report> ask(SimulatedUnit& unit, const Report& request)
{
    unit.receive(request.data(), request.size(), unit.generation());
    return drain(unit);
}

// Reads at most length bytes and stops earlier at a zero byte or at the end of the report, so an
// unused text field gives an empty string.
std::string textAt(const Report& report, size_t offset, size_t length)
{
    std::string text;
    for (size_t i = offset; i < offset + length && i < report.size() && report[i] != 0; ++i)
        text += (char) report[i];
    return text;
}
} // namespace

// The 51 parameters are common to the types listed; the setup values are not. Type 9 also depends
// on its sub-type, with 11 for sub-type 3 and 9 for sub-type 4 or none given. The star sits at
// 128, except on type 14, where it is 3.
TEST(UnitContent, HoldsAsManyValuesAsTheUnitTypeHas)
{
    struct Case
    {
        int type, subType, setups, star;
    };
    for (const auto& c : {Case{3, -1, 18, 128}, Case{4, -1, 18, 128}, Case{7, -1, 12, 128}, Case{14, -1, 6, 3},
                          Case{9, 3, 11, 128}, Case{9, 4, 9, 128}, Case{9, -1, 9, 128}, Case{1, -1, 0, 128}})
    {
        auto content = UnitContent::create(unitWith(c.type, 4, 13, c.subType));
        EXPECT_EQ(content->parameterCount(), 51) << c.type;
        EXPECT_EQ(content->setupCount(), c.setups) << c.type;
        EXPECT_EQ(content->starPosition(), c.star) << c.type;
        EXPECT_EQ((int) content->setupAnswers().size(), c.setups);
    }
}

// Values are changed after install() and still show up in the answers, so the unit answers from
// the live content and not from a copy made at installation.
TEST(UnitContent, AnswersParameterAndSetupQueriesWithOneReportPerValue)
{
    auto unit = SimulatedUnit::create(unitWith(7, 4, 13));
    auto content = UnitContent::create(unit->description());
    content->install(*unit);
    content->setParameter(50, 0x1FF); // kept as a byte
    content->setSetup(11, 7);
    content->setParameter(51, 1); // no such parameter: ignored

    const auto parameters = ask(*unit, makeReport({4, 10}));
    ASSERT_EQ(parameters.size(), 51u);
    EXPECT_EQ(parameters[0], makeReport({1, 0, content->parameter(0)}));
    // 0x1FF does not fit in a byte; its low eight bits, 0xFF, are what is stored and sent.
    EXPECT_EQ(parameters[50], makeReport({1, 50, 0xFF}));
    const auto setups = ask(*unit, makeReport({4, 11}));
    ASSERT_EQ(setups.size(), 12u);
    EXPECT_EQ(setups[11], makeReport({12, 11, 7}));
    EXPECT_TRUE(unit->unhandled().empty());
}

// Firmware 4.13 lists the star after the stored presets, while 3.20 and 3.0 leave it out. For type
// 3 that means 129 reports ending at position 128, or 128 reports ending at 127.
TEST(UnitContent, ListsTheStoredPresetsThenTheStarPreset)
{
    struct Case
    {
        int type, major, minor;
        size_t reports;
        int lastPosition;
    };
    for (const auto& c :
         {Case{3, 4, 13, 129, 128}, Case{3, 3, 20, 128, 127}, Case{14, 4, 13, 4, 3}, Case{14, 3, 0, 3, 2}})
    {
        auto unit = SimulatedUnit::create(unitWith(c.type, c.major, c.minor));
        auto content = UnitContent::create(unit->description());
        content->install(*unit);
        sim::StoredPreset star;
        star.kindByte = 2;
        star.name = std::string(40, 'S'); // cut to the 32 bytes of the field
        ASSERT_TRUE(content->setPreset(content->starPosition(), star));
        // The star is the highest position there is; one beyond it is refused and nothing is
        // stored.
        EXPECT_FALSE(content->setPreset(content->starPosition() + 1, star));

        // The request carries the number of presets including the star, for example 129 or 4, and
        // is the same for the firmware that does not list the star.
        const auto names = ask(*unit, makeReport({4, 9, content->starPosition() + 1}));
        ASSERT_EQ(names.size(), c.reports) << c.type << " " << c.major;
        EXPECT_EQ(names.front(), UnitReports::presetName(0, 0, "USER"));
        EXPECT_EQ(names.back()[1], c.lastPosition);
        // Byte 2 is the kind and the name starts at byte 3. Its expected value of 2 holds for the
        // star only, so on 3.x this line relies on what the last stored preset contains.
        EXPECT_EQ(names.back()[2], 2);
        EXPECT_EQ(textAt(names.back(), 3, 64), std::string(32, 'S'));
    }
}

// An answer is the preset name, then the speaker names in parts, then the parameters. Type 3 on
// 4.13 sends 1 + 2 x 4 + 1 = 10 reports, type 14 sends 1 + 2 x 2 + 1 = 6, and firmware 3.20 sends
// one speaker in one part, 3 in all.
TEST(UnitContent, AnswersAPresetWithItsSpeakerNamesInTheFirmwaresParts)
{
    struct Case
    {
        int type, major, minor;
        size_t speakerReports; // per speaker
        size_t speakers;
    };
    // At 120 bytes the name fills two parts of 58 and leaves 4 for a third, so the cut points can
    // be recognised by their letters.
    const std::string name = std::string(58, 'a') + std::string(58, 'b') + "tail";
    for (const auto& c : {Case{3, 4, 13, 4, 2}, Case{14, 4, 13, 2, 2}, Case{3, 4, 12, 1, 2}, Case{3, 3, 20, 1, 1}})
    {
        auto unit = SimulatedUnit::create(unitWith(c.type, c.major, c.minor));
        auto content = UnitContent::create(unit->description());
        content->install(*unit);
        sim::StoredPreset stored;
        stored.kindByte = 1;
        stored.name = "LEAD";
        stored.speakerNames = {name, "Second"};
        stored.parameters = std::vector<int>(51, 9);
        ASSERT_TRUE(content->setPreset(1, stored));

        const auto answer = ask(*unit, makeReport({4, 107, 1}));
        ASSERT_EQ(answer.size(), 1 + c.speakers * c.speakerReports + 1) << c.type << " " << c.major;
        EXPECT_EQ(answer.front(), UnitReports::presetName(1, 1, "LEAD"));
        const auto& first = answer[1];
        EXPECT_EQ(first[0], 4);
        EXPECT_EQ(first[1], 15);
        // Firmware 4.x puts the speaker number in byte 2, which moves the text to byte 3; on 3.x
        // the text starts at byte 2.
        EXPECT_EQ(textAt(first, c.major > 3 ? 3 : 2, 58), std::string(58, 'a'));
        if (c.speakerReports > 1)
        {
            EXPECT_EQ(answer[2][1], 49);
            EXPECT_EQ(textAt(answer[2], 4, 58), std::string(58, 'b'));
        }
        if (c.speakerReports > 2)
        {
            EXPECT_EQ(textAt(answer[3], 4, 58), "tail");
            // The fourth part is sent even though the name has ended, so the number of parts does
            // not depend on the length of the name.
            EXPECT_EQ(textAt(answer[4], 4, 58), "");
        }
        EXPECT_EQ(answer.back()[0], 2);
        EXPECT_EQ(answer.back()[2], 9);
        // The 51 parameters occupy bytes 2 to 52, so byte 52 is the last value and byte 53 is
        // already padding.
        EXPECT_EQ(answer.back()[52], 9);
        EXPECT_EQ(answer.back()[53], 0);
    }
}

// Type 14 has stored presets 0 to 2 and the star at 3. Position 4 is refused by the input check
// and recorded, while position 3 gets the full answer of six reports.
TEST(UnitContent, IgnoresAPresetPositionItDoesNotHave)
{
    auto unit = SimulatedUnit::create(unitWith(14, 4, 13));
    auto content = UnitContent::create(unit->description());
    content->install(*unit);
    sim::ExpectedViolations expected;
    EXPECT_TRUE(ask(*unit, makeReport({4, 107, 4})).empty());
    ASSERT_EQ(expected.violations().size(), 1u);
    EXPECT_EQ(expected.violations()[0].problem, "preset position 4 is outside the unit's presets (0 to 2, star 3)");
    EXPECT_EQ(ask(*unit, makeReport({4, 107, 3})).size(), 1u + 2 * 2 + 1);
}

TEST(UnitContent, AnswersSpeakerPathsWithThreeContinuations)
{
    auto unit = SimulatedUnit::create(unitWith(3, 4, 13));
    auto content = UnitContent::create(unit->description());
    content->install(*unit);
    // The path is 3 + 60 = 63 bytes long: the first report takes 58 of them, "C:/" and 55 letters,
    // and the first continuation the remaining 5.
    content->setSpeakerPath(1, "C:/" + std::string(60, 'p'));
    const auto second = ask(*unit, makeReport({4, 52}));
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0][1], 15);
    EXPECT_EQ(second[0][2], 1);
    EXPECT_EQ(textAt(second[0], 3, 58), "C:/" + std::string(55, 'p'));
    EXPECT_EQ(textAt(second[1], 4, 58), std::string(5, 'p'));
    EXPECT_EQ(second[3][1], 49);
    // Query 51 also gets four reports, although the test has set no path for it.
    EXPECT_EQ(ask(*unit, makeReport({4, 51})).size(), 4u);
}

// The extra report goes between neighbours and not after the last one: 18 setup reports have 17
// gaps, which makes 35, and the answer still ends with a setup report.
TEST(UnitContent, SlipsInterleavedReportsBetweenTheReportsOfAnAnswer)
{
    auto unit = SimulatedUnit::create(unitWith(3, 4, 13));
    auto content = UnitContent::create(unit->description());
    content->install(*unit);
    const auto meter = UnitReports::information(unit->description(), 1, 2, 0, 0);
    content->setInterleavedReports({meter});
    const auto answer = ask(*unit, makeReport({4, 11}));
    ASSERT_EQ(answer.size(), 18u * 2 - 1);
    EXPECT_EQ(answer[1], meter);
    EXPECT_EQ(answer.back()[0], 12);
}

// Firmware 4.9 and 4.10 lie on either side of the layout change, which also shows that the minor
// number is compared as a number: 9 comes before 10. The older layout has zero bytes between the
// values, the newer one packs them together.
TEST(UnitReports, InformationFollowsTheFirmwaresLayout)
{
    EXPECT_EQ(UnitReports::information(unitWith(3, 4, 9), 10, 20, 0x0B, 3),
              makeReport({5, 10, 0, 20, 0, 0, 0, 0x0B, 3}));
    EXPECT_EQ(UnitReports::information(unitWith(3, 4, 10), 10, 20, 0x0B, 3), makeReport({5, 10, 20, 0x0B, 3}));
    EXPECT_EQ(UnitReports::status(2, 12, 3), makeReport({8, 2, 12, 3}));
    EXPECT_EQ(UnitReports::error(4, 5), makeReport({9, 3, 4, 5}));
    EXPECT_EQ(UnitReports::ping(), makeReport({4, 2}));
    EXPECT_EQ(UnitReports::speakerNameContinuations(unitWith(3, 4, 12)), 0);
    EXPECT_EQ(UnitReports::speakerNameContinuations(unitWith(3, 4, 13)), 3);
    EXPECT_EQ(UnitReports::speakerNameContinuations(unitWith(14, 4, 13)), 1);
}

// Covers the flood's three duties: a limit on waiting reports while nobody reads, a steady
// alternation for a reader, and silence once the object is gone. The inner block ends the flood's
// life before the last checks.
TEST(ReportFlood, StreamsMetersAndStatusWithoutPilingThemUp)
{
    auto unit = SimulatedUnit::create(unitWith(3, 4, 13));
    std::vector<Report> read;
    {
        sim::ReportFlood flood(unit);
        // Nobody reads: the unit keeps only a few reports waiting.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return unit->pendingReplyCount() == sim::ReportFlood::maxWaiting; }));
        EXPECT_LE(unit->pendingReplyCount(), sim::ReportFlood::maxWaiting);
        // A reader gets the stream, meters and status in turn.
        while (read.size() < 20)
        {
            Report buffer(sim::reportSize, 0);
            // A failed read leaves the loop, so a stalled stream ends after 5000 ms and is caught
            // by the size check below instead of hanging the test.
            if (unit->deliver(buffer.data(), buffer.size(), 5000, unit->generation()) > 0)
                read.push_back(buffer);
            else
                break;
            const auto acknowledgement = makeReport({0x7E});
            unit->receive(acknowledgement.data(), acknowledgement.size(), unit->generation());
        }
        EXPECT_GE(flood.sentCount(), 20);
    }
    ASSERT_EQ(read.size(), 20u);
    const auto streamed = sim::ReportFlood::meterAndStatus(*unit);
    // The stream begins with the first of the two reports, so even places hold that one and odd
    // places the other.
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], streamed[i % 2]) << i;

    // Stopped with the object: nothing more comes.
    drain(*unit);
    // Counted after drain(), which itself delivers the reports left waiting. Taken before it, the
    // number would rise without the flood having sent anything.
    const auto sentBefore = unit->delivered().size();
    testsupport::pumpFor(20);
    EXPECT_EQ(unit->pendingReplyCount(), 0);
    EXPECT_EQ(unit->delivered().size(), sentBefore);
}
