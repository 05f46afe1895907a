// The unit's side of the bulk transfers as a strict partner, driven report by report: transfer
// throttling, zeros after a record's end, acknowledgements owed, read-back of what the banks list,
// and the unit's own speaker-name parts.
#include "units/PresetStore.h"
#include "units/SampleContent.h"
#include "units/SimulatedUnit.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"
#include "units/UnitReports.h"
#include "units/UnitTransfers.h"
#include "units/Wire.h"

#include <gtest/gtest.h>

using sim::makeReport;
using sim::Report;
using sim::SimulatedUnit;
using sim::UnitDescription;

namespace
{
// Gives each test a type 7 unit with banks and transfers installed, and plays the editor step by
// step. Unlike an automatic reader, read never acknowledges: the tests decide when acknowledge is
// called, since that moment is what the strict rules are about.
class StrictTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto description = UnitDescription::forType(7, "STRANS01");
        description.firmware = {4, 13};
        unit = SimulatedUnit::create(description);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use unit
        // without checking it.
        ASSERT_NE(unit, nullptr);
        // The banks come first because the transfers are built on them: a stored user IR has to
        // show up in the bank's listing, and clearing a slot there ends its read-back.
        banks = sim::UnitBanks::create();
        banks->install(*unit);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*unit);
    }

    void send(const Report& report) { unit->receive(report.data(), report.size(), unit->generation()); }
    void acknowledge() { send(makeReport({0x7E})); }

    Report read()
    {
        Report buffer(sim::reportSize, 0);
        // Waits up to a second for a reply. Nothing read and a vanished unit both come back as an
        // empty report, so a test that indexes the result relies on a reply being there.
        const int n = unit->deliver(buffer.data(), buffer.size(), 1000, unit->generation());
        buffer.resize(n > 0 ? (std::size_t) n : 0);
        return buffer;
    }

    // The reports of a record sent to bank and slot: the header reports, the data reports and
    // the end report, as the editor writes them.
    static std::vector<Report> recordReports(const sim::fixtures::Bytes& record, int bank, int slot,
                                             std::size_t headerBytes)
    {
        // Splits a record over three kinds of report. The total length goes most significant byte
        // first into bytes 3 to 6 of the first one, followed by bank and slot in bytes 7 and 8.
        const auto length = record.size();
        std::vector<Report> reports;
        Report first =
            makeReport({sim::wire::transferHeaderMode, 0, sim::wire::userIRCode, int(length >> 24),
                        int((length >> 16) & 0xFF), int((length >> 8) & 0xFF), int(length & 0xFF), bank, slot});
        // Bytes 9 to 63 leave room for 55 bytes of the record. The copy does not check the length,
        // so a record must have at least that many.
        std::copy(record.begin(), record.begin() + 55, first.begin() + 9);
        reports.push_back(first);
        // Further header reports repeat only the first three bytes, which leaves 61 for the
        // record. A header of up to 55 bytes needs none of them.
        for (std::size_t at = 55; at < headerBytes; at += 61)
        {
            Report further = makeReport({sim::wire::transferHeaderMode, 0, sim::wire::userIRCode});
            const auto count = std::min<std::size_t>(61, headerBytes - at);
            std::copy(record.begin() + (long) at, record.begin() + (long) (at + count), further.begin() + 3);
            reports.push_back(further);
        }
        // Data reports carry 60 bytes after the mode byte, so the last three bytes of a report
        // stay zero. With 2,692 data bytes that makes 44 full reports and one with 52 bytes.
        for (std::size_t at = headerBytes; at < length; at += 60)
        {
            Report data = makeReport({sim::wire::transferDataMode});
            const auto count = std::min<std::size_t>(60, length - at);
            std::copy(record.begin() + (long) at, record.begin() + (long) (at + count), data.begin() + 1);
            reports.push_back(data);
        }
        reports.push_back(makeReport({sim::wire::transferEndMode}));
        return reports;
    }

    // A test may put another unit in place of this one; send and read then address the new one,
    // but banks and transfers must be installed on it again.
    std::shared_ptr<SimulatedUnit> unit;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
};

