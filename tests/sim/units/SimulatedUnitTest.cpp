/*
 * Exercises a simulated unit by handing it raw reports and reading back what it queues, in the
 * same process. Each unit is created from a description that has to validate first; reports then
 * go in through receive and come out through deliver, both tied to the generation of one
 * appearance of the unit. The local helpers play the editor's half, using the current generation
 * and settling the acknowledgements owed. Faults are set as a profile before the reports they are
 * meant to hit, and tests that break the protocol hold an ExpectedViolations object while they do
 * so.
 */
#include "units/SimulatedUnit.h"

#include "support/TestSupport.h"
#include "units/Wire.h"

#include <gtest/gtest.h>

#include <thread>

using sim::makeReport;
using sim::Report;
using sim::SimulatedUnit;
using sim::UnitDescription;

namespace
{
// EXPECT_NE only records the failure, with the reason create wrote into error, and the null
// pointer is still returned. A test that should stop at that point needs its own ASSERT on the
// result.
std::shared_ptr<SimulatedUnit> unitOf(const UnitDescription& description)
{
    std::string error;
    auto unit = SimulatedUnit::create(description, &error);
    EXPECT_NE(unit, nullptr) << error;
    return unit;
}

// Writes one report as the editor would, on the unit's current appearance.
SimulatedUnit::WriteResult send(SimulatedUnit& unit, const Report& report)
{
    // The generation is read anew for each write, so this also reaches a unit that has come back
    // from a reboot. Tests about stale connections save a generation and call receive themselves.
    return unit.receive(report.data(), report.size(), unit.generation());
}

// Reads one report and, as the editor does, acknowledges what it read.
Report readReport(SimulatedUnit& unit, int timeoutMs = 0)
{
    Report buffer(sim::reportSize, 0);
    const int n = unit.deliver(buffer.data(), buffer.size(), timeoutMs, unit.generation());
    // A vanished unit (-1) and nothing read (0) both end up as an empty report. Tests that need to
    // tell them apart call deliver directly.
    buffer.resize(n > 0 ? (size_t) n : 0);
    // The unit's own count decides how many acknowledgements go out: reports left over from
    // readOnly are settled too, and none is sent when none is owed, as a surplus one is a
    // violation. After -1 the loop is skipped, because a unit that is gone takes no writes that
    // could bring the count down.
    if (n >= 0)
        while (unit.unacknowledgedCount() > 0)
            send(unit, makeReport({0x7E}));
    return buffer;
}

// Reads one report and leaves it unacknowledged.
Report readOnly(SimulatedUnit& unit, int timeoutMs = 0)
{
    Report buffer(sim::reportSize, 0);
    const int n = unit.deliver(buffer.data(), buffer.size(), timeoutMs, unit.generation());
    // The debt stays on the unit's count, which lets a test watch it fall by single
    // acknowledgements.
    buffer.resize(n > 0 ? (size_t) n : 0);
    return buffer;
}
} // namespace

TEST(UnitDescriptions, EveryKnownTypeMakesAUnitWithFactoryTexts)
{
    struct Case
    {
        int type;
        // -1 means that no sub-type is given. Only type 9 appears with others: 3 and 4 have
        // product texts of their own, while 5 and -1 share the generic one.
        int subType;
        const char* product;
        // True where the ids and the manufacturer differ from the ones the other types share.
        bool partner;
    };
    const Case cases[] = {
        {1, -1, "Calvora KX300", false},    {2, -1, "Calvora KX500", false}, {3, -1, "Calvora Arvo", false},
        {4, -1, "Calvora Vantor", false},   {6, -1, "Calvora Senn", false},  {7, -1, "Calvora Vantor M", false},
        {9, 3, "Fennor IR", false},         {9, 4, "Morvik Brask", false},   {9, 5, "Generic Embedded", false},
        {9, -1, "Generic Embedded", false}, {14, -1, "Ostrid Dravik", true},
    };
    for (const auto& c : cases)
    {
        const auto d = UnitDescription::forType(c.type, "SN000001", c.subType);
        // validate returns the reason for a refusal, so an empty string means the description is
        // valid.
        EXPECT_EQ(d.validate(), "") << c.type;
        EXPECT_EQ(d.product, c.product);
        EXPECT_EQ(d.subType, c.subType);
        if (c.partner)
        {
            EXPECT_EQ(d.vendorId, 0x2708);
            EXPECT_EQ(d.productId, 4);
            EXPECT_NE(d.manufacturer, sim::wire::unitManufacturer);
        }
        else
        {
            EXPECT_EQ(d.vendorId, sim::wire::unitVendorId);
            EXPECT_EQ(d.productId, sim::wire::unitProductId);
            EXPECT_EQ(d.manufacturer, sim::wire::unitManufacturer);
        }
        EXPECT_NE(SimulatedUnit::create(d), nullptr);
    }
    // The order is part of the comparison, and type 9 is listed once although it has four rows
    // above. The gap at 5 is what the next test uses as an unknown type.
    EXPECT_EQ(UnitDescription::knownTypes(), (std::vector<int>{1, 2, 3, 4, 6, 7, 9, 14}));
}

