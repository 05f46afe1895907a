// The user-IR transfer commands against a strict simulated unit: the records it stores (kind, slot,
// bytes), the clears, the end of the batch and the bank read back into the unit's bank manager
// (published once), the bars, and the bank read again after a failure so that the editor's copy
// matches the unit.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "../IRTestFiles.h"

#include "remote/RemoteModule.h"
#include "remote/UserIRBackupFile.h"
#include "remote/UserIRConversionTasks.h"
#include "remote/UserIRDataBlock.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/UserIRBankManager.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/ImpulseResponseAlignment.h"
#include "common/ResourceStore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace operationstest;

// A progress bar that keeps what the base class's hooks report. The tests read these records after
// the command has ended, when the bar itself would show only its final state.
class RecordingBar : public common::ProgressBar
{
public:
    // Texts are appended in the order they arrive, repeats included, so a test can find a message
    // that a later one has since replaced.
    juce::StringArray messages;
    juce::String startMessage;
    // Counted apart from the bar's own getLast(), so a test can check that the bar was really
    // stepped as many times as its range promised.
    int increments = 0;

protected:
    // The message is read at the moment of starting, because later steps replace it.
    void started() override { startMessage = getMessage(); }
    void messageChanged(int, const juce::String& message) override { messages.add(message); }
    void progressed() override { ++increments; }
};

// Hands out the same bar object each time a category is asked for, so everything one command
// reports about "overall" or "detail" collects in one place. Any other category gets a bar that
// records nothing.
class TwoBars : public common::ProgressBarProvider
{
public:
    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        if (category == "overall")
            return overall;
        if (category == "detail")
            return detail;
        return other;
    }
    RecordingBar overall, detail;
    common::DefaultProgressBarProvider::NullProgressBar other;
};

// What run() copies out of a finished command. The command is moved into a transaction, so the
// test has no pointer of its own to ask afterwards. The initial values stay in place when the wait
// runs out, which is why the tests check ended first.
struct Ended
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
};

// Joins the commands to a simulated unit and counts how often a bank is published to the editor.
// The members are destroyed in reverse order: the bank observer goes before the unit whose manager
// it watches, and the bus goes last.
class UserIRTransfers : public ::testing::Test
{
protected:
    // The unit takes its fault profile when it is built, so a fixture that needs faults must pass
    // them through here; setting them in SetUp would be too late.
    explicit UserIRTransfers(sim::FaultProfile faults = {}) : unit("UIRCMD01", faults) {}

    // A failed ASSERT here ends SetUp and GoogleTest skips the test body, but TearDown still runs.
    // TearDown therefore must not rely on bankChanges having been created.
    void SetUp() override
    {
        remote::initializeModule();
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
        ASSERT_TRUE(unit.ready());
        unit.unitModel->setCurrentProgressProvider(&bars);
        // Subscribed only after ready(), so the count covers what the test's own commands publish
        // and not the subscriber-less time before it.
        bankChanges = std::make_unique<common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent>>(
            unit.unit->getUserIRBankManager().getSubject(),
            [this](const auto& event)
            {
                ++published;
                publishedBank = event.bank;
            });
    }
    void TearDown() override
    {
        // The model holds the address of bars, and bars is destroyed before unit, so the provider
        // has to be withdrawn while both still exist.
        unit.unitModel->clearCurrentProgressProvider();
        common::ResourceStore::getInstance().clearSource();
    }

    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one. A failed write is reported, and the caller still gets the file.
    juce::File fileWith(const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.file(name);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file;
    }

    // The record's own slot 9 and name "as listed" differ on purpose from what the tests send, so
    // a command that took either from inside the backup would store it in the wrong place or under
    // the wrong name.
    juce::File backupWith(const juce::String& name, std::vector<int> samples)
    {
        remote::UserIRBackupFile::Record record;
        record.bank = 3;
        record.slot = 9;
        record.name = "as listed";
        record.samples = std::move(samples);
        auto file = folder.file(name);
        EXPECT_TRUE(remote::UserIRBackupFile::write(file, record));
        return file;
    }

    // The record the editor's own conversion makes of a file.
    static juce::MemoryBlock converted(const juce::File& file, const juce::String& name, int definition, int latency)
    {
        // The expected bytes come from the same conversion the command is compared with, so these
        // tests check the options, the name and the transfer, not the quality of the conversion.
        // The call to get() waits for the task, which must finish before record is returned.
        const auto kernel = common::loadReferenceKernel();
        juce::MemoryBlock record;
        EXPECT_TRUE(remote::startUserIRConversion(file, name, definition, latency, kernel, record).get().succeeded);
        return record;
    }