// The answer to a complete header and to each data report.
const Report partAcknowledged = makeReport({4, 0x70});
// The answer to the end report of a record, and also to clearing a slot.
const Report transferComplete = makeReport({4, 13});
} // namespace

TEST_F(StrictTransfer, ARecordPacedByTheAcknowledgementsOfEveryPartIsStored)
{
    const auto record = sim::fixtures::userIRVersion2("Paced", sim::fixtures::testSamples(896, 3));
    const auto reports = recordReports(record, 2, 4, sim::wire::userIRVersion2HeaderBytes);
    for (std::size_t i = 0; i < reports.size(); ++i)
    {
        send(reports[i]);
        // The first of two header reports gets no reply, so a read after it would only run into
        // its time limit.
        if (reports[i][0] == sim::wire::transferHeaderMode && i + 1 < reports.size() &&
            reports[i + 1][0] == sim::wire::transferHeaderMode)
            continue; // the header is acknowledged once it is complete
        // Only the end report, the last one, is answered with the completion.
        EXPECT_EQ(read(), i + 1 == reports.size() ? transferComplete : partAcknowledged) << "report " << i;
        acknowledge();
    }
    // The streamed text is evaluated only when the check fails, so the first element is not
    // touched while the list is empty.
    EXPECT_TRUE(unit->violations().empty()) << unit->violations()[0].describe();
    ASSERT_TRUE(transfers->stored(2, 4).has_value());
    EXPECT_EQ(transfers->stored(2, 4)->record, record);
}

TEST_F(StrictTransfer, ADataOrEndReportBeforeTheAcknowledgementIsAViolationAndDropped)
{
    const auto record = sim::fixtures::userIRVersion2("Hasty", sim::fixtures::testSamples(896, 4));
    const auto reports = recordReports(record, 1, 0, sim::wire::userIRVersion2HeaderBytes);
    sim::ExpectedViolations expected;
    send(reports[0]);
    send(reports[1]);
    // Reading the reply does not free the way for the next part; only the editor's 0x7E does.
    EXPECT_EQ(read(), partAcknowledged);
    // Read, not acknowledged: the next data report is too early.
    send(reports[2]);
    ASSERT_EQ(unit->violations().size(), 1u);
    EXPECT_NE(unit->violations()[0].problem.find("before the editor acknowledged"), std::string::npos)
        << unit->violations()[0].problem;
    EXPECT_EQ(transfers->transferReportCount(), 2) << "the early report is not taken";

    // Acknowledged, the same report is taken; so is everything after it, paced.
    acknowledge();
    // Begins again at report 2, because the unit dropped it the first time and the editor has to
    // send it once more.
    for (std::size_t i = 2; i + 1 < reports.size(); ++i)
    {
        send(reports[i]);
        EXPECT_EQ(read(), partAcknowledged);
        // The acknowledgement is left out after the last data report, so that the end report below
        // comes too early.
        if (i + 2 < reports.size())
            acknowledge();
    }
    // The end report waits as well.
    send(reports.back());
    EXPECT_EQ(unit->violations().size(), 2u);
    acknowledge();
    send(reports.back());
    EXPECT_EQ(read(), transferComplete);
    acknowledge();
    // Still 2: one for the early data report and one for the early end report. Sending both again
    // at the right time added none.
    EXPECT_EQ(unit->violations().size(), 2u);
    ASSERT_TRUE(transfers->stored(1, 0).has_value());
    EXPECT_EQ(transfers->stored(1, 0)->record, record);
}

TEST_F(StrictTransfer, BytesAfterTheRecordsEndMustBeZero)
{
    const auto record = sim::fixtures::userIRVersion2("Tail", sim::fixtures::testSamples(896, 5));
    auto reports = recordReports(record, 1, 1, sim::wire::userIRVersion2HeaderBytes);
    // 2,692 data bytes: the last data report carries 52 of them; byte 60 lies after the end.
    auto& last = reports[reports.size() - 2];
    // The remainder fills bytes 1 to 52, so bytes 53 to 60 belong to the data area but not to the
    // record. This is the last of them.
    last[60] = 0x55;
    sim::ExpectedViolations expected;
    for (std::size_t i = 0; i + 1 < reports.size(); ++i)
    {
        send(reports[i]);
        if (i == 0)
            continue;
        // The last data report is the one that breaks the rule, so no acknowledgement of it is
        // awaited and the end report is not sent.
        if (i + 2 == reports.size())
            break;
        EXPECT_EQ(read(), partAcknowledged) << i;
        acknowledge();
    }
    ASSERT_EQ(expected.violations().size(), 1u);
    EXPECT_EQ(expected.violations()[0].problem, "transfer data report with bytes after the record's end");
}