TEST(UnitDescriptions, InvalidDescriptionsAreRefused)
{
    struct Case
    {
        const char* what;
        // Breaks one thing in an otherwise valid description, so that a refusal can only come from
        // that change.
        std::function<void(UnitDescription&)> spoil;
        // A fragment looked up in the error text, not the whole message.
        const char* reason;
    };
    // Several rows sit just past a limit: a serial of 9 characters against 8, a product text of
    // 127 against 126, firmware 256 where the answer has one byte. Months count from 0, so 12 is
    // one too many, while days count from 1, so 0 is one too few.
    const Case cases[] = {
        {"unknown type", [](UnitDescription& d) { d.type = 5; }, "unknown unit type 5"},
        {"type 0", [](UnitDescription& d) { d.type = 0; }, "unknown unit type 0"},
        {"sub-type on a plain unit", [](UnitDescription& d) { d.subType = 4; }, "sub-type"},
        {"empty serial", [](UnitDescription& d) { d.serialNumber.clear(); }, "serial number is empty"},
        {"control character in serial", [](UnitDescription& d) { d.serialNumber = "AB\nCD"; }, "printable"},
        {"serial too long for the answer", [](UnitDescription& d) { d.serialNumber = "123456789"; }, "at most 8"},
        {"answer serial too long", [](UnitDescription& d) { d.answerSerial = "ABCDEFGHI"; }, "at most 8"},
        {"empty manufacturer", [](UnitDescription& d) { d.manufacturer.clear(); }, "manufacturer text is empty"},
        {"empty product", [](UnitDescription& d) { d.product.clear(); }, "product text is empty"},
        {"overlong product", [](UnitDescription& d) { d.product = std::string(127, 'x'); }, "longer than 126"},
        {"vendor id 0", [](UnitDescription& d) { d.vendorId = 0; }, "must not be 0"},
        {"product id 0", [](UnitDescription& d) { d.productId = 0; }, "must not be 0"},
        {"firmware out of range",
         [](UnitDescription& d) {
             d.firmware = {256, 0};
         },
         "firmware"},
        {"negative boot loader",
         [](UnitDescription& d) {
             d.bootLoader = {1, -1};
         },
         "boot-loader"},
        {"answer code out of range", [](UnitDescription& d) { d.answerCode = 300; }, "answer code"},
        {"month out of range", [](UnitDescription& d) { d.buildDate.month = 12; }, "build date"},
        {"day 0", [](UnitDescription& d) { d.buildDate.day = 0; }, "build date"},
    };
    for (const auto& c : cases)
    {
        // A fresh description for each row keeps the damage from adding up. Type 3 takes no
        // sub-type, which the sub-type row relies on.
        auto d = UnitDescription::forType(3, "SN000001");
        c.spoil(d);
        std::string error;
        EXPECT_EQ(SimulatedUnit::create(d, &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(UnitDescriptions, LongUsbSerialNeedsItsOwnAnswerSerial)
{
    // This serial has 17 characters, but the identification answer has room for 8. The description
    // becomes valid only with a separate answer serial, which effectiveAnswerSerial then returns
    // in its place.
    auto d = UnitDescription::forType(14, "21-0119-1234-5678");
    EXPECT_NE(d.validate(), "");
    d.answerSerial = "10BC614E";
    EXPECT_EQ(d.validate(), "");
    EXPECT_EQ(d.effectiveAnswerSerial(), "10BC614E");
}

TEST(Identification, AnswerLayoutForEveryType)
{
    struct Case
    {
        int type;
        int subType;
        // Type 9 sends its sub-type least significant byte first, so 0x01020304 becomes 4, 3, 2, 1
        // and -1 becomes four times 0xFF. The other types send zeros for their -1.
        std::uint8_t subTypeBytes[4];
    };
    const Case cases[] = {
        {1, -1, {0, 0, 0, 0}},         {2, -1, {0, 0, 0, 0}},
        {3, -1, {0, 0, 0, 0}},         {4, -1, {0, 0, 0, 0}},
        {6, -1, {0, 0, 0, 0}},         {7, -1, {0, 0, 0, 0}},
        {9, 3, {3, 0, 0, 0}},          {9, 4, {4, 0, 0, 0}},
        {9, 5, {5, 0, 0, 0}},          {9, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {9, 0x01020304, {4, 3, 2, 1}}, {14, -1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // Six characters leave two of the eight serial bytes unused, which makes the zero padding
        // visible.
        auto d = UnitDescription::forType(c.type, "AB12CD", c.subType);
        d.firmware = {4, 11};
        d.bootLoader = {2, 7};
        d.answerCode = 2;
        d.buildDate = {123, 0, 31, 23, 59, 58};
        auto unit = unitOf(d);
        ASSERT_NE(unit, nullptr);

        ASSERT_EQ(send(*unit, makeReport({4, 1})), SimulatedUnit::WriteResult::accepted);
        const auto answer = readReport(*unit);

        // Byte 0 is the mode and byte 1 the answer code, followed by boot loader (2 and 3),
        // firmware (4 and 5) and type (6). The serial fills bytes 7 to 14, the sub-type 15 to 18
        // and the build date 19 to 24.
        Report expected = makeReport({11,
                                      2,
                                      2,
                                      7,
                                      4,
                                      11,
                                      c.type,
                                      'A',
                                      'B',
                                      '1',
                                      '2',
                                      'C',
                                      'D',
                                      0,
                                      0,
                                      c.subTypeBytes[0],
                                      c.subTypeBytes[1],
                                      c.subTypeBytes[2],
                                      c.subTypeBytes[3],
                                      123,
                                      0,
                                      31,
                                      23,
                                      59,
                                      58});
        EXPECT_EQ(answer, expected) << "type " << c.type << " sub-type " << c.subType;
        // The static function has to agree with what the unit really sends, because the fault
        // tests use it as their reference.
        EXPECT_EQ(SimulatedUnit::identificationAnswer(d), expected);
    }
}

TEST(Protocol, OpenProbeAndAcknowledgementsAreBookedNotAnswered)
{
    auto unit = unitOf(UnitDescription::forType(7, "VM000001"));
    ASSERT_NE(unit, nullptr);
    // Without pacing the unit sends on whether or not its reports were acknowledged.
    sim::LinkSettings unpaced;
    unpaced.acknowledgementPacing = false;
    unit->setLinkSettings(unpaced);

    // A full report of zeros is the open probe. It has a counter of its own and queues no reply.
    EXPECT_EQ(send(*unit, Report(64, 0)), SimulatedUnit::WriteResult::accepted);
    EXPECT_EQ(unit->probeCount(), 1);
    EXPECT_EQ(unit->pendingReplyCount(), 0);

    // An acknowledgement with nothing delivered is booked as unexpected, and is a violation.
    {
        sim::ExpectedViolations expected;
        send(*unit, makeReport({0x7E}));
        ASSERT_EQ(expected.violations().size(), 1u);
        EXPECT_EQ(expected.violations()[0].problem, "acknowledgement while no report owed one");
    }
    // An unexpected acknowledgement is counted twice, in the total and in the counter of
    // unexpected ones.
    EXPECT_EQ(unit->acknowledgementCount(), 1);
    EXPECT_EQ(unit->unexpectedAcknowledgementCount(), 1);

    send(*unit, makeReport({4, 1}));
    send(*unit, makeReport({4, 1}));
    // Both replies are read without an acknowledgement in between, which works here because pacing
    // is off. The debt grows to 2, and each 0x7E then takes exactly one off.
    readOnly(*unit);
    readOnly(*unit);
    EXPECT_EQ(unit->unacknowledgedCount(), 2);
    send(*unit, makeReport({0x7E}));
    EXPECT_EQ(unit->unacknowledgedCount(), 1);
    send(*unit, makeReport({0x7E}));
    EXPECT_EQ(unit->unacknowledgedCount(), 0);
    EXPECT_EQ(unit->acknowledgementCount(), 3);
    EXPECT_EQ(unit->unexpectedAcknowledgementCount(), 1);

    // Six reports came in: one probe, three acknowledgements and two requests. receivedMessages
    // leaves out the first two kinds and keeps the requests in order.
    EXPECT_EQ(unit->received().size(), 6u);
    EXPECT_EQ(unit->receivedMessages(), (std::vector<Report>{makeReport({4, 1}), makeReport({4, 1})}));
    EXPECT_TRUE(unit->unhandled().empty());
}

TEST(Protocol, ReportsWithoutHandlerAreRecordedAndUnanswered)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::ExpectedViolations expected;
    // A mode the unit knows with a command that has no handler is merely noted as unhandled; it is
    // not a violation.
    send(*unit, makeReport({4, 10}));
    send(*unit, makeReport({1, 17, 5}));
    send(*unit, makeReport({0, 1})); // mode 0 but not the all-zero probe
    EXPECT_EQ(unit->unhandled(),
              (std::vector<Report>{makeReport({4, 10}), makeReport({1, 17, 5}), makeReport({0, 1})}));
    EXPECT_EQ(unit->pendingReplyCount(), 0);
    EXPECT_EQ(unit->probeCount(), 0);
    // Only the last one breaks the protocol.
    ASSERT_EQ(expected.violations().size(), 1u);
    EXPECT_EQ(expected.violations()[0].problem, "unknown mode 0");
    EXPECT_EQ(expected.violations()[0].report, makeReport({0, 1}));
}

TEST(Protocol, HandlerTableGrowsByModeAndCommand)
{
    auto unit = unitOf(UnitDescription::forType(4, "VA000001"));
    // One request may queue several replies. They are read one at a time, in the order in which
    // the handler queued them.
    unit->setHandler(4, 10,
                     [](SimulatedUnit& u, const Report&)
                     {
                         u.reply(makeReport({1, 0, 42}));
                         u.reply(makeReport({1, 1, 43}));
                     });
    // The handler gets the whole request, so one entry can serve every command of the mode: {12,
    // 7} is answered with the 7 echoed in byte 1.
    unit->setHandler(12, SimulatedUnit::anyCommand,
                     [](SimulatedUnit& u, const Report& request) {
                         u.reply(makeReport({12, request[1], 99}));
                     });

    send(*unit, makeReport({4, 10}));
    EXPECT_EQ(readReport(*unit), makeReport({1, 0, 42}));
    EXPECT_EQ(readReport(*unit), makeReport({1, 1, 43}));
    send(*unit, makeReport({12, 7}));
    EXPECT_EQ(readReport(*unit), makeReport({12, 7, 99}));

    // A specific entry wins over the mode-wide one; removing it brings the mode-wide one back.
    unit->setHandler(12, 3, [](SimulatedUnit& u, const Report&) { u.reply(makeReport({12, 3, 1})); });
    send(*unit, makeReport({12, 3}));
    EXPECT_EQ(readReport(*unit), makeReport({12, 3, 1}));
    // A null handler removes the entry for command 3. The answer's last value tells which entry
    // served the request: 1 for the specific one, 99 for the mode-wide one.
    unit->setHandler(12, 3, nullptr);
    send(*unit, makeReport({12, 3}));
    EXPECT_EQ(readReport(*unit), makeReport({12, 3, 99}));

    // The built-in identification can be replaced, e.g. by an answer of an unknown type.
    unit->setHandler(4, 1, [](SimulatedUnit& u, const Report&) { u.reply(makeReport({11, 2, 1, 0, 4, 4, 0})); });
    // Byte 6 of the answer is the type, here 0. No unit can be created with that type, so a
    // handler is the way to make one claim it.
    send(*unit, makeReport({4, 1}));
    EXPECT_EQ(readReport(*unit), makeReport({11, 2, 1, 0, 4, 4, 0}));
}

TEST(Protocol, ReportsAreTakenAsFullReports)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::ExpectedViolations expected;
    // As a full report these bytes would ask for identification, so the empty reply queue at the
    // end shows that the refusal comes before any answer.
    const std::uint8_t shortWrite[] = {4, 1};
    unit->receive(shortWrite, sizeof(shortWrite), unit->generation());
    std::vector<std::uint8_t> longWrite(80, 7);
    unit->receive(longWrite.data(), longWrite.size(), unit->generation());

    // The records hold full reports, the short write filled up with zeros and the long one cut at
    // 64 bytes. receivedSizes keeps the lengths as written.
    const auto received = unit->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], makeReport({4, 1}));
    EXPECT_EQ(received[1], Report(64, 7));
    EXPECT_EQ(unit->receivedSizes(), (std::vector<size_t>{2, 80}));
    // Neither is a full report: both are refused, and neither is answered.
    EXPECT_EQ(expected.violations().size(), 2u);
    EXPECT_EQ(unit->pendingReplyCount(), 0);
}

TEST(Faults, RepliesDroppedGarbledCutOrHeldBack)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::FaultProfile faults;
    // Replies are numbered from 0 in the order they are queued, and a dropped one uses up its
    // number. The five requests below therefore meet drop, garble, two cuts and the delay in turn.
    faults.dropReplies = {0};
    faults.garbleReplies = {1};
    // Each pair is a reply number and the bytes kept: reply 2 keeps three, reply 3 none.
    faults.truncateReplies = {{2, 3}, {3, 0}};
    faults.delayRepliesMs = {{4, 60000}};
    unit->setFaults(faults);
    const auto answer = SimulatedUnit::identificationAnswer(unit->description());

    for (int i = 0; i < 5; ++i)
        send(*unit, makeReport({4, 1}));
    EXPECT_EQ(unit->droppedReplyCount(), 1);

    const auto garbled = readReport(*unit);
    ASSERT_EQ(garbled.size(), 64u);
    // Garbling has to change each byte, so a single one that still matches the proper answer fails
    // the test.
    for (size_t i = 0; i < garbled.size(); ++i)
        EXPECT_NE(garbled[i], answer[i]) << "byte " << i;

    EXPECT_EQ(readReport(*unit), Report(answer.begin(), answer.begin() + 3));
    EXPECT_EQ(readReport(*unit), Report());     // an empty report reads as nothing
    EXPECT_EQ(readReport(*unit, 10), Report()); // held back for a minute
    // The delayed reply still counts as pending after the read gave up on it, so it is late but
    // not lost.
    EXPECT_EQ(unit->pendingReplyCount(), 1);
}

TEST(Faults, HeldBackReplyArrivesWithinALongerWait)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::FaultProfile faults;
    faults.delayRepliesMs = {{0, 50}};
    unit->setFaults(faults);
    send(*unit, makeReport({4, 1}));
    // The limit of ten seconds is far above the delay of 50 ms, so a slow machine does not fail
    // the test.
    EXPECT_EQ(readReport(*unit, 10000), SimulatedUnit::identificationAnswer(unit->description()));
}

