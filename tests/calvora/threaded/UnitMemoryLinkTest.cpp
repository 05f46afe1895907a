// Banks and presets of a unit over the USB channel, against a simulated unit whose memory the
// editor's commands change.
#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/CalvoraModule.h"
#include "calvora/Preset.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/protocol/ClearBankCommand.h"
#include "calvora/protocol/ClearPresetsCommand.h"
#include "calvora/protocol/MovePresetsCommand.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/SetParameterCommand.h"
#include "calvora/protocol/UpdatePresetCommand.h"
#include "calvora/protocol/UpdateStarPresetCommand.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/ReportFlood.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvora::ASyncCalvora;
using calvora::MessageEvent;
using calvora::protocol::OutgoingMessage;
namespace protocol = calvora::protocol;
namespace symbolic = calvora::symbolic;

// Queues a command and keeps its outcome (the error text, empty when done) once it has ended.
struct QueuedOutcome
{
    // Tells a command that is still running from one that is done. Until it is set, failed keeps
    // its default of false and does not mean success.
    bool ended = false;
    bool failed = false;
    juce::String error;
};

class UnitMemoryLink : public ::testing::Test
{
protected:
    void SetUp() override { calvora::initializeModule(); }

    // Plugs a unit of the type with its content, preset store and banks in place.
    void plugUnit(int type, sim::Version firmware = {4, 13})
    {
        // The serial number is derived from the type, for example MEM3 for type 3, and is the key
        // by which the connection finds the unit on the bus.
        auto description = sim::UnitDescription::forType(type, "MEM" + std::to_string(type));
        description.firmware = firmware;
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        ASSERT_NE(simulated, nullptr) << error;
        // Content, preset store and banks are installed before the editor connects, so whatever it
        // asks for first finds them in place.
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);

        unit = sim::connectToBusUnit(description.serialNumber);
        ASSERT_TRUE(unit->isRunning());
    }

    // Gives each slot a name of its own, so that a later listing shows where every preset went.
    // Slots from count upwards keep their content.
    void nameSlots(int count)
    {
        for (int p = 0; p < count; ++p)
        {
            auto preset = content->preset(p);
            preset.name = "P" + std::to_string(p);
            preset.kindByte = p % 3;
            content->setPreset(p, preset);
        }
    }

    std::vector<std::string> slotNames(int count) const
    {
        std::vector<std::string> names;
        for (int p = 0; p < count; ++p)
            names.push_back(content->preset(p).name);
        return names;
    }

    // Queues the command and pumps the message thread until its end has been announced.
    QueuedOutcome runQueued(std::unique_ptr<OutgoingMessage> command, int timeoutMs = 10000)
    {
        QueuedOutcome outcome;
        // Attached before the command is handed over, because enqueue takes ownership and the
        // pointer here is empty afterwards. The callback copies what the tests need, so nothing
        // refers to the command once it has ended.
        common::ObserverFunction<MessageEvent<OutgoingMessage>> observer(*command,
                                                                         [&](const MessageEvent<OutgoingMessage>& e)
                                                                         {
                                                                             outcome.ended = true;
                                                                             outcome.failed = e.message->isFailed();
                                                                             outcome.error =
                                                                                 e.message->getErrorMessage();
                                                                         });
        unit->enqueue(timeoutMs, std::move(command));
        // The wait of 20 seconds is longer than the timeouts the tests pass, so a command that
        // times out announces that itself before this wait gives up.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return outcome.ended; }, 20000));
        return outcome;
    }

    sim::BusScope bus;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
    // Declared last and therefore destroyed first: the connection closes while the simulated unit
    // and the bus still exist.
    std::unique_ptr<ASyncCalvora> unit;
};