TEST_F(StrictTransfer, TheFirmwareEndReportFollowsTheLastDataReportWithoutWaiting)
{
    sim::FaultProfile faults;
    // The unit stays down until finishReboot and then comes up in upgrade mode, in which the
    // firmware part is sent.
    faults.rebootDownMs = -1;
    faults.upgradeModeAfterReboot = true;
    unit->setFaults(faults);
    unit->reboot();
    unit->finishReboot();
    ASSERT_TRUE(unit->isInUpgradeMode());

    sim::fixtures::FirmwarePartSpec spec;
    // Matches the type of the fixture's unit.
    spec.targetCode = 7;
    spec.bodySize = 100;
    const auto image = sim::fixtures::firmwarePart(spec);
    // Only the two low length bytes are filled in, which is enough for an image of less than
    // 65,536 bytes. Bank and slot have no use here and stay 0.
    Report header = makeReport({sim::wire::transferHeaderMode, 0, sim::wire::firmwareCode, 0, 0, int(image.size() >> 8),
                                int(image.size() & 0xFF), 0, 0});
    // The first 19 bytes fit into a single header report, so its acknowledgement comes at once and
    // the data starts at offset 19.
    std::copy(image.begin(), image.begin() + 19, header.begin() + 9);
    send(header);
    EXPECT_EQ(read(), partAcknowledged);
    acknowledge();
    for (std::size_t at = 19; at < image.size(); at += 60)
    {
        Report data = makeReport({sim::wire::transferDataMode});
        const auto count = std::min<std::size_t>(60, image.size() - at);
        std::copy(image.begin() + (long) at, image.begin() + (long) (at + count), data.begin() + 1);
        send(data);
        EXPECT_EQ(read(), partAcknowledged);
        // The last acknowledgement is held back, so that the end report goes out while one is
        // still owed. For a user IR that would be a violation.
        if (at + 60 < image.size())
            acknowledge();
    }
    send(makeReport({sim::wire::transferEndMode}));
    // This settles the last data report, not the end report, whose answer is read afterwards.
    acknowledge();
    EXPECT_EQ(read(), makeReport({4, sim::wire::firmwareAccepted}));
    EXPECT_TRUE(unit->violations().empty()) << unit->violations()[0].describe();
    EXPECT_EQ(transfers->firmware().size(), 1u);
}

