// The preset and user-IR backup steps against a strict simulated unit with content: the files
// they write (read back through their readers), the index entries, the bars, and the index left
// as it was when a step fails.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/BackupDetails.h"
#include "remote/RemoteModule.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UserIRBackupFile.h"

#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvoramodel/PresetFile.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/RuntimeEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::BackupDetails;

// Keeps what the bar was told, so a test can look at the whole course of the progress after the
// command has ended.
class CountingBar : public common::ProgressBar
{
public:
    juce::StringArray messages;
    int increments = 0;

protected:
    void messageChanged(int, const juce::String& message) override { messages.add(message); }
    void progressed() override { ++increments; }
};

// Hands out its own members by reference, so it must live as long as it is set on the model. A
// category other than the two checked here goes to a null bar and leaves no trace in the counts.
class Bars : public common::ProgressBarProvider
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
    CountingBar overall, detail;
    common::DefaultProgressBarProvider::NullProgressBar other;
};

// Repeatable samples, different for each seed. The remainder lies in 0 to 8388606, so the values
// stay within -4194303 to 4194303; seed 1 starts with 7932 - 4194303 = -4186371. The product is
// taken in int and must not overflow: the largest used here is 5376 * 7932 = 42642432.
std::vector<int> samplesFrom(int seed, int count)
{
    std::vector<int> values((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = ((i + 1) * (seed * 7919 + 13)) % 8388607 - 4194303;
    return values;
}

class UnitBackups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        common::RuntimeEnvironment::getInstance().setVersionNumber({5, 0, 9});
        ASSERT_TRUE(unit.ready());
        unit.unitModel->setCurrentProgressProvider(&bars);
    }
    // The bars are declared after the unit and so are destroyed before it; without this call the
    // model would be left with a destroyed provider.
    void TearDown() override { unit.unitModel->clearCurrentProgressProvider(); }

    // The counterpart of MessageUnit::run for commands that are not probes, waiting up to two
    // minutes. It fills only ended, status and error; after a time-out ended is false and status
    // is still notRun.
    MessageUnit::Outcome run(std::unique_ptr<model::Command> command)
    {
        MessageUnit::Outcome outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
            });
        unit.unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, 120000);
        return outcome;
    }

    void createIndex()
    {
        BackupDetails details(folder.get());
        ASSERT_TRUE(details.create(unit.unit->getHardwareDescription()));
    }

    juce::String index() const { return folder.file(BackupDetails::fileName).loadFileAsString(); }

    // Declared first, so that it is in place before the unit is plugged in and goes only after the
    // unit is destroyed.
    sim::BusScope bus;
    MessageUnit unit{"BACKUP01"};
    ShippedMessages messages;
    Bars bars;
    testsupport::TempFolder folder;
    const common::UserMessageScope progressScope{"Dialogs/CalvoraBackup/Progress"};
};

TEST_F(UnitBackups, PresetsAreWrittenUnderTheirPaddedPositionsAndRecorded)
{
    // One, two and three digits show the padding: 5 becomes 005, 42 becomes 042 and 123 stays. The
    // slash in the second name has to become an underscore in the file name but stay in the index
    // and the progress text.
    for (auto [position, name] : {std::pair<int, const char*>{5, "Glass Lead"}, {42, "AC/DC Rhythm"}, {123, "Drone"}})
    {
        auto preset = unit.content->preset(position);
        preset.name = name;
        ASSERT_TRUE(unit.content->setPreset(position, preset));
    }
    // Has to follow the renaming: the names given to the command come from this loaded list, not
    // from the unit's content.
    ASSERT_TRUE(unit.unit->getPresetManager().loadPresets(20000));
    createIndex();

    const auto names = unit.unit->getPresetManager().getPresets();
    const auto outcome =
        run(std::make_unique<remote::BackupCalvoraPresetsCommand>(folder.get(), names, std::vector<int>{5, 42, 123}));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;

    const auto presets = folder.file("Presets");
    EXPECT_TRUE(presets.getChildFile("005-Glass Lead.kvp").existsAsFile());
    EXPECT_TRUE(presets.getChildFile("042-AC_DC Rhythm.kvp").existsAsFile());
    EXPECT_TRUE(presets.getChildFile("123-Drone.kvp").existsAsFile());
    EXPECT_EQ(presets.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3);
    EXPECT_EQ(bars.overall.getLast(), 3);
    EXPECT_EQ(bars.overall.increments, 3);
    EXPECT_TRUE(bars.overall.messages.contains("AC/DC Rhythm"));

    BackupDetails details(folder.get());
    // A fresh object loads the index from disk, so the checks below see what was written and not
    // what the command held in memory.
    ASSERT_TRUE(details.load());
    const auto back = details.getPresets(unit.unit->getHardwareDescription());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].first, 42);
    EXPECT_EQ(back[1].second.name, "AC/DC Rhythm");
    const auto stored = unit.content->preset(42);
    EXPECT_EQ(back[1].second.speakerNames[0], juce::String::fromUTF8(stored.speakerNames[0].c_str()));
    EXPECT_FALSE(back[1].second.parameters.empty());
}