TEST_F(UnitMemoryLink, BankListingsOfBothUserIRLayoutsWhileTheUnitStreamsItsMeters)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    // The slots have gaps on purpose. A listing holds only the occupied slots, so the third entry
    // has index 2 but slot 4, and the blanks around its name are trimmed.
    banks->setCabinets({{0, "Room", {"4x12", "Open"}}, {1, "NorvelSt", {}}, {4, "  Far  ", {}}});
    // The name of 58 characters is the longest that reads back uncut; the test of odd entries
    // below shows a longer one being shortened to that length.
    banks->setUserIRs(1, {{0, "Long layout one", "alpha", 3, false}, {2, std::string(58, 'L'), "beta", 4, false}});
    banks->setUserIRs(2, {{0, "Short layout", "gamma", 5, true}, {7, "Seven", "", 0, true}});
    // Keeps reports coming during the loads, so the bank answers have to be picked out from among
    // unrelated traffic.
    sim::ReportFlood meters(simulated);

    auto& cabinets = unit->getCabinetBankManager();
    ASSERT_TRUE(cabinets.loadBank(10000));
    ASSERT_EQ(cabinets.getCabinets().size(), 3u);
    EXPECT_EQ(cabinets.getCabinets()[0].name, "Room");
    EXPECT_EQ(cabinets.getCabinets()[0].texts[0], "4x12");
    EXPECT_EQ(cabinets.getCabinets()[1].name, "NOrvelSt");
    EXPECT_EQ(cabinets.getCabinets()[2].slot, 4);
    EXPECT_EQ(cabinets.getCabinets()[2].name, "Far");

    auto& userIRs = unit->getUserIRBankManager();
    ASSERT_TRUE(userIRs.loadBank(1, 10000));
    ASSERT_TRUE(userIRs.loadBank(2, 10000));
    const auto& bank1 = userIRs.getBank(1);
    ASSERT_EQ(bank1.size(), 2u);
    EXPECT_EQ(bank1[0].name, "Long layout one");
    EXPECT_EQ(bank1[0].secondText, "alpha");
    EXPECT_EQ(bank1[0].trailingByte, 3);
    EXPECT_EQ(bank1[1].slot, 2);
    EXPECT_EQ(bank1[1].name, juce::String(std::string(58, 'L')));
    EXPECT_EQ(bank1[1].secondText, "beta");
    const auto& bank2 = userIRs.getBank(2);
    ASSERT_EQ(bank2.size(), 2u);
    EXPECT_EQ(bank2[0].name, "Short layout");
    EXPECT_EQ(bank2[0].secondText, "gamma");
    EXPECT_EQ(bank2[0].trailingByte, 5);
    EXPECT_EQ(bank2[1].slot, 7);
    EXPECT_EQ(bank2[1].name, "Seven");

    // A bank without entries is a successful load with an empty list, not a failure.
    EXPECT_TRUE(userIRs.loadBank(3, 10000));
    EXPECT_TRUE(userIRs.getBank(3).empty());
    // The name is already taken by slot 7 of bank 2, so a number is appended to it.
    EXPECT_EQ(userIRs.makeUniqueName("Seven", 2), "Seven-02");
}

TEST_F(UnitMemoryLink, OddBankEntriesAreReadWithoutHarm)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    // The entries are an empty one, a very short one, one with bytes that never occur in UTF-8 and
    // one far longer than a name. None of them may be dropped or fail the load.
    banks->setRawEntries(
        1, {{0, {}}, {1, {0, 2, 'A'}}, {2, {0, 1, 0, 0xFF, 0xFE, 'x'}}, {3, std::vector<std::uint8_t>(300, 'z')}});
    auto& userIRs = unit->getUserIRBankManager();
    ASSERT_TRUE(userIRs.loadBank(1, 10000));
    const auto& bank = userIRs.getBank(1);
    ASSERT_EQ(bank.size(), 4u);
    EXPECT_EQ(bank[0].name, "");
    EXPECT_EQ(bank[1].name, "A");
    EXPECT_TRUE(bank[2].name.endsWith("x"));
    // U+FFFD is the Unicode replacement character, which stands in for the undecodable bytes,
    // while the readable x after them is kept.
    EXPECT_TRUE(bank[2].name.containsChar((juce::juce_wchar) 0xFFFD));
    EXPECT_EQ(bank[3].name.length(), 58);
}