// A transfer ends with the link it came on, as on the device: cut off while its header or its
// data came, by an unplugged unit or a restart, nothing of it is kept or continued; the next
// record, sent whole, is taken as a transfer of its own, on the same unit plugged in again or on
// another unit that takes over the state (the unit's memory kept across a power cycle).
TEST_F(StrictTransfer, ATransferCutOffByTheLinkIsGoneWhenTheUnitComesBack)
{
    const auto cut = sim::fixtures::userIRVersion2("Cut", sim::fixtures::testSamples(896, 5));
    const auto whole = sim::fixtures::userIRVersion2("Whole", sim::fixtures::testSamples(896, 6));
    const auto cutReports = recordReports(cut, 1, 0, sim::wire::userIRVersion2HeaderBytes);
    const auto wholeReports = recordReports(whole, 1, 1, sim::wire::userIRVersion2HeaderBytes);
    // The cases cut off within the header send only the first report, which must therefore not
    // complete it.
    ASSERT_EQ(cutReports[1][0], sim::wire::transferHeaderMode) << "a header of two reports";

    // Sends a record paced as the editor does; the answers it got.
    const auto sendWhole = [&](const std::vector<Report>& reports)
    {
        for (std::size_t i = 0; i < reports.size(); ++i)
        {
            send(reports[i]);
            // Looking one report ahead needs no bounds check: the last report is an end report, so
            // the first half of the condition is already false there.
            if (reports[i][0] == sim::wire::transferHeaderMode && reports[i + 1][0] == sim::wire::transferHeaderMode)
                continue;
            EXPECT_EQ(read(), i + 1 == reports.size() ? transferComplete : partAcknowledged) << "report " << i;
            acknowledge();
        }
    };
    const struct
    {
        const char* name;
        bool withinData;  // else within the header
        bool anotherUnit; // the state goes over to a new unit object
    } cases[] = {
        {"within the header, plugged in again", false, false},
        {"within the data, plugged in again", true, false},
        {"within the header, another unit", false, true},
        {"within the data, another unit", true, true},
    };
    // Each round stores into a slot of its own, so a record left from an earlier round cannot pass
    // for this one. Slot 0 is where the cut record was headed.
    int slot = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        send(cutReports[0]); // the header's first part
        if (c.withinData)
        {
            send(cutReports[1]);
            EXPECT_EQ(read(), partAcknowledged);
            acknowledge();
            send(cutReports[2]);
            EXPECT_EQ(read(), partAcknowledged); // read, not acknowledged: the link goes
        }
        unit->disconnect();
        if (c.anotherUnit)
        {
            // The new unit has the same description but no state of its own. What was stored
            // before lives on in banks and transfers, which are installed on it again.
            unit = SimulatedUnit::create(unit->description());
            ASSERT_NE(unit, nullptr);
            banks->install(*unit);
            transfers->install(*unit);
        }
        else
            unit->connect();

        if (c.withinData)
        {
            // The rest of the cut record is no transfer any more: refused, nothing stored.
            sim::ExpectedViolations expected;
            // The second data report would be the next in line if the transfer had survived the
            // link.
            send(cutReports[3]);
            EXPECT_EQ(expected.violations().size(), 1u);
        }
        // Counted from here because the refused report above has already left one violation on
        // this unit.
        const auto violationsBefore = unit->violations().size();
        auto reports = wholeReports;
        // Byte 8 of the first header report is the slot. In the header cases this report follows
        // directly on the cut one, so a transfer kept alive would take it for the rest of its
        // header.
        reports[0][8] = static_cast<std::uint8_t>(slot);
        sendWhole(reports);
        EXPECT_EQ(unit->violations().size(), violationsBefore);
        ASSERT_TRUE(transfers->stored(1, slot).has_value());
        EXPECT_EQ(transfers->stored(1, slot)->record, whole);
        EXPECT_FALSE(transfers->stored(1, 0).has_value());
        ++slot;
    }
}

TEST_F(StrictTransfer, AnAcknowledgementWithNothingOwedIsAViolation)
{
    sim::ExpectedViolations expected;
    acknowledge();
    send(makeReport({4, 1}));
    EXPECT_EQ(read()[0], sim::wire::identificationMode);
    acknowledge();
    // The reply was settled by the acknowledgement before this one, so this second one is surplus.
    // Together with the one sent before any request, that makes two violations.
    acknowledge();
    ASSERT_EQ(expected.violations().size(), 2u);
    EXPECT_EQ(expected.violations()[0].problem, "acknowledgement while no report owed one");
    EXPECT_EQ(unit->unexpectedAcknowledgementCount(), 2);
}

