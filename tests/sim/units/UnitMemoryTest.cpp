// The simulated unit's bank memory and preset store, driven report by report.
#include "units/PresetStore.h"
#include "units/SimulatedUnit.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"

#include <gtest/gtest.h>

using sim::makeReport;
using sim::Report;
using sim::SimulatedUnit;
using sim::UnitDescription;

namespace
{
// Each test gets a fresh unit with three parts installed on it: the content, the preset store and
// the banks. Tests send reports as the editor would and then look at both sides, the reports the
// unit sends back and the state kept in the parts.
class UnitMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto description = UnitDescription::forType(3, "MEMSIM1");
        description.firmware = {4, 13}; // knows the speaker-name continuations
        unit = SimulatedUnit::create(description);
        ASSERT_NE(unit, nullptr);
        content = sim::UnitContent::create(description);
        content->install(*unit);
        // The store is given the same content object that the tests read, so a rename or save made
        // by a report shows up in content directly. The content must therefore exist first.
        store = sim::PresetStore::create(content);
        store->install(*unit);
        banks = sim::UnitBanks::create();
        banks->install(*unit);
    }

    // The generation is asked for at each call, so the report is handed over under the unit's
    // current one.
    void send(const Report& report) { unit->receive(report.data(), report.size(), unit->generation()); }

    // Collects reports until the unit has none left. Since this empties the queue, a later call
    // returns only what was sent in between, which is what the tests for silence rely on.
    std::vector<Report> drain()
    {
        std::vector<Report> reports;
        for (;;)
        {
            Report buffer(sim::reportSize, 0);
            const int n = unit->deliver(buffer.data(), buffer.size(), 0, unit->generation());
            if (n <= 0)
                return reports;
            // Cut to the delivered length, because the tests compare whole reports and a longer
            // buffer would differ from the expected one.
            buffer.resize((size_t) n);
            reports.push_back(buffer);
            // Acknowledged as the editor does, so the unit sends its next report.
            while (unit->unacknowledgedCount() > 0)
            {
                const auto acknowledgement = makeReport({0x7E});
                unit->receive(acknowledgement.data(), acknowledgement.size(), unit->generation());
            }
        }
    }

    std::shared_ptr<SimulatedUnit> unit;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
};

TEST_F(UnitMemory, CabinetListingInThreeReportsPerEntry)
{
    // The slots are given out of order, 2 before 0, so that the listing has to sort them.
    banks->setCabinets({{2, "Second", {}}, {0, "First", {"t0", "", "", "", "", "", "", "t7"}}});
    send(makeReport({4, 8, 0}));
    const auto reports = drain();
    // Two cabinets with three reports each, and the closing report: 2 * 3 + 1 = 7.
    ASSERT_EQ(reports.size(), 7u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(reports[i][0], 6);
        EXPECT_EQ(reports[i][2], i < 3 ? 0 : 2); // slot order, the slot as entry index
    }
    EXPECT_EQ(reports[6], makeReport({4, 16}));
    // The name from offset 3 of the data (byte 7 of the first report), the eighth text at
    // offset 168 (byte 52 of the third).
    EXPECT_EQ(std::string(reports[0].begin() + 7, reports[0].begin() + 12), "First");
    EXPECT_EQ(std::string(reports[2].begin() + 52, reports[2].begin() + 54), "t7");
}

TEST_F(UnitMemory, UserIRListingInBothLayouts)
{
    // The last member of an entry chooses the layout: false gives the long one, true the short
    // one. They differ in the kind byte (1 or 2) and in where the name starts (byte 3 or byte 2).
    banks->setUserIRs(3, {{0, "Long", "x", 9, false}, {1, "Short", "y", 8, true}});
    const auto longData = sim::UnitBanks::userIRData({0, "Long", "x", 9, false});
    const auto shortData = sim::UnitBanks::userIRData({1, "Short", "y", 8, true});
    EXPECT_EQ(longData[1], 1);
    EXPECT_EQ(std::string(longData.begin() + 3, longData.begin() + 7), "Long");
    // The number after the two texts lies 90 bytes after the start of the name in both layouts, at
    // byte 93 here and at byte 92 in the short one.
    EXPECT_EQ(longData[3 + 90], 9);
    EXPECT_EQ(shortData[1], 2);
    EXPECT_EQ(std::string(shortData.begin() + 2, shortData.begin() + 7), "Short");
    EXPECT_EQ(shortData[2 + 90], 8);

    send(makeReport({4, 8, 3}));
    EXPECT_EQ(drain().size(), 5u); // two reports per entry and the end
    send(makeReport({4, 8, 4}));
    // Bank 4 was not filled, so its listing is the closing report alone.
    EXPECT_EQ(drain(), std::vector<Report>{makeReport({4, 16})});
}