TEST_F(UnitMemoryLink, ClearingBankSlotsFromTheHighestDownThenEndingTheBatch)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(4));
    banks->setUserIRs(
        2,
        {{1, "One", "", 0, false}, {3, "Three", "", 0, false}, {4, "Four", "", 0, false}, {5, "Five", "", 0, false}});
    // Drops what was exchanged while connecting, so the comparison with receivedMessages() below
    // covers this batch alone.
    simulated->clearRecords();

    // The slots are given unsorted as 5, 1, 3, and the command itself sends them as 5, 3, 1.
    const auto outcome = runQueued(std::make_unique<protocol::ClearBankCommand>(2, std::vector<int>{5, 1, 3}));
    EXPECT_FALSE(outcome.failed) << outcome.error;
    bool batchEnded = false;
    // Built without a subject, since the message does not exist yet; postEndOfBatch receives the
    // pointer. The observer has to stay alive until the end is announced.
    common::ObserverFunction<MessageEvent<OutgoingMessage>> endObserver([&](const MessageEvent<OutgoingMessage>& e)
                                                                        { batchEnded = !e.message->isFailed(); });
    // Clearing bank slots does not end the batch by itself, unlike the preset commands below, so
    // the end is posted as a message of its own.
    unit->postEndOfBatch(10000, &endObserver);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return batchEnded; }));

    EXPECT_EQ(banks->clears(), (std::vector<std::pair<int, int>>{{2, 5}, {2, 3}, {2, 1}}));
    // Each clear carries the slot and then the bank: 4, 108, 5, 2 clears slot 5 of bank 2. The
    // closing 4, 14 must come after all of them.
    EXPECT_EQ(simulated->receivedMessages(),
              (std::vector<sim::Report>{sim::makeReport({4, 108, 5, 2}), sim::makeReport({4, 108, 3, 2}),
                                        sim::makeReport({4, 108, 1, 2}), sim::makeReport({4, 14})}));
    EXPECT_EQ(store->endOfBatchCount(), 1);
    EXPECT_EQ(simulated->unacknowledgedCount(), 0);

    // Reads the bank back from the unit. Slot 4 was not in the list, so its entry is the one that
    // remains.
    ASSERT_TRUE(unit->getUserIRBankManager().loadBank(2, 10000));
    ASSERT_EQ(unit->getUserIRBankManager().getBank(2).size(), 1u);
    EXPECT_EQ(unit->getUserIRBankManager().getBank(2)[0].name, "Four");
}

TEST_F(UnitMemoryLink, UnconfirmedClearTimesOutAndKeepsWhatWasCleared)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    banks->setCabinets({{0, "A", {}}, {1, "B", {}}});
    // The unit takes the second clear but never confirms it.
    int clears = 0;
    // Answers the first clear with the confirmation 4, 13 and leaves the second without one. The
    // command then waits until its 3000 ms have passed.
    simulated->setHandler(4, 108,
                          [&clears](sim::SimulatedUnit& u, const sim::Report&)
                          {
                              if (++clears == 1)
                                  u.reply(sim::makeReport({4, 13}));
                          });
    const auto outcome = runQueued(std::make_unique<protocol::ClearBankCommand>(0, std::vector<int>{0, 1}), 3000);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.error, "Timeout");
    // The second clear was sent, so the first confirmation was accepted and the timeout belongs to
    // the second.
    EXPECT_EQ(clears, 2);
}