TEST(Faults, BusyUnitTakesNoReport)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::FaultProfile faults;
    faults.busy = true;
    unit->setFaults(faults);
    // A busy unit refuses the write before recording it. Opening is governed by refuseOpen alone,
    // which is why acceptsOpen still holds until that is set.
    EXPECT_EQ(send(*unit, Report(64, 0)), SimulatedUnit::WriteResult::busy);
    EXPECT_TRUE(unit->received().empty());
    EXPECT_TRUE(unit->acceptsOpen());
    faults.refuseOpen = true;
    unit->setFaults(faults);
    EXPECT_FALSE(unit->acceptsOpen());
}

TEST(Faults, DisconnectAfterTheNthReport)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::FaultProfile faults;
    faults.disconnectAfterReceived = 2;
    unit->setFaults(faults);
    const auto generation = unit->generation();
    // The probe counts towards the limit of 2. The report that reaches the limit is still accepted
    // and recorded; the unit is gone only for the one after it.
    EXPECT_EQ(unit->receive(Report(64, 0).data(), 64, generation), SimulatedUnit::WriteResult::accepted);
    EXPECT_EQ(unit->receive(makeReport({4, 1}).data(), 64, generation), SimulatedUnit::WriteResult::accepted);
    EXPECT_FALSE(unit->isPresent());
    EXPECT_EQ(unit->receive(makeReport({4, 1}).data(), 64, generation), SimulatedUnit::WriteResult::gone);
    std::uint8_t buffer[64];
    EXPECT_EQ(unit->deliver(buffer, sizeof(buffer), 0, generation), -1);
    EXPECT_EQ(unit->received().size(), 2u);
}