    // The ASSERTs guard what follows them: the optional is not read when empty, and memcmp does
    // not run past a shorter record. They leave only this helper, so the calling test goes on
    // after such a failure.
    void expectStored(int bank, int slot, const juce::MemoryBlock& record, int code = 6)
    {
        const auto stored = unit.transfers->stored(bank, slot);
        ASSERT_TRUE(stored.has_value()) << bank << ":" << slot;
        EXPECT_EQ(stored->code, code);
        ASSERT_EQ(stored->record.size(), record.getSize()) << bank << ":" << slot;
        EXPECT_EQ(std::memcmp(stored->record.data(), record.getData(), record.getSize()), 0) << bank << ":" << slot;
    }

    using Items = std::vector<remote::SendUserIRToCalvoraCommand::Item>;
    std::unique_ptr<remote::SendUserIRToCalvoraCommand> sendFiles(Items items, int bank, int firstSlot)
    {
        // These options must agree with the definition 3 and latency 1 that the tests pass to
        // converted(); a change in one place alone makes the byte comparison fail.
        return std::make_unique<remote::SendUserIRToCalvoraCommand>(
            sendScope, std::move(items), remote::SendUserIRToCalvoraCommand::ConversionOptions{1, 3}, bank, firstSlot,
            20000);
    }

    // Takes ownership of the command, pushes it in a transaction and pumps until its end is
    // reported or the time is up. The status and error text are copied inside the callback, while
    // the event still gives access to the command.
    Ended run(std::unique_ptr<model::Command> command, int timeoutMs = 120000)
    {
        Ended outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
            });
        unit.unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        return outcome;
    }

    // The editor's copy of a bank, as "slot:name".
    juce::StringArray editorBank(int bank) const
    {
        juce::StringArray names;
        // Reads the editor's bank manager, not the simulated unit, so a command that changed the
        // unit without reading the bank back shows up as a stale list.
        for (auto& entry : unit.unit->getUserIRBankManager().getBank(bank))
            names.add(juce::String(entry.slot) + ":" + entry.name);
        return names;
    }

    // Counts the reports that begin with 4, 14 among everything the unit has received so far, so a
    // test that runs two commands would get the sum of both. The size check comes first because a
    // shorter report has no second byte to look at.
    int endsOfBatch() const
    {
        int count = 0;
        for (const auto& report : unit.simulated->receivedMessages())
            if (report.size() >= 2 && report[0] == 4 && report[1] == 14)
                ++count;
        return count;
    }

    sim::BusScope bus;
    MessageUnit unit;
    ShippedMessages messages;
    TwoBars bars;
    std::unique_ptr<common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent>> bankChanges;
    int published = 0;
    int publishedBank = 0;
    testsupport::TempFolder folder;
    // The same scope goes to the command and supplies the expected texts, so rewording a shipped
    // message does not break the tests.
    const common::UserMessageScope sendScope{"Windows/CalvoraWindow/UserIRManager/SendCommand"};
};

TEST_F(UserIRTransfers, OneFileIsConvertedSentAndTheBankReadBackOnce)
{
    const auto wav = fileWith("Warm Hall.wav", remotetest::decayingStereoWav());
    testsupport::LogCapture log;
    const auto outcome = run(sendFiles({{wav.getFullPathName(), "Warm Hall"}}, 2, 0));
    // Taken before converted() runs below, so the text covers the command and not the conversion
    // that the test does for itself.
    const auto lines = log.text();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;

    expectStored(2, 0, converted(wav, "Warm Hall", 3, 1));
    EXPECT_TRUE(unit.transfers->refusals().empty());
    EXPECT_TRUE(lines.contains("Sending " + wav.getFullPathName() + " IR to 2:0")) << lines;
    // One file gives 4 steps and the three files of the next test give 8, which fits two steps for
    // each file plus two for the whole batch: 2 * 1 + 2 and 2 * 3 + 2.
    EXPECT_EQ(bars.overall.getLast(), 4);
    EXPECT_EQ(bars.overall.increments, 4);
    EXPECT_EQ(bars.overall.startMessage, sendScope.getString("OverallProgress/Sending"));
    EXPECT_TRUE(bars.overall.messages.contains(sendScope.getString("OverallProgress/RefreshingRemote")));
    EXPECT_TRUE(bars.detail.messages.contains(sendScope.format("IRProgress/Extract", wav.getFullPathName())));
    EXPECT_TRUE(bars.detail.messages.contains(sendScope.format("IRProgress/Sending", wav.getFullPathName())));
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(publishedBank, 2);
    EXPECT_EQ(editorBank(2), juce::StringArray({"0:Warm Hall"}));
}

