// The cabinet and user-IR bank caches of a unit.
#include "support/IdentifiedFakeUnit.h"
#include "support/LogCapture.h"
#include "support/SteppingFakeUnit.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/UserIRBankManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using calvora::CabinetBankChangedEvent;
using calvora::UserIRBankManager;
using calvora::protocol::CabinetEntry;
using calvora::protocol::UserIREntry;
using calvoratest::Bytes;
using calvoratest::report;
using calvoratest::SteppingFakeUnit;

// Numbers the entries from 0 in the order of the names and leaves their other fields empty or
// zero.
std::vector<UserIREntry> entriesNamed(const std::vector<juce::String>& names)
{
    std::vector<UserIREntry> entries;
    for (size_t i = 0; i < names.size(); ++i)
        entries.push_back({(int) i, names[i], {}, 0});
    return entries;
}

// Answers [4, 8, bank] with one entry per name in the long user-IR layout (cabinet names from
// offset 3 as well), then [4, 16].
void answerListing(SteppingFakeUnit& unit, std::vector<std::string> names)
{
    // The names are captured by value, since the responder is called after this function has
    // returned.
    unit.channel.setResponder(
        [names](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            // Other messages get no answer. The bank byte is not looked at, so every bank yields
            // the same listing.
            if (written.size() < 3 || written[0] != 4 || written[1] != 8)
                return;
            for (size_t i = 0; i < names.size(); ++i)
            {
                // The entry's index goes into the third byte and its name follows the seven
                // leading bytes, so a name must fit into the rest of the report.
                Bytes r = report({6, 0, (int) i, 0, 0, 1, 0});
                std::copy(names[i].begin(), names[i].end(), r.begin() + 7);
                channel.push(r);
            }
            // Marks the end of the listing; without it a load runs into its timeout, as
            // ListingWithoutEndTimesOutAndKeepsTheList shows.
            channel.push(report({4, 16}));
        });
}

// One run of the UniqueNames test: the name asked for, the names already taken, and the name that
// must come out.
struct UniqueNameCase
{
    // Printed with a failed expectation to tell which case it was.
    const char* what;
    juce::String name;
    std::vector<juce::String> bank; // the names bank 1 holds
    juce::String expected;
};

// Returns the bare base name followed by its suffixed forms: numbered("X", 2, 99) gives "X",
// "X-02" and so on up to "X-99", 99 names in all.
std::vector<juce::String> numbered(const juce::String& base, int first, int last)
{
    std::vector<juce::String> names{base};
    for (int i = first; i <= last; ++i)
        names.push_back(base + "-" + juce::String(i).paddedLeft('0', 2));
    return names;
}

// Seventy characters, hence over the limit of 58 that makeUniqueName keeps.
const juce::String seventy = juce::String::repeatedString("0123456789", 7);

class UniqueNames : public ::testing::TestWithParam<UniqueNameCase>
{
};

// Besides the exact result, checks the two rules that hold for every case: at most 58 characters,
// and not equal to a name in the bank.
TEST_P(UniqueNames, InBankOne)
{
    const auto c = GetParam();
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getUserIRBankManager();
    manager.setBank(1, entriesNamed(c.bank));
    const auto name = manager.makeUniqueName(c.name, 1);
    EXPECT_EQ(name, c.expected) << c.what;
    EXPECT_LE(name.length(), 58) << c.what;
    for (const auto& taken : c.bank)
        EXPECT_NE(name, taken) << c.what;
}

// Suffixes start at -02 and grow a third digit after -99. The suffix counts towards the 58
// characters, so a long base is cut further to make room: 55 characters plus "-02", or 54 plus
// "-100".
INSTANTIATE_TEST_SUITE_P(
    Cases, UniqueNames,
    ::testing::Values(
        UniqueNameCase{"free", "Room", {"Hall"}, "Room"},
        UniqueNameCase{"taken with its first suffix", "Room", {"Room", "Room-02"}, "Room-03"},
        UniqueNameCase{"case matters", "room", {"Room"}, "room"},
        UniqueNameCase{"long name, free", seventy, {}, seventy.substring(0, 58)},
        UniqueNameCase{"long name, taken", seventy, {seventy.substring(0, 58)}, seventy.substring(0, 55) + "-02"},
        UniqueNameCase{"every two-digit suffix taken", "X", numbered("X", 2, 99), "X-100"},
        UniqueNameCase{"long name with every two-digit suffix taken", seventy,
                       []
                       {
                           // Takes the cut name, its suffixes -02 to -99 and also -100, so the
                           // first free name is the one ending in -101. The base must already be
                           // at 54 characters for -100 to be recognised as taken.
                           std::vector<juce::String> names{seventy.substring(0, 58)};
                           for (int i = 2; i <= 99; ++i)
                               names.push_back(seventy.substring(0, 55) + "-" + juce::String(i).paddedLeft('0', 2));
                           names.push_back(seventy.substring(0, 54) + "-100");
                           return names;
                       }(),
                       seventy.substring(0, 54) + "-101"}));

