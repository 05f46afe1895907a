// Decoded presets written into a strict simulated unit's slots, one message each, then the end
// of the batch; and a write the unit never confirms, which still closes the batch and fails the
// command with the write's own text.
#include "UnitProbe.h"

#include "remote/SendCalvoraPresetCommand.h"

#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::SendCalvoraPresetCommand;
namespace protocol = calvora::protocol;
namespace symbolic = calvora::symbolic;

// Fills every parameter with 0. As emplace leaves an existing key alone, the mode has to be set by
// assignment afterwards to match the kind.
calvora::Preset presetNamed(const juce::String& name, int kind, const juce::String& speaker)
{
    calvora::Preset preset(protocol::PresetNameEntry{kind, name}, {}, speaker, {});
    for (int index = 0; index < symbolic::PARAM_COUNT; ++index)
        preset.parameters.emplace(index, 0);
    preset.parameters[symbolic::PARAM_PRESET_MODE] = protocol::PresetKind::toWire(kind);
    return preset;
}

// The slots have gaps on purpose for the checks: slot 3 lies between two writes and must stay
// untouched, and slot 5 is the second write, the one whose reply gets lost.
std::vector<SendCalvoraPresetCommand::PresetWrite> threeWrites()
{
    return {{2, presetNamed("BRIGHT LEAD", protocol::PresetKind::arcade, "Fenwick 2x12")},
            {5, presetNamed("WARM CLEAN", protocol::PresetKind::speakerSimulation, "Harrow 1x15")},
            {7, presetNamed("DRIVE", protocol::PresetKind::speakerSimulation, "Osric 4x10")}};
}

// The defaults describe a command that never ended. The count of writes left stays 0 for a command
// of another type.
struct Ending
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
    size_t writesLeft = 0;
};

// Pushes the command and pumps until its end event or the timeout; after a timeout ended is still
// false.
Ending runOn(MessageUnit& unit, std::unique_ptr<model::Command> command, int timeoutMs = 20000)
{
    Ending ending;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& event)
        {
            ending.ended = true;
            ending.status = event.command->getStatus();
            ending.error = event.command->getErrorText();
            // The pending count is read inside the callback, where the event gives access to the
            // command. The cast is needed because the event knows it only as a general command.
            if (const auto* sender = dynamic_cast<const SendCalvoraPresetCommand*>(event.command))
                ending.writesLeft = sender->getPendingCount();
        });
    unit.unitModel->beginTransaction()->push(std::move(command), &end);
    testsupport::pumpUntil([&] { return ending.ended; }, timeoutMs);
    return ending;
}

// The requests the unit took that open a preset's values ([2, position, ...]) or end a batch.
std::vector<int> writtenPositions(const MessageUnit& unit)
{
    std::vector<int> positions;
    for (const auto& report : unit.simulated->receivedMessages())
        if (report.size() > 1 && report[0] == 2)
            positions.push_back(report[1]);
    return positions;
}

// Looks at the very last request, so a write sent after the end of the batch makes this false. The
// size is checked before the second byte is read.
bool lastRequestEndsTheBatch(const MessageUnit& unit)
{
    const auto& received = unit.simulated->receivedMessages();
    return !received.empty() && received.back().size() > 1 && received.back()[0] == 4 && received.back()[1] == 14;
}
} // namespace

TEST(SendCalvoraPreset, EachPresetGoesToItsSlotThenTheBatchEnds)
{
    sim::BusScope bus;
    MessageUnit unit("PRESETW1");
    ASSERT_TRUE(unit.ready());
    // A copy taken before the writes, for comparison with slot 3 afterwards.
    const auto untouched = unit.content->preset(3);

    const auto ending = runOn(unit, std::make_unique<SendCalvoraPresetCommand>(threeWrites()));
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, Status::done) << ending.error;

    // The kind is compared as the stored byte: 1 for the arcade preset and 0 for the two speaker
    // simulations.
    const struct
    {
        int slot;
        const char* name;
        int kindByte;
        const char* speaker;
    } expected[] = {
        {2, "BRIGHT LEAD", 1, "Fenwick 2x12"}, {5, "WARM CLEAN", 0, "Harrow 1x15"}, {7, "DRIVE", 0, "Osric 4x10"}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.slot);
        const auto stored = unit.content->preset(e.slot);
        EXPECT_EQ(stored.name, e.name);
        EXPECT_EQ(stored.kindByte, e.kindByte);
        EXPECT_EQ(stored.speakerNames[0], e.speaker);
    }
    EXPECT_EQ(unit.content->preset(3).name, untouched.name);
    EXPECT_EQ(writtenPositions(unit), (std::vector<int>{2, 5, 7}));
    // One end for all three writes, not one after each.
    EXPECT_EQ(unit.store->endOfBatchCount(), 1);
    EXPECT_TRUE(lastRequestEndsTheBatch(unit));
}

TEST(SendCalvoraPreset, NothingToWriteEndsDoneWithoutAMessage)
{
    sim::BusScope bus;
    MessageUnit unit("PRESETW2");
    ASSERT_TRUE(unit.ready());
    // Connecting may already have caused traffic, so the test compares with this count instead of
    // expecting zero.
    const auto before = unit.simulated->receivedMessages().size();
    const auto ending =
        runOn(unit, std::make_unique<SendCalvoraPresetCommand>(std::vector<SendCalvoraPresetCommand::PresetWrite>{}));
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, Status::done);
    // An equal count also rules out a lone end of batch: an empty list doesn't open or close
    // anything on the unit.
    EXPECT_EQ(unit.simulated->receivedMessages().size(), before);
}

// The unit's confirmation of the second write is lost: the series stops there, the batch is
// closed all the same, and the command fails with the write's text instead of ending done.
TEST(SendCalvoraPreset, AnUnconfirmedWriteClosesTheBatchAndFailsWithItsText)
{
    sim::BusScope bus;
    sim::FaultProfile faults;
    // Matches the request that opens with 2 and 5, the second of the three writes; the first is
    // confirmed as usual.
    faults.exchangeFaults.push_back({2, 5, 0, sim::ExchangeFault::Kind::dropReply, 0});
    MessageUnit unit("PRESETW3", faults);
    ASSERT_TRUE(unit.ready());

    const auto ending = runOn(unit, std::make_unique<SendCalvoraPresetCommand>(threeWrites(), 1500));
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, Status::failed);
    EXPECT_FALSE(ending.error.isEmpty());
    // The unconfirmed write still counts as pending, so slots 5 and 7 are left.
    EXPECT_EQ(ending.writesLeft, 2u);

    EXPECT_EQ(unit.content->preset(2).name, "BRIGHT LEAD");
    // Slot 5 appears because the unit received the request even though its reply was lost; slot 7
    // was never sent.
    EXPECT_EQ(writtenPositions(unit), (std::vector<int>{2, 5}));
    EXPECT_EQ(unit.store->endOfBatchCount(), 1);
    // The end of the batch follows the lost write directly, so the unit isn't left with an open
    // batch when the command fails.
    EXPECT_TRUE(lastRequestEndsTheBatch(unit));
}