TEST(Faults, RebootCommandMakesTheUnitVanishAndComeBackWithNewVersions)
{
    auto unit = unitOf(UnitDescription::forType(7, "VM000001"));
    sim::FaultProfile faults;
    // A negative time keeps the unit down until finishReboot is called, so the checks in between
    // do not depend on timing.
    faults.rebootDownMs = -1;
    faults.firmwareAfterReboot = sim::Version{4, 15};
    faults.bootLoaderAfterReboot = sim::Version{2, 0};
    unit->setFaults(faults);
    const auto before = unit->generation();

    EXPECT_EQ(send(*unit, makeReport({4, 3})), SimulatedUnit::WriteResult::accepted);
    EXPECT_FALSE(unit->isPresent());
    EXPECT_TRUE(unit->isRebooting());
    EXPECT_EQ(unit->rebootCount(), 1);
    EXPECT_EQ(unit->receive(makeReport({4, 1}).data(), 64, before), SimulatedUnit::WriteResult::gone);

    unit->finishReboot();
    EXPECT_TRUE(unit->isPresent());
    // The new generation is what tells an old connection from a new one, even though it is the
    // same object with the same serial number.
    EXPECT_NE(unit->generation(), before);
    // Connections of the earlier appearance stay dead.
    EXPECT_EQ(unit->receive(makeReport({4, 1}).data(), 64, before), SimulatedUnit::WriteResult::gone);

    send(*unit, makeReport({4, 1}));
    const auto answer = readReport(*unit);
    ASSERT_EQ(answer.size(), 64u);
    // Bytes 2 and 3 now carry boot loader 2.0, and bytes 4 and 5 firmware 4.15, both taken from
    // the fault profile.
    EXPECT_EQ(answer[2], 2);
    EXPECT_EQ(answer[3], 0);
    EXPECT_EQ(answer[4], 4);
    EXPECT_EQ(answer[5], 15);
    EXPECT_EQ(unit->serialNumber(), "VM000001");
}