// The three sources differ in content and name, so a record that landed in a neighbour's slot
// would fail its byte comparison. One end of batch and one publication are expected for the whole
// list, not for each file.
TEST_F(UserIRTransfers, ThreeFilesFromSlotFiveGoToFiveSixSevenWithOneEndOfBatch)
{
    const auto first = fileWith("a.wav", remotetest::decayingStereoWav(3000));
    const auto kvu = fileWith("Flat.KVU", remotetest::kvuFile(remotetest::flatMagnitudes()));
    const auto third = fileWith("c.wav", remotetest::decayingStereoWav(5000));
    const auto outcome = run(sendFiles(
        {{first.getFullPathName(), "First"}, {kvu.getFullPathName(), "Flat"}, {third.getFullPathName(), "Third"}}, 4,
        5));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    expectStored(4, 5, converted(first, "First", 3, 1));
    // Capitals in the extension: still read as a user-IR file, not as WAV.
    expectStored(4, 6, converted(kvu, "Flat", 3, 1));
    expectStored(4, 7, converted(third, "Third", 3, 1));
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(bars.overall.getLast(), 8);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorBank(4), juce::StringArray({"5:First", "6:Flat", "7:Third"}));
}

TEST_F(UserIRTransfers, AnUnreadableSecondFileKeepsTheFirstClosesTheBatchAndReadsTheBankAgain)
{
    const auto first = fileWith("a.wav", remotetest::decayingStereoWav());
    // 23 is the length of the text without its terminating null.
    const auto broken = fileWith("broken.wav", juce::MemoryBlock("not a sound file at all", 23));
    const auto third = fileWith("c.wav", remotetest::decayingStereoWav());
    const auto outcome = run(sendFiles(
        {{first.getFullPathName(), "First"}, {broken.getFullPathName(), "Broken"}, {third.getFullPathName(), "Third"}},
        1, 0));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Failed to read " + broken.getFullPathName());
    EXPECT_TRUE(unit.transfers->stored(1, 0).has_value());
    EXPECT_FALSE(unit.transfers->stored(1, 1).has_value());
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(published, 1);
    // The list also covers the third file: nothing after the broken one reached the bank.
    EXPECT_EQ(editorBank(1), juce::StringArray({"0:First"}));
}

TEST_F(UserIRTransfers, ARefusedTransferClosesTheBatchReadsTheBankAgainAndKeepsItsOwnError)
{
    const auto first = fileWith("a.wav", remotetest::decayingStereoWav());
    const auto second = fileWith("b.wav", remotetest::decayingStereoWav(3000));
    // Placed straight into the simulated unit, so the editor can learn of "Earlier" only by
    // reading the bank. Its appearance in the editor's copy at the end proves that the read took
    // place after the failure.
    unit.banks->setUserIRs(3, {userIR(0, "Earlier")});
    sim::TransferFault fault;
    fault.kind = sim::TransferFault::Kind::refuse;
    fault.atReport = 20;
    unit.transfers->setFault(fault);

    const auto outcome =
        run(sendFiles({{first.getFullPathName(), "First"}, {second.getFullPathName(), "Second"}}, 3, 1));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    // Closing the batch and reading the bank still follow the refusal; the error of the refused
    // transfer must outlast them.
    EXPECT_FALSE(outcome.error.containsIgnoreCase("missing")) << outcome.error;
    EXPECT_FALSE(unit.transfers->stored(3, 1).has_value());
    EXPECT_FALSE(unit.transfers->stored(3, 2).has_value()); // the second item was never sent
    EXPECT_EQ(endsOfBatch(), 1);
    // The editor's copy is the unit's bank again, so the next send takes its slots from it.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorBank(3), juce::StringArray({"0:Earlier"}));
}

TEST_F(UserIRTransfers, BackupRecordsGoAsCurrentOrLegacyRecordsNamedAfterTheirFile)
{
    std::vector<int> long5376(5376), short896(896);
    // Spreads the samples over the full signed 24-bit range, -8388608 to 8388607. Index 0 gives
    // -8388608 and index 1 gives 3635633 - 8388608 = -4752975. The multiplier is odd, so no two of
    // the 5376 values are equal and a shifted or swapped sample is noticed.
    for (size_t i = 0; i < long5376.size(); ++i)
        long5376[i] = (int) (i * 2654435761u % 16777216u) - 8388608;
    for (size_t i = 0; i < short896.size(); ++i)
        short896[i] = (int) (i * 40503u % 16777216u) - 8388608;
    const auto current = backupWith("Cave Long.kvb", long5376);
    const auto legacy = backupWith("Cave Short.kvb", short896);

    auto outcome = run(std::make_unique<remote::SendUserIRToCalvoraCommand>(
        sendScope, Items{{"Cave Long", current.getFullPathName()}}, 0, 3, 2, 20000));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    auto stored = unit.transfers->stored(3, 2);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->code, 6);
    ASSERT_EQ(stored->record.size(), (size_t) remote::UserIRDataBlock::recordSize(5376));
    EXPECT_EQ(stored->record[92], 6); // the length code
    EXPECT_EQ(stored->samples, long5376);
    EXPECT_EQ(stored->name, "Cave Long");

    outcome = run(std::make_unique<remote::SendUserIRToCalvoraCommand>(
        sendScope, Items{{"Cave Short", legacy.getFullPathName()}}, 1, 3, 3, 20000));
    // No check of ended is needed here, since a command that never finished would leave the status
    // at notRun.
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    stored = unit.transfers->stored(3, 3);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->record.size(), 2787u);
    EXPECT_EQ(stored->samples, short896);
    EXPECT_TRUE(unit.transfers->refusals().empty());
    // The second read brings back both records, so the first one has survived the second command.
    EXPECT_EQ(editorBank(3), juce::StringArray({"2:Cave Long", "3:Cave Short"}));
}