TEST_F(StrictTransfer, ReadBackGivesWhatTheBankListsAndRefusesASlotOutsideIt)
{
    // These entries are only listed; no record was ever sent for them. They have to read back all
    // the same.
    banks->setUserIRs(3, {{0, "Listed", "", 0, false}, {5, "Other", "", 0, true}});
    const struct
    {
        int slot;
        const char* name; // null: refused as an empty slot
    } cases[] = {{0, "Listed"}, {5, "Other"}, {1, nullptr}};
    for (const auto& c : cases)
    {
        send(makeReport({4, sim::wire::readBackCommand, 3, c.slot}));
        const auto first = read();
        // A refusal is a report like any other and owes an acknowledgement too.
        acknowledge();
        if (c.name == nullptr)
        {
            EXPECT_EQ(first, makeReport({8, 3, 20, sim::wire::refusedEmptySlot})) << c.slot;
            continue;
        }
        ASSERT_EQ(first[0], sim::wire::transferHeaderMode) << c.slot;
        EXPECT_EQ(first[7], 3);
        EXPECT_EQ(first[8], c.slot);
        // The record starts at byte 9 and the name at byte 11, that is two bytes into the record.
        // The comparison reads up to the first zero byte.
        EXPECT_EQ(std::string((const char*) first.data() + 11), c.name);
        // The transfer is read to its end report, or the rest would be taken for the answer to the
        // next request.
        for (Report next = read(); !next.empty(); next = read())
        {
            acknowledge();
            if (next[0] == sim::wire::transferEndMode)
                break;
        }
    }

    // A slot cleared from the listing no longer reads back, though its record was sent.
    transfers->storeUserIR(3, 7, "Sent", sim::fixtures::testSamples(896, 1));
    EXPECT_EQ(banks->userIRs(3).size(), 3u) << "a stored user IR is listed";
    // Clearing takes the slot before the bank, whereas read-back takes the bank before the slot.
    // Both requests here mean bank 3, slot 7.
    send(makeReport({4, sim::wire::clearSlotCommand, 7, 3}));
    EXPECT_EQ(read(), transferComplete);
    acknowledge();
    send(makeReport({4, sim::wire::readBackCommand, 3, 7}));
    EXPECT_EQ(read(), makeReport({8, 3, 20, sim::wire::refusedEmptySlot}));
    acknowledge();

    sim::ExpectedViolations expected;
    // Slots count from 0, so the number of slots is the first value outside. That is a violation,
    // while an empty slot within the range merely gets a refusal.
    send(makeReport({4, sim::wire::readBackCommand, 3, sim::wire::userIRSlotsPerBank}));
    ASSERT_EQ(expected.violations().size(), 1u);
    EXPECT_NE(expected.violations()[0].problem.find("outside the bank's slots"), std::string::npos);
}

TEST_F(StrictTransfer, AStoredUserIRIsListedWithItsSizeInMemoryUnitsInTheEntrysLastByte)
{
    const struct
    {
        int samples;
        int units;
    } cases[] = {{896, 1}, {1792, 2}, {5376, 6}, {9856, 11}};
    // One memory unit covers 896 samples in these cases: 5,376 samples make 6 units and 9,856 make
    // 11.
    int slot = 0;
    for (const auto& c : cases)
        transfers->storeUserIR(2, slot++, "Length " + std::to_string(c.units),
                               sim::fixtures::testSamples(c.samples, 5));
    const auto listed = banks->userIRs(2);
    ASSERT_EQ(listed.size(), 4u);
    // The records went into slots 0 to 3 in the order of the cases, so the same index fits both
    // lists.
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        EXPECT_EQ(listed[i].trailingByte, cases[i].units) << listed[i].name;
        EXPECT_EQ(sim::UnitBanks::userIRData(listed[i]).back(), cases[i].units) << listed[i].name;
    }
}