TEST_F(UnitMemoryLink, MovingAndClearingPresetsChangeTheUnitsPresets)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    nameSlots(12);
    sim::ReportFlood meters(simulated);

    // The presets of slots 5, 1 and 9 go in front of slot 6. Those below the target move first,
    // from the highest down, so that no move shifts a slot still to come: 5 to 5, then 1 to 4. The
    // one above follows, 9 to 6. P1, P5 and P9 end up side by side in their old order, and the
    // move of 5 onto itself is sent too.
    auto outcome = runQueued(std::make_unique<protocol::MovePresetsCommand>(std::vector<int>{5, 1, 9}, 6));
    EXPECT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(store->moves(), (std::vector<std::pair<int, int>>{{5, 5}, {1, 4}, {9, 6}}));
    EXPECT_EQ(slotNames(11),
              (std::vector<std::string>{"P0", "P2", "P3", "P4", "P1", "P5", "P9", "P6", "P7", "P8", "P10"}));
    EXPECT_EQ(store->endOfBatchCount(), 1);

    // Clearing leaves the other presets in their slots. After the move above, slots 4 and 9 hold
    // P1 and P8, and both take the name USER.
    outcome = runQueued(std::make_unique<protocol::ClearPresetsCommand>(std::vector<int>{4, 9}));
    EXPECT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(store->clears(), (std::vector<int>{4, 9}));
    EXPECT_EQ(content->preset(4).name, "USER");
    EXPECT_EQ(content->preset(9).name, "USER");
    // Each of the two commands ended its own batch, without a separate postEndOfBatch.
    EXPECT_EQ(store->endOfBatchCount(), 2);
}

TEST_F(UnitMemoryLink, UnitThatStopsConfirmingEndsTheMoveWithTimeout)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    store->setConfirming(false);
    const auto outcome = runQueued(std::make_unique<protocol::MovePresetsCommand>(std::vector<int>{2, 3}, 0), 3000);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.error, "Timeout");
    // Two presets need two moves, but the second is held back until the first is confirmed, so
    // only one reaches the unit.
    EXPECT_EQ(store->moves().size(), 1u);
}

TEST_F(UnitMemoryLink, PresetManagerLoadsAndFollowsTheUnitsPresetNames)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(7));
    // Names slots 0 to 127; the star preset of this unit sits right behind them at 128 and is
    // named separately.
    nameSlots(128);
    auto star = content->preset(128);
    star.name = "EDITED";
    content->setPreset(128, star);

    auto& manager = unit->getPresetManager();
    ASSERT_TRUE(manager.loadPresets(30000));
    EXPECT_EQ(manager.getPresets().size(), 99u);
    EXPECT_EQ(manager.getStarPresetName(), "EDITED");
    EXPECT_EQ(manager.getPresetName(4), "P4");
    // Positions count from zero but are displayed from one, so position 4 shows as 005.
    EXPECT_EQ(manager.getPresetDisplayName(4), "A005");

    // The unit reports the names its changes touch, and the list follows them.
    store->setAnnouncing(true);
    int changes = 0;
    common::ObserverFunction<calvora::PresetsChangedEvent> observer(manager, [&](const auto&) { ++changes; });
    // Moving slot 0 in front of slot 3 puts it at position 2, because taking it out shifts P1 and
    // P2 down by one.
    const auto outcome = runQueued(std::make_unique<protocol::MovePresetsCommand>(std::vector<int>{0}, 3));
    EXPECT_FALSE(outcome.failed) << outcome.error;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager.getPresetName(2) == "P0"; }));
    EXPECT_EQ(manager.getPresetName(0), "P1");
    EXPECT_EQ(manager.getPresetName(1), "P2");
    // Positions 0, 1 and 2 all get another name, and each raises at least one event.
    EXPECT_GE(changes, 3);

    // A report for a position beyond this unit's 99 presets changes nothing.
    simulated->reply(sim::makeReport({3, 120, 1, 'X'}));
    // Sent after the report for position 120, so once this name has arrived the earlier report has
    // been dealt with and the size check below is meaningful.
    simulated->reply(sim::makeReport({3, 128, 1, 'S', 'T', 'A', 'R'}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager.getStarPresetName() == "STAR"; }));
    EXPECT_EQ(manager.getPresets().size(), 99u);
}