// "Room" is taken in bank 1 only, so it stays free for bank 2. With no list to compare against,
// just the length limit applies.
TEST(UserIRBanks, NameForABankNotHeldIsOnlyCut)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getUserIRBankManager();
    manager.setBank(1, entriesNamed({"Room"}));
    EXPECT_EQ(manager.makeUniqueName("Room", 2), "Room");
    EXPECT_EQ(manager.makeUniqueName(seventy, 3), seventy.substring(0, 58));
}

// The third argument holds names handed out but not yet in the bank, as when several names are
// needed before any is stored.
TEST(UserIRBanks, NamesGivenOutAlreadyAreTakenToo)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getUserIRBankManager();
    manager.setBank(1, entriesNamed({"Room"}));
    // "Room" is taken by the bank and "Room-02" by the given list, so both sources count in one
    // search.
    EXPECT_EQ(manager.makeUniqueName("Room", 1, {"Room-02"}), "Room-03");
    EXPECT_EQ(manager.makeUniqueName("Hall", 1, {"Hall"}), "Hall-02");
    // A bank not held: only the names given out count.
    EXPECT_EQ(manager.makeUniqueName("Hall", 2, {"Hall", "Hall-02"}), "Hall-03");
    EXPECT_EQ(manager.makeUniqueName("Hall", 2, {}), "Hall");
}

// Bank 0 is no user-IR bank: the cabinet listing is requested with that number, as the CabinetBank
// test shows.
TEST(UserIRBanks, BankIdsAreOneToFour)
{
    EXPECT_EQ(UserIRBankManager::getBankIds(), (std::vector<int>{1, 2, 3, 4}));
}

// Also checks that reading a bank that was never set gives an empty list and does not make the
// bank count as held.
TEST(UserIRBanks, SetBankTakesTheListOverAndRaisesOneEvent)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getUserIRBankManager();
    std::vector<int> events;
    common::ObserverFunction<UserIRBankManager::UserIRBankChangedEvent> observer(
        manager.getSubject(),
        [&](const UserIRBankManager::UserIRBankChangedEvent& e)
        {
            EXPECT_EQ(e.manager, &manager);
            events.push_back(e.bank);
        });

    EXPECT_TRUE(manager.getBank(4).empty());
    auto list = entriesNamed({"A", "B"});
    manager.setBank(2, list);
    // setBank takes the contents out of the caller's vector, so a caller that still needs the list
    // must copy it first.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(events, (std::vector<int>{2}));
    ASSERT_EQ(manager.getBank(2).size(), 2u);
    EXPECT_EQ(manager.getBank(2)[1].name, "B");
    EXPECT_TRUE(manager.hasBank(2));
    EXPECT_FALSE(manager.hasBank(4));
}

// A load asks the unit for the bank by number, stores the entries in the order they arrive, and
// raises a single event for the whole listing, not one per entry.
TEST(UserIRBanks, LoadReadsTheBankFromTheUnit)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    answerListing(*unit, {"First", "Second"});
    auto& manager = unit->getUserIRBankManager();
    int events = 0;
    common::ObserverFunction<UserIRBankManager::UserIRBankChangedEvent> observer(manager.getSubject(),
                                                                                 [&](const auto&) { ++events; });

    EXPECT_TRUE(manager.loadBank(3, 1000));
    EXPECT_EQ(unit->channel.writtenMessages()[0], (Bytes{4, 8, 3}));
    ASSERT_EQ(manager.getBank(3).size(), 2u);
    EXPECT_EQ(manager.getBank(3)[0].name, "First");
    EXPECT_EQ(events, 1);
}