TEST(Faults, TimedRebootEndsByItself)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    sim::FaultProfile faults;
    // With a time of 0 or more, no call to finishReboot is needed.
    faults.rebootDownMs = 0;
    unit->setFaults(faults);
    unit->reboot();
    EXPECT_TRUE(unit->isPresent()); // its time is already up
    EXPECT_EQ(unit->rebootCount(), 1);
}

TEST(Faults, ReaderWaitingWhenTheUnitVanishesIsWokenWithAFailure)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    const auto generation = unit->generation();
    // Starts at a value other than -1, so that the check after the join proves that deliver
    // returned the failure.
    int result = 0;
    std::thread reader(
        [&]
        {
            std::uint8_t buffer[64];
            result = unit->deliver(buffer, sizeof(buffer), -1, generation);
        });
    // Disconnecting before the reader waits would only test a read on a unit already gone. This is
    // an EXPECT because leaving the test here would destroy a thread that is still joinable, which
    // ends the program.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return unit->waitingReaders() == 1; }));
    unit->disconnect();
    reader.join();
    EXPECT_EQ(result, -1);
}

TEST(Records, ClearRecordsStartsTheBookkeepingAfresh)
{
    auto unit = unitOf(UnitDescription::forType(3, "AR000001"));
    send(*unit, Report(64, 0));
    send(*unit, makeReport({4, 1}));
    readReport(*unit);
    // A probe, a request and a delivered reply come first, so that the counters and lists checked
    // below have something to lose.
    unit->clearRecords();
    EXPECT_TRUE(unit->received().empty());
    EXPECT_TRUE(unit->delivered().empty());
    EXPECT_EQ(unit->probeCount(), 0);
    EXPECT_EQ(unit->unacknowledgedCount(), 0);
}