TEST_F(UserIRTransfers, AnUnreadableBackupFailsWithItsPathAndSendsNothing)
{
    auto bytes = remote::UserIRBackupFile::toBytes({1, 0, "x", {1, 2, 3}});
    // Only the first byte changes; the rest remains what toBytes() wrote, so the file is refused
    // for its opening letters alone.
    static_cast<char*>(bytes.getData())[0] = 'k'; // "kVB"
    const auto wrong = fileWith("Wrong.kvb", bytes);
    const auto outcome = run(std::make_unique<remote::SendUserIRToCalvoraCommand>(
        sendScope, Items{{"Wrong", wrong.getFullPathName()}}, 0, 2, 0, 20000));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Cannot read IR backup " + wrong.getFullPathName());
    EXPECT_FALSE(unit.transfers->stored(2, 0).has_value());
    // The batch is closed and the bank read even though no record was sent.
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(published, 1);
}

TEST_F(UserIRTransfers, DeletingTwoSlotsClearsBothInOneMessageThenClosesTheBatchAndReadsTheBank)
{
    unit.banks->setUserIRs(2, {userIR(1, "Birch Room"), userIR(2, "Cellar"), userIR(3, "Dune"), userIR(4, "Ember")});
    // Uses slot 2, one of the numbers deleted from bank 2, so a clear that ignored the bank would
    // remove it.
    unit.banks->setUserIRs(3, {userIR(2, "Other Bank")});

    const auto outcome =
        run(std::make_unique<remote::DeleteUserIRsFromCalvoraCommand>(2, std::vector<int>{2, 4}, 5000));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    auto clears = unit.banks->clears();
    // Sorted because this test fixes which slots are cleared, not their order.
    std::sort(clears.begin(), clears.end());
    EXPECT_EQ(clears, (std::vector<std::pair<int, int>>{{2, 2}, {2, 4}}));
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(bars.overall.getLast(), 2);
    EXPECT_EQ(bars.overall.increments, 2);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(publishedBank, 2);
    EXPECT_EQ(editorBank(2), juce::StringArray({"1:Birch Room", "3:Dune"}));
    EXPECT_EQ(unit.banks->userIRs(3).size(), 1u); // another bank is left alone
}

// Runs the same fixture on a unit that carries out a clear but whose answer is lost.
class UserIRTransfersLosingAClearAnswer : public UserIRTransfers
{
protected:
    // Static because it is called for the base constructor's argument, before any part of the
    // object exists.
    static sim::FaultProfile faults()
    {
        sim::FaultProfile profile;
        sim::ExchangeFault lost;
        lost.mode = 4;
        lost.command = 108;
        // Picks the first matching exchange, which is the clear of slot 4 in the test below.
        lost.index = 0;
        lost.kind = sim::ExchangeFault::Kind::dropReply;
        profile.exchangeFaults.push_back(lost);
        return profile;
    }
    UserIRTransfersLosingAClearAnswer() : UserIRTransfers(faults()) {}
};

// The command fails although the unit has already dropped slot 4. Without the new read the editor
// would go on listing "4:Ember".
TEST_F(UserIRTransfersLosingAClearAnswer, AFailedClearClosesTheBatchReadsTheBankAgainAndKeepsItsOwnError)
{
    unit.banks->setUserIRs(1, {userIR(0, "Attic"), userIR(2, "Cellar"), userIR(4, "Ember")});

    const auto outcome =
        run(std::make_unique<remote::DeleteUserIRsFromCalvoraCommand>(1, std::vector<int>{2, 4}, 1500));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_FALSE(outcome.error.containsIgnoreCase("bank 1 is missing")) << outcome.error;
    // The slots are cleared from the highest down: slot 4 went, its answer was lost, slot 2 stays.
    EXPECT_EQ(unit.banks->clears(), (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorBank(1), juce::StringArray({"0:Attic", "2:Cellar"}));
}
} // namespace