// A unit of type 14 has no user-IR banks. Loading one counts as success, yet nothing is executed,
// no event is raised and the bank stays not held, so a true result alone does not mean that there
// is a list.
TEST(UserIRBanks, UnitWithoutUserIRBanksIsNotAsked)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(14, 4, 12);
    auto& manager = unit->getUserIRBankManager();
    int events = 0;
    common::ObserverFunction<UserIRBankManager::UserIRBankChangedEvent> observer(manager.getSubject(),
                                                                                 [&](const auto&) { ++events; });
    EXPECT_TRUE(manager.loadBank(3, 1000));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(unit->executed, 0);
    EXPECT_FALSE(manager.hasBank(3));
}

// A load that fails must leave the earlier list in place, so the bank is filled first and read
// again at the end.
TEST(UserIRBanks, FailedOrInvalidLoadKeepsTheCache)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getUserIRBankManager();
    manager.setBank(1, entriesNamed({"Kept"}));
    unit->channel.setDisconnected(true);
    {
        // The capture covers the disconnected load alone, which must report its cause in the log
        // at error level as well as return false.
        testsupport::LogCapture log;
        EXPECT_FALSE(manager.loadBank(1, 1000));
        EXPECT_TRUE(log.text().contains("Device not connected")) << log.text();
        EXPECT_TRUE(log.text().contains("[Error]")) << log.text();
    }
    // The numbers just outside the valid range of 1 to 4 on either side.
    EXPECT_FALSE(manager.loadBank(0, 1000));
    EXPECT_FALSE(manager.loadBank(5, 1000));
    ASSERT_EQ(manager.getBank(1).size(), 1u);
    EXPECT_EQ(manager.getBank(1)[0].name, "Kept");
}

// Goes through a load, a direct set and a failed load on one manager, with the event count running
// on: 1, then 2, then still 2.
TEST(CabinetBank, LoadAndSetRaiseTheChangeEvent)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getCabinetBankManager();
    int events = 0;
    common::ObserverFunction<CabinetBankChangedEvent> observer(manager.getSubject(),
                                                               [&](const CabinetBankChangedEvent& e)
                                                               {
                                                                   EXPECT_EQ(e.manager, &manager);
                                                                   ++events;
                                                               });
    answerListing(*unit, {"NorvelSt", "Box"});
    EXPECT_TRUE(manager.loadBank(1000));
    // Cabinets are listed by the same request as the user-IR banks, with 0 as the bank.
    EXPECT_EQ(unit->channel.writtenMessages()[0], (Bytes{4, 8, 0}));
    ASSERT_EQ(manager.getCabinets().size(), 2u);
    EXPECT_EQ(manager.getCabinets()[0].name, "NOrvelSt");
    EXPECT_EQ(events, 1);

    // Replaces the whole list instead of adding to it: two loaded cabinets become one.
    manager.setBank({CabinetEntry{3, "Other", {}}});
    EXPECT_EQ(events, 2);
    ASSERT_EQ(manager.getCabinets().size(), 1u);
    // The slot is the entry's own number, not its place in the list: the only cabinet, at index 0,
    // keeps slot 3.
    EXPECT_EQ(manager.getCabinets()[0].slot, 3);

    unit->channel.setDisconnected(true);
    testsupport::LogCapture log;
    // A failed load raises no event, and the list set above remains.
    EXPECT_FALSE(manager.loadBank(1000));
    EXPECT_TRUE(log.text().contains("Failed to get Cabinet bank content: Device not connected")) << log.text();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(manager.getCabinets()[0].name, "Other");
}

// An entry does arrive, but the listing is never closed. The incomplete list must be dropped, not
// replace the one held.
TEST(CabinetBank, ListingWithoutEndTimesOutAndKeepsTheList)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    auto& manager = unit->getCabinetBankManager();
    manager.setBank({CabinetEntry{0, "Kept", {}}});
    // Answers every message with one entry named "X" and never sends the closing [4, 16].
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes&) {
            channel.push(report({6, 0, 0, 0, 0, 0, 0, 'X'}));
        });
    testsupport::LogCapture log;
    EXPECT_FALSE(manager.loadBank(1000));
    EXPECT_TRUE(log.text().contains("Timeout"));
    EXPECT_EQ(manager.getCabinets()[0].name, "Kept");
}
} // namespace