TEST(SampleContentTransfers, EveryListedUserIRReadsBackUnderItsName)
{
    auto unit = SimulatedUnit::create(UnitDescription::forType(7, "SAMPLE01"));
    ASSERT_NE(unit, nullptr);
    auto transfers = sim::SampleContent::install(*unit);
    ASSERT_NE(transfers, nullptr);
    auto read = [&]
    {
        Report buffer(sim::reportSize, 0);
        const int n = unit->deliver(buffer.data(), buffer.size(), 1000, unit->generation());
        buffer.resize(n > 0 ? (std::size_t) n : 0);
        const auto acknowledgement = makeReport({0x7E});
        // An acknowledgement goes out only for a report that really came, since a surplus one
        // would spoil the check for violations at the end.
        if (n > 0)
            unit->receive(acknowledgement.data(), acknowledgement.size(), unit->generation());
        return buffer;
    };
    auto send = [&](const Report& r) { unit->receive(r.data(), r.size(), unit->generation()); };

    send(makeReport({4, sim::wire::bankQueryCommand, 1}));
    std::vector<std::string> listed;
    // Byte 2 is the number of the entry, counted from 0. It equals the size of the list only for
    // an entry not yet taken; further reports of the same entry carry a number one lower and are
    // skipped.
    for (Report r = read(); !r.empty() && r != makeReport({4, sim::wire::endOfListing}); r = read())
        if (r[2] == listed.size()) // an entry's first report: the long layout's name from byte 7
            listed.push_back(std::string((const char*) r.data() + 7));
    ASSERT_FALSE(listed.empty());
    // The position in the listing serves as the slot number, so the sample bank has to be filled
    // from slot 0 without gaps.
    for (std::size_t slot = 0; slot < listed.size(); ++slot)
    {
        send(makeReport({4, sim::wire::readBackCommand, 1, (int) slot}));
        const auto first = read();
        ASSERT_EQ(first[0], sim::wire::transferHeaderMode) << slot;
        EXPECT_EQ(std::string((const char*) first.data() + 11), listed[slot]);
        while (read()[0] != sim::wire::transferEndMode)
        {
        }
    }
    EXPECT_TRUE(unit->violations().empty());
}

TEST(UnitSpeakerNames, PartsAreCutAtWholeCharactersAndCarryTheUnitsContinuationBytes)
{
    auto description = UnitDescription::forType(3, "PARTS001");
    description.firmware = {4, 13};
    description.continuationHeader = {0x2A, 0x07};
    // 57 ASCII bytes, then a three-byte character that does not fit into the first part.
    const std::string name = std::string(57, 'n') + "\xE2\x82\xAC" + "end";
    const auto reports = sim::UnitReports::speakerName(description, 1, name);
    // The number of reports does not shrink with the name: two of them hold all of this one, and
    // the third carries no text.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(std::string((const char*) reports[0].data() + 3), std::string(57, 'n'));
    EXPECT_EQ(reports[1][0], 0x2A);
    EXPECT_EQ(reports[1][1], 0x07);
    EXPECT_EQ(reports[1][2], 1);
    EXPECT_EQ(reports[1][3], 1);
    // The literal is split because a hex escape takes in all hex digits that follow, and the e of
    // "end" is one.
    EXPECT_EQ(std::string((const char*) reports[1].data() + 4), "\xE2\x82\xAC"
                                                                "end");
    EXPECT_EQ(reports[2][4], 0);
    // Joined again, the parts give the name exactly, so nothing is lost or repeated at the cut.
    EXPECT_EQ(sim::UnitReports::namePart(name, 0) + sim::UnitReports::namePart(name, 1), name);
}

TEST(UnitSpeakerNames, TheShortFormNamesThePresetWhoseValuesFollow)
{
    auto description = UnitDescription::forType(3, "SHORT001");
    description.firmware = {4, 13};
    auto unit = SimulatedUnit::create(description);
    auto content = sim::UnitContent::create(description);
    // The preset store works on the same content object, which is why the test can read the result
    // from content.
    content->install(*unit);
    sim::PresetStore::create(content)->install(*unit);
    auto send = [&](const Report& r) { unit->receive(r.data(), r.size(), unit->generation()); };

    send(makeReport({4, 15, 'O', 'l', 'd', ' ', 'C', 'a', 'b'}));
    // The short form has its text from byte 2 on and no preset number. The name is therefore held
    // until these values arrive, and their byte 1 says that it belongs to preset 6.
    send(makeReport({2, 6, 0, 1, 2, 3}));
    EXPECT_TRUE(unit->violations().empty()) << unit->violations()[0].describe();
    EXPECT_EQ(content->preset(6).speakerNames[0], "Old Cab");

    // A long form with a name in place stays a long form.
    send(makeReport({4, 15, 6, 1, 'B'}));
    // In the long form, bytes 2 and 3 give the preset and the place of the name, and the text
    // starts at byte 4. The name is there at once, with no values to follow.
    EXPECT_EQ(content->preset(6).speakerNames[1], "B");
}