TEST_F(UnitMemoryLink, SavingTheStarPresetRenamesItThenStoresIt)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    auto& manager = unit->getPresetManager();
    // Changes a parameter of the star preset first, so that the save can be seen to store the
    // edited value.
    auto parameter = std::make_unique<protocol::SetParameterCommand>(symbolic::PARAM_EQ_F1, 77);
    EXPECT_FALSE(runQueued(std::move(parameter)).failed);

    ASSERT_TRUE(manager.saveStarPresetToCalvora(10, "My Sound"));
    // Checked without pumping: saveStarPresetToCalvora returns only when the store has taken the
    // preset.
    EXPECT_EQ(store->saves(), std::vector<int>{10});
    const auto saved = content->preset(10);
    // Names are stored in upper case, so the tests compare with the converted text.
    EXPECT_EQ(saved.name, "MY SOUND");
    // The stored parameters are ordered by the unit's own index, so the symbolic index is
    // translated first. The table may have no entry for it, hence the check before the value is
    // used.
    const auto wire = unit->getHardwareDescription().parameterTable->wireOf(symbolic::PARAM_EQ_F1);
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(saved.parameters[(size_t) *wire], 77);
    EXPECT_EQ(manager.getStarPresetParameters().at(symbolic::PARAM_EQ_F1), 77);
}

TEST_F(UnitMemoryLink, UpdatedPresetReadsBackWhole)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(3));
    std::map<int, int> values;
    for (int i = 0; i < symbolic::PARAM_COUNT; ++i)
        values[i] = (i * 5) & 0xFF;
    std::string longPath;
    for (int i = 0; i < 120; ++i)
        longPath += (char) ('a' + i % 26);
    calvora::Preset preset({2, "Crunch"}, values, juce::String(longPath), "Hall");
    const auto outcome = runQueued(std::make_unique<protocol::UpdatePresetCommand>(17, std::move(preset), *unit));
    ASSERT_FALSE(outcome.failed) << outcome.error;

    protocol::PresetQuery query(17);
    // execute blocks until the query has ended, so the query can live on the stack and be read
    // right after the call.
    unit->execute(query, 20000);
    ASSERT_FALSE(query.isFailed()) << query.getErrorMessage();
    ASSERT_NE(query.getResult(), nullptr);
    EXPECT_EQ(query.getResult()->name, "CRUNCH");
    EXPECT_EQ(query.getResult()->speakerNames[0], juce::String(longPath));
    EXPECT_EQ(query.getResult()->speakerNames[1], "Hall");
    // Comparing the whole maps also catches parameters that are missing or surplus.
    EXPECT_EQ(query.getResult()->parameters, values);
}

TEST_F(UnitMemoryLink, UpdatedStarPresetBecomesTheCurrentOne)
{
    ASSERT_NO_FATAL_FAILURE(plugUnit(14));
    std::map<int, int> values;
    for (int i = 0; i < symbolic::PARAM_COUNT; ++i)
        values[i] = 200 - i;
    const auto outcome = runQueued(
        std::make_unique<protocol::UpdateStarPresetCommand>(calvora::Preset({1, "live"}, values, "Cab", ""), *unit));
    ASSERT_FALSE(outcome.failed) << outcome.error;
    // On this unit type the update lands at position 3 of the content, whereas the type 7 test
    // above has its star preset at 128.
    EXPECT_EQ(content->preset(3).name, "LIVE");
    EXPECT_EQ(content->preset(3).speakerNames[0], "Cab");
    // The current parameters must have changed along with the preset: index 0 was given 200 - 0.
    EXPECT_EQ(content->parameter(0), 200);
}
} // namespace