TEST_F(UnitMemory, ClearingASlotConfirmsAndRemovesIt)
{
    banks->setUserIRs(1, {{0, "A", "", 0, false}, {1, "B", "", 0, false}});
    // The report names the slot first and then the bank, while clears() records the bank first:
    // {4, 108, 0, 1} is kept as the pair {1, 0}.
    send(makeReport({4, 108, 0, 1}));
    EXPECT_EQ(drain(), std::vector<Report>{makeReport({4, 13})});
    ASSERT_EQ(banks->userIRs(1).size(), 1u);
    EXPECT_EQ(banks->userIRs(1)[0].name, "B");
    EXPECT_EQ(banks->clears(), (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(UnitMemory, RenameSaveAndValues)
{
    send(makeReport({3, 7, 'N', 'E', 'W', 0}));
    EXPECT_EQ(content->preset(7).name, "NEW");
    EXPECT_TRUE(drain().empty()); // not answered, not announced

    send(makeReport({1, 4, 99}));
    EXPECT_EQ(content->parameter(4), 99);
    // Preset 128 mirrors the current parameters, so a single changed value is seen there at once.
    // Saving to 20 then copies this state.
    EXPECT_EQ(content->preset(128).parameters[4], 99);
    send(makeReport({4, 115, 20}));
    EXPECT_EQ(content->preset(20).parameters[4], 99);
    EXPECT_EQ(store->saves(), std::vector<int>{20});

    // Byte 1 is the preset and byte 2 the first parameter, so the values 10, 11 and 12 go to
    // parameters 0, 1 and 2.
    send(makeReport({2, 5, 0, 10, 11, 12}));
    EXPECT_EQ(content->preset(5).parameters[0], 10);
    EXPECT_EQ(content->preset(5).parameters[2], 12);
    EXPECT_EQ(drain(), std::vector<Report>{makeReport({4, 13})});
    send(makeReport({2, 128, 0, 30}));
    // Writing values to preset 128 changes the current parameters, the same link as above in the
    // other direction.
    EXPECT_EQ(content->parameter(0), 30);
    EXPECT_TRUE(drain().empty()); // the star preset's values are not confirmed
}

TEST_F(UnitMemory, SpeakerNamePartsJoinByteForByte)
{
    // The first part has a four-byte header, so 58 characters fill bytes 4 to 61.
    const std::string first(58, 'a');
    Report name = makeReport({4, 15, 9, 1});
    std::copy(first.begin(), first.end(), name.begin() + 4);
    send(name);
    // The continuation has one more header byte than the first part, so its text starts at byte 5.
    // It is appended directly after the 58 characters, with nothing between.
    Report part = makeReport({4, 49, 9, 1, 1, 'b', 'c'});
    send(part);
    EXPECT_EQ(content->preset(9).speakerNames[1], first + "bc");
    // A new first part replaces the whole name.
    send(makeReport({4, 15, 9, 1, 'z'}));
    EXPECT_EQ(content->preset(9).speakerNames[1], "z");
}

TEST_F(UnitMemory, MovesShiftThePresetsBetween)
{
    for (int p = 0; p < 6; ++p)
    {
        auto preset = content->preset(p);
        preset.name = "P" + std::to_string(p);
        content->setPreset(p, preset);
    }
    // With announcing on, the store also reports the names that a move changes, so the answer is
    // longer than the confirmation alone.
    store->setAnnouncing(true);
    send(makeReport({4, 104, 1, 4}));
    const auto reports = drain();
    // The four names that changed, then the confirmation.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0][0], 3);
    EXPECT_EQ(reports[0][1], 1);
    EXPECT_EQ(reports[4], makeReport({4, 13}));
    std::vector<std::string> names;
    for (int p = 0; p < 6; ++p)
        names.push_back(content->preset(p).name);
    // P1 is taken out of place 1 and put in at place 4, so P2, P3 and P4 each move down by one.
    // Places 0 and 5 lie outside the range and stay as they were.
    EXPECT_EQ(names, (std::vector<std::string>{"P0", "P2", "P3", "P4", "P1", "P5"}));
}

TEST_F(UnitMemory, ClearsAndEndOfBatchAreConfirmedUnlessTheUnitHangs)
{
    send(makeReport({4, 105, 3}));
    EXPECT_EQ(content->preset(3).name, "USER");
    send(makeReport({4, 14}));
    // Both requests were sent before draining, so their two confirmations arrive together.
    EXPECT_EQ(drain(), (std::vector<Report>{makeReport({4, 13}), makeReport({4, 13})}));
    EXPECT_EQ(store->endOfBatchCount(), 1);

    store->setConfirming(false);
    send(makeReport({4, 14}));
    EXPECT_TRUE(drain().empty());
    // A hanging unit still clears: what it was told is done, only the confirmation is missing.
    send(makeReport({4, 105, 5}));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(content->preset(5).name, "USER");
    EXPECT_EQ(store->clears(), (std::vector<int>{3, 5}));
}
} // namespace