TEST_F(UnitBackups, APresetBackupWithoutAnIndexFailsAndWritesNothing)
{
    ASSERT_TRUE(unit.unit->getPresetManager().loadPresets(20000));
    const auto outcome = run(std::make_unique<remote::BackupCalvoraPresetsCommand>(
        folder.get(), unit.unit->getPresetManager().getPresets(), std::vector<int>{0, 1}));
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Invalid backup details");
    // No createIndex call came before, so the folder started empty; zero entries means that
    // neither an index nor a Presets folder was made.
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(UnitBackups, UserIRsOfTwoBanksAreReadBackWrittenAndBothSameNamedOnesKept)
{
    // Different seeds and lengths, so that samples written under the wrong entry would not compare
    // equal below.
    const auto room2 = samplesFrom(1, 5376), hall = samplesFrom(2, 1792), room3 = samplesFrom(3, 896);
    unit.transfers->storeUserIR(2, 0, "Room", room2);
    unit.transfers->storeUserIR(2, 3, "Hall/Big", hall);
    unit.transfers->storeUserIR(3, 1, "Room", room3);
    createIndex();

    // Bank 2 read from the unit first; bank 3 from the list the editor holds.
    auto outcome = run(std::make_unique<remote::BackupCalvoraUserIRsCommand>(folder.get(), 2, progressScope));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    // Nothing in this test loaded bank 2, so the two entries show that the command filled the
    // manager's list itself.
    EXPECT_EQ(unit.unit->getUserIRBankManager().getBank(2).size(), 2u);
    EXPECT_TRUE(bars.overall.messages.contains(progressScope.format("OverallProgress/Title", "Bank B")));
    EXPECT_TRUE(bars.detail.messages.contains(progressScope.format("IRProgress/Title", "Hall/Big")));
    // This form of the command takes the entries from its caller, so bank 3 has to be loaded
    // first.
    ASSERT_TRUE(unit.unit->getUserIRBankManager().loadBank(3, 20000));
    outcome = run(std::make_unique<remote::BackupCalvoraUserIRsCommand>(
        folder.get(), 3, unit.unit->getUserIRBankManager().getBank(3), progressScope));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;

    const auto irs = folder.file("UserIRs");
    EXPECT_EQ(irs.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3);
    BackupDetails details(folder.get());
    ASSERT_TRUE(details.load());
    const auto banks = details.getUserIRFiles();
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks.at(2), juce::Array<juce::File>({irs.getChildFile("Room.kvb"), irs.getChildFile("Hall_Big.kvb")}));
    // Room.kvb is already taken by bank 2, so the second Room gets its bank and slot added: bank
    // 3, slot 1 gives Room_3_1.
    EXPECT_EQ(banks.at(3), juce::Array<juce::File>({irs.getChildFile("Room_3_1.kvb")}));

    const std::tuple<juce::File, int, int, const char*, const std::vector<int>*> expected[] = {
        {irs.getChildFile("Room.kvb"), 2, 0, "Room", &room2},
        {irs.getChildFile("Hall_Big.kvb"), 2, 3, "Hall/Big", &hall},
        {irs.getChildFile("Room_3_1.kvb"), 3, 1, "Room", &room3}};
    // Each record carries its own bank, slot and unchanged name, so Hall/Big is read back with the
    // slash although its file is called Hall_Big.kvb.
    for (const auto& [file, bank, slot, name, samples] : expected)
    {
        remote::UserIRBackupFile::Record record;
        ASSERT_TRUE(remote::UserIRBackupFile::read(file, record)) << file.getFullPathName();
        EXPECT_EQ(record.bank, bank);
        EXPECT_EQ(record.slot, slot);
        EXPECT_EQ(record.name, name);
        EXPECT_EQ(record.samples, *samples) << name;
    }
}

TEST_F(UnitBackups, AnEmptyBankWritesNothingAndAFailedReadBackKeepsTheIndex)
{
    createIndex();
    const auto before = index();
    // Nothing is stored in bank 4, so the list the command reads from the unit is empty; the next
    // run is handed an empty list directly. Both have to end as done.
    auto outcome = run(std::make_unique<remote::BackupCalvoraUserIRsCommand>(folder.get(), 4, progressScope));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    outcome = run(std::make_unique<remote::BackupCalvoraUserIRsCommand>(
        folder.get(), 1, std::vector<calvora::protocol::UserIREntry>{}, progressScope));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(index(), before);
    EXPECT_FALSE(folder.file("UserIRs").exists());

    // A slot the unit does not hold: its read-back fails, the index is as it was.
    unit.transfers->storeUserIR(1, 0, "Kept", samplesFrom(4, 896));
    calvora::protocol::UserIREntry ghost;
    ghost.slot = 9;
    ghost.name = "Ghost";
    // Listed ahead of the ghost, this entry can be read, so the index has to stay unchanged even
    // though part of the bank was good.
    calvora::protocol::UserIREntry kept;
    kept.slot = 0;
    kept.name = "Kept";
    outcome = run(std::make_unique<remote::BackupCalvoraUserIRsCommand>(
        folder.get(), 1, std::vector<calvora::protocol::UserIREntry>{kept, ghost}, progressScope));
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(index(), before);
}
} // namespace
