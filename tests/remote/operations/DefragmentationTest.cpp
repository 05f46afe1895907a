// The compaction of a user-IR bank against a strict simulated unit: the bank's IRs come back
// into slots from 0 with their names and samples, the questions about a folder an earlier run
// left (answered through the box seam), the checks that keep the bank untouched when the backup
// cannot restore it, the failures with their box, and a run cut off after the clear resumed by
// the next one.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/BackupDetails.h"
#include "remote/DefragmentCalvoraMemoryCommand.h"
#include "remote/RemoteModule.h"
#include "remote/UserIRBackupFile.h"

#include "calvora/UserIRBankManager.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "gui/BoxScript.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
using namespace operationstest;
using remote::defragmentation::DefragmentCalvoraMemoryCommand;

constexpr int sampleCount = 1792; // the shortest record layout
constexpr int yesAnswer = 1, noAnswer = 0;
constexpr int choiceYes = 1, choiceNo = 2, choiceCancel = 0;

std::vector<int> samplesOf(int seed)
{
    std::vector<int> samples(sampleCount);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (int) ((i + 1) * (2654435761u + 977u * (unsigned) seed) % 16777216u) - 8388608;
    return samples;
}

// One IR as the unit holds it or a backup keeps it.
struct IR
{
    int slot;
    std::string name;
    std::vector<int> samples;
    bool operator==(const IR& other) const
    {
        return slot == other.slot && name == other.name && samples == other.samples;
    }
};

std::ostream& operator<<(std::ostream& out, const IR& ir)
{
    return out << ir.slot << ":" << ir.name << " (" << ir.samples.size() << " samples, first "
               << (ir.samples.empty() ? 0 : ir.samples[0]) << ")";
}

class Bars : public common::ProgressBarProvider
{
public:
    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        return category == "detail" ? detail : overall;
    }
    common::DefaultProgressBarProvider::NullProgressBar overall, detail;
};

// Keeps a file from being deleted (even by the superuser) while it lives.
class Undeletable
{
public:
    explicit Undeletable(const juce::File& file) : path(file.getFullPathName().toStdString())
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            active = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        if (!active && ::geteuid() != 0)
            active = file.getParentDirectory().setReadOnly(true, false);
        chmodded = active && ::geteuid() != 0;
    }
    ~Undeletable()
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0)
        {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
            {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
        if (chmodded)
            juce::File(path).getParentDirectory().setReadOnly(false, false);
    }
    bool isActive() const { return active; }

private:
    std::string path;
    bool active = false;
    bool chmodded = false;
};

struct Ended
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
    juce::File folder;
};

class Defragmentation : public ::testing::Test
{
protected:
    static constexpr const char* serial = "DEFRAG01";
    static constexpr int bank = 2;

    void SetUp() override
    {
        remote::initializeModule();
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
        connect();
    }
    void TearDown() override
    {
        if (unit != nullptr && unit->ready())
            unit->unitModel->clearCurrentProgressProvider();
        unit.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    void connect(sim::FaultProfile faults = {})
    {
        if (unit != nullptr && unit->ready())
            unit->unitModel->clearCurrentProgressProvider();
        const bool plugged = unit != nullptr;
        unit.reset();
        if (plugged)
            sim::UnitBus::instance().unplug(serial);
        unit = std::make_unique<MessageUnit>(serial, faults);
        ASSERT_TRUE(unit->ready());
        unit->unitModel->setCurrentProgressProvider(&bars);
    }

    // Reconnects to a unit that vanished, its memory kept: a new simulated unit of the same
    // description takes the old one's content, banks and transfer state (a transfer the unit was
    // taking when it went ended with the link, as on the device).
    void reconnect()
    {
        auto content = unit->content;
        auto store = unit->store;
        auto banks = unit->banks;
        auto transfers = unit->transfers;
        unit->unitModel->clearCurrentProgressProvider();
        sim::UnitBus::instance().unplug(serial);
        unit.reset();
        unit = std::make_unique<MessageUnit>(serial);
        ASSERT_NE(unit->simulated, nullptr);
        content->install(*unit->simulated);
        store->install(*unit->simulated);
        banks->install(*unit->simulated);
        transfers->install(*unit->simulated);
        unit->content = content;
        unit->store = store;
        unit->banks = banks;
        unit->transfers = transfers;
        ASSERT_TRUE(unit->ready());
        unit->unitModel->setCurrentProgressProvider(&bars);
    }

    // Puts the IRs on the unit and has the editor read the bank, as the session does.
    void holdOnUnit(int bankNumber, const std::vector<IR>& irs)
    {
        for (const auto& ir : irs)
            unit->transfers->storeUserIR(bankNumber, ir.slot, ir.name, ir.samples);
        readBank(bankNumber);
    }
    void readBank(int bankNumber) { ASSERT_TRUE(unit->unit->getUserIRBankManager().loadBank(bankNumber, 20000)); }

    std::vector<IR> onUnit(int bankNumber) const
    {
        std::vector<IR> irs;
        for (const auto& entry : unit->banks->userIRs(bankNumber))
        {
            const auto stored = unit->transfers->stored(bankNumber, entry.slot);
            irs.push_back({entry.slot, entry.name, stored.has_value() ? stored->samples : std::vector<int>{}});
        }
        return irs;
    }

    static std::vector<IR> compacted(const std::vector<IR>& irs)
    {
        auto result = irs;
        for (size_t i = 0; i < result.size(); ++i)
            result[i].slot = (int) i;
        return result;
    }

    juce::File workingFolder() const
    {
        return DefragmentCalvoraMemoryCommand::workingFolderFor(base.get(), serial, bank);
    }

    // A backup an earlier run left: the index and one ".kvb" per IR, as the backup writes them.
    void keepBackup(const std::vector<IR>& irs)
    {
        remote::BackupDetails details(workingFolder());
        ASSERT_TRUE(details.create(unit->unit->getHardwareDescription()));
        for (const auto& ir : irs)
        {
            const auto file = details.addUserIR(bank, ir.slot, ir.name);
            ASSERT_TRUE(remote::UserIRBackupFile::write(file, {bank, ir.slot, ir.name, ir.samples}));
        }
        ASSERT_TRUE(details.save());
    }

    std::unique_ptr<DefragmentCalvoraMemoryCommand> command(bool withBase = true)
    {
        return std::make_unique<DefragmentCalvoraMemoryCommand>(bank, scope, withBase ? base.get() : juce::File());
    }

    Ended run(std::unique_ptr<DefragmentCalvoraMemoryCommand> defragment, int timeoutMs = 120000)
    {
        Ended outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
                if (auto* ran = dynamic_cast<DefragmentCalvoraMemoryCommand*>(event.command))
                    outcome.folder = ran->getWorkingFolder();
            });
        unit->unitModel->beginTransaction()->push(std::move(defragment), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        return outcome;
    }

    int receivedCount() const { return (int) unit->simulated->receivedMessages().size(); }
    bool clearReached() const { return unit->received({4, 108}); }
    bool readBackReached() const { return unit->received({4, 21}); }

    // The text of the defragmentation's scope.
    juce::String text(const juce::String& id) const { return scope.getString(id); }

    sim::BusScope bus;
    ShippedMessages messages;
    Bars bars;
    std::unique_ptr<MessageUnit> unit;
    testsupport::TempFolder base;
    const common::UserMessageScope scope{"Dialogs/Defragmentation"};

    const std::vector<IR> fragmented{{1, "Ash Room", samplesOf(1)},
                                     {4, "Birch Hall", samplesOf(2)},
                                     {7, "Cedar Plate", samplesOf(3)},
                                     {11, "Dune Spring", samplesOf(4)}};
};
} // namespace

// The whole run on a bank with gaps: the IRs are read back, the bank cleared slot by slot,
// the IRs sent back into slots 0 to 3 with the same names and samples, the editor's copy of the
// bank follows, the detail bar is hidden and the working folder goes.
TEST_F(Defragmentation, ABankWithGapsComesBackCompactWithItsNamesAndSamples)
{
    holdOnUnit(bank, fragmented);
    holdOnUnit(3, {{5, "Other Bank", samplesOf(9)}});
    gui::BoxScript boxes;
    testsupport::LogCapture log;
    const auto outcome = run(command());
    const auto lines = log.text();

    ASSERT_TRUE(outcome.ended) << lines;
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_TRUE(boxes.getShown().empty());
    EXPECT_EQ(onUnit(bank), compacted(fragmented));
    EXPECT_EQ(onUnit(3), (std::vector<IR>{{5, "Other Bank", samplesOf(9)}}));
    auto clears = unit->banks->clears();
    std::sort(clears.begin(), clears.end());
    EXPECT_EQ(clears, (std::vector<std::pair<int, int>>{{2, 1}, {2, 4}, {2, 7}, {2, 11}}));
    EXPECT_TRUE(unit->transfers->refusals().empty());

    juce::StringArray editorBank;
    for (const auto& entry : unit->unit->getUserIRBankManager().getBank(bank))
        editorBank.add(juce::String(entry.slot) + ":" + entry.name);
    EXPECT_EQ(editorBank, juce::StringArray({"0:Ash Room", "1:Birch Hall", "2:Cedar Plate", "3:Dune Spring"}));

    EXPECT_EQ(outcome.folder, workingFolder());
    EXPECT_EQ(outcome.folder.getFileName(), "bank_2");
    EXPECT_FALSE(outcome.folder.exists());
    EXPECT_FALSE(bars.detail.isShown());
    EXPECT_TRUE(lines.contains("Start memory optimization of bank 2")) << lines;
    EXPECT_TRUE(lines.contains("End of memory optimization of bank 2")) << lines;
}

// An empty bank ends the run done before anything reaches the unit or the disk.
TEST_F(Defragmentation, AnEmptyBankTouchesNothing)
{
    readBank(bank);
    gui::BoxScript boxes;
    const int before = receivedCount();
    const auto outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(receivedCount(), before);
    EXPECT_FALSE(base.get().getChildFile(DefragmentCalvoraMemoryCommand::workingFolderName).exists());
    EXPECT_TRUE(boxes.getShown().empty());
}

// Without a base folder the user is asked first; "No" ends the run with nothing changed.
TEST_F(Defragmentation, WithoutABaseFolderTheUserIsAskedAndNoChangesNothing)
{
    holdOnUnit(bank, fragmented);
    gui::BoxScript boxes;
    boxes.press(noAnswer);
    const int before = receivedCount();
    const auto outcome = run(command(false));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].title, text("Title"));
    EXPECT_EQ(boxes.getShown()[0].message, text("ConfirmationMessage"));
    EXPECT_EQ(boxes.getShown()[0].icon, 1);
    EXPECT_EQ(boxes.getShown()[0].buttons, juce::StringArray({"Yes", "No"}));
    EXPECT_EQ(boxes.getMismatchCount(), 0);
    EXPECT_EQ(receivedCount(), before);
    EXPECT_EQ(onUnit(bank), fragmented);
}

// "Yes" to the same question runs in the application data folder.
TEST_F(Defragmentation, WithoutABaseFolderYesWorksInTheApplicationDataFolder)
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto dataRoot = environment.getApplicationDataRoot(), documentsRoot = environment.getDocumentsRoot();
    testsupport::TempFolder data;
    environment.setRootDirectories(data.get(), documentsRoot);
    holdOnUnit(bank, fragmented);
    gui::BoxScript boxes;
    boxes.press(yesAnswer);
    const auto outcome = run(command(false));
    environment.setRootDirectories(dataRoot, documentsRoot);

    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(boxes.getShown().size(), 1u);
    EXPECT_TRUE(outcome.folder.isAChildOf(data.get())) << outcome.folder.getFullPathName();
    EXPECT_EQ(outcome.folder.getFullPathName()
                  .fromFirstOccurrenceOf(data.get().getFullPathName(), false, false)
                  .fromFirstOccurrenceOf("/Defragmentation/", true, false),
              "/Defragmentation/DEFRAG01/bank_2");
    EXPECT_FALSE(outcome.folder.exists());
    EXPECT_EQ(onUnit(bank), compacted(fragmented));
}

// The serial number names a folder: whatever it holds, the folder stays inside the base.
TEST_F(Defragmentation, TheSerialNumberIsOneFileNameComponent)
{
    const juce::File root("/tmp/base");
    EXPECT_EQ(DefragmentCalvoraMemoryCommand::workingFolderFor(root, "VM000001", 3).getFullPathName(),
              "/tmp/base/Defragmentation/VM000001/bank_3");
    for (const juce::String serialText : {"../../etc", "a/b", "..", ""})
    {
        const auto folder = DefragmentCalvoraMemoryCommand::workingFolderFor(root, serialText, 1);
        EXPECT_EQ(folder.getParentDirectory().getParentDirectory(), root.getChildFile("Defragmentation")) << serialText;
        EXPECT_EQ(folder.getFileName(), "bank_1") << serialText;
    }
}

// A folder an earlier run left with a complete index: the answers to the choice (and, after
// "No", to the question before the folder goes). The kept copy differs from the unit's own
// samples, so the end shows which of the two the bank was refilled from.
TEST_F(Defragmentation, AKeptBackupIsReusedReplacedOrLeftAsTheUserAnswers)
{
    const std::vector<IR> kept{{1, "Ash Room", samplesOf(21)}, {4, "Birch Hall", samplesOf(22)}};
    const std::vector<IR> unitOwn{{1, "Ash Room", samplesOf(1)}, {4, "Birch Hall", samplesOf(2)}};
    struct Case
    {
        const char* what;
        std::vector<int> answers;
        bool readsTheUnit;     // a fresh backup read the IRs back
        bool clears;           // the bank was cleared and refilled
        bool sentFromKeptCopy; // with the kept samples
        bool folderRemains;
    };
    const Case cases[] = {
        {"Yes reuses the kept copy", {choiceYes}, false, true, true, false},
        {"No, then Yes, makes a fresh copy", {choiceNo, yesAnswer}, true, true, false, false},
        {"No, then No, ends", {choiceNo, noAnswer}, false, false, false, true},
        {"Cancel ends", {choiceCancel}, false, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        connect();
        base.get().getChildFile(DefragmentCalvoraMemoryCommand::workingFolderName).deleteRecursively();
        holdOnUnit(bank, unitOwn);
        keepBackup(kept);

        gui::BoxScript boxes;
        for (int answer : c.answers)
            boxes.press(answer);
        const auto outcome = run(command());
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::done) << outcome.error;
        ASSERT_EQ(boxes.getShown().size(), c.answers.size());
        EXPECT_EQ(boxes.getShown()[0].message, text("BackupExist"));
        EXPECT_EQ(boxes.getShown()[0].buttons, juce::StringArray({"Yes", "No", "Cancel"}));
        if (c.answers.size() > 1)
        {
            EXPECT_EQ(boxes.getShown()[1].message, text("ConfirmationClearBackup"));
            EXPECT_EQ(boxes.getShown()[1].icon, 2);
        }
        EXPECT_EQ(boxes.getMismatchCount(), 0);
        EXPECT_EQ(readBackReached(), c.readsTheUnit);
        EXPECT_EQ(clearReached(), c.clears);
        if (!c.clears)
            EXPECT_EQ(onUnit(bank), unitOwn);
        else
            EXPECT_EQ(onUnit(bank), compacted(c.sentFromKeptCopy ? kept : unitOwn));
        EXPECT_EQ(workingFolder().getChildFile(remote::BackupDetails::fileName).existsAsFile(), c.folderRemains);
    }
}

// An index that does not load (cut off) is not offered: a fresh copy replaces it.
TEST_F(Defragmentation, ADamagedIndexIsReplacedByAFreshBackup)
{
    holdOnUnit(bank, fragmented);
    keepBackup({{1, "Ash Room", samplesOf(31)}});
    const auto index = workingFolder().getChildFile(remote::BackupDetails::fileName);
    const auto whole = index.loadFileAsString();
    ASSERT_TRUE(index.replaceWithText(whole.substring(0, whole.length() / 2)));

    gui::BoxScript boxes;
    const auto outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_TRUE(boxes.getShown().empty());
    EXPECT_TRUE(readBackReached());
    EXPECT_EQ(onUnit(bank), compacted(fragmented));
    EXPECT_FALSE(workingFolder().exists());
}

// A kept copy of IRs the unit no longer lists (a run that stopped after the clear): nothing is
// cleared, the copy is sent into slots from 0.
TEST_F(Defragmentation, ABankEmptyAfterTheBackupIsNotClearedBeforeTheSend)
{
    readBank(bank);
    keepBackup(fragmented);
    gui::BoxScript boxes;
    boxes.press(choiceYes);
    const auto outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_FALSE(clearReached());
    EXPECT_EQ(onUnit(bank), compacted(fragmented));
    EXPECT_FALSE(workingFolder().exists());
}

// The checks before the clear: a ".kvb" that does not read, or an IR of the unit that the copy
// does not hold, stops the run with its box; nothing reaches the unit's bank and the folder stays.
TEST_F(Defragmentation, TheBackupIsCheckedBeforeTheBankIsCleared)
{
    struct Case
    {
        const char* what;
        std::vector<IR> kept;
        bool damageSecondFile;
        juce::String error; // empty: "Cannot read IR backup " + the damaged file
    };
    const Case cases[] = {
        {"an unreadable file", {fragmented[0], fragmented[1], fragmented[2], fragmented[3]}, true, {}},
        {"an IR missing from the copy",
         {fragmented[0], fragmented[1], fragmented[3]},
         false,
         "The backup does not hold the IR 7:Cedar Plate of bank 2"},
        {"an IR of the same name twice on the unit, once in the copy",
         {fragmented[0], fragmented[1], fragmented[2], fragmented[3], {12, "Ash Room", samplesOf(5)}},
         false,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        connect();
        base.get().getChildFile(DefragmentCalvoraMemoryCommand::workingFolderName).deleteRecursively();
        auto unitIRs = fragmented;
        const bool duplicate = c.kept.size() > fragmented.size();
        if (duplicate)
        {
            unitIRs.push_back({12, "Ash Room", samplesOf(5)});
            unitIRs.push_back({14, "Ash Room", samplesOf(6)});
        }
        holdOnUnit(bank, unitIRs);
        keepBackup(c.kept);
        auto expected = c.error;
        if (duplicate)
            expected = "The backup does not hold the IR 14:Ash Room of bank 2";
        if (c.damageSecondFile)
        {
            remote::BackupDetails details(workingFolder());
            ASSERT_TRUE(details.load());
            const auto file = details.getUserIRFiles().at(bank)[1];
            const auto bytes = file.loadFileAsString();
            juce::MemoryBlock cut;
            ASSERT_TRUE(file.loadFileAsData(cut));
            cut.setSize(cut.getSize() - 3);
            ASSERT_TRUE(file.replaceWithData(cut.getData(), cut.getSize()));
            expected = "Cannot read IR backup " + file.getFullPathName();
        }

        gui::BoxScript boxes;
        boxes.press(choiceYes).press(0);
        testsupport::LogCapture log;
        const auto outcome = run(command());
        const auto lines = log.text();
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_EQ(outcome.error, expected);
        ASSERT_EQ(boxes.getShown().size(), 2u);
        EXPECT_EQ(boxes.getShown()[1].title, text("Title"));
        EXPECT_EQ(boxes.getShown()[1].message, expected);
        EXPECT_EQ(boxes.getShown()[1].icon, 2);
        EXPECT_EQ(boxes.getShown()[1].buttons, juce::StringArray({"OK"}));
        EXPECT_TRUE(lines.contains("Failed to optimize memory: " + expected)) << lines;
        EXPECT_FALSE(clearReached());
        EXPECT_FALSE(unit->received({'n'}));
        EXPECT_EQ(onUnit(bank), unitIRs);
        EXPECT_TRUE(workingFolder().getChildFile(remote::BackupDetails::fileName).existsAsFile());
    }
}

// The folder that cannot be removed after a finished send turns the run into an error; the bank
// is compact all the same.
TEST_F(Defragmentation, AFolderThatCannotBeRemovedEndsInTheErrorBox)
{
    holdOnUnit(bank, fragmented);
    keepBackup(fragmented);
    const auto stuck = workingFolder().getChildFile("UserIRs").getChildFile("stuck.txt");
    ASSERT_TRUE(stuck.replaceWithText("kept"));
    Undeletable guard(stuck);
    if (!guard.isActive())
        GTEST_SKIP() << "no way to keep a file from being deleted here";

    gui::BoxScript boxes;
    boxes.press(choiceYes).press(0);
    testsupport::LogCapture log;
    const auto outcome = run(command());
    const auto lines = log.text();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Failed to delete working directory");
    ASSERT_EQ(boxes.getShown().size(), 2u);
    EXPECT_EQ(boxes.getShown()[1].message, "Failed to delete working directory");
    EXPECT_TRUE(lines.contains("Failed to delete working directory: " + workingFolder().getFullPathName())) << lines;
    EXPECT_EQ(onUnit(bank), compacted(fragmented));
}

// A child that fails ends the run with its own text in the box: the unit refuses the first
// IR sent back. The folder stays for the next run.
TEST_F(Defragmentation, AFailedChildReportsItsOwnText)
{
    holdOnUnit(bank, fragmented);
    sim::TransferFault refuse;
    refuse.kind = sim::TransferFault::Kind::refuse;
    refuse.atReport = 1;
    unit->transfers->setFault(refuse);

    gui::BoxScript boxes;
    boxes.press(0);
    const auto outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].message, outcome.error);
    EXPECT_TRUE(workingFolder().getChildFile(remote::BackupDetails::fileName).existsAsFile());
    EXPECT_TRUE(clearReached());
}

// The unit vanishes a few reports into the send after the clear: the run fails with its box and
// keeps its folder; once the unit is back, the next run reuses the folder and every IR is on the
// unit again, compact, with its name and samples.
TEST_F(Defragmentation, ARunCutOffAfterTheClearIsResumedByTheNextRun)
{
    holdOnUnit(bank, fragmented);
    bool cut = false;
    common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent> bankChanged(
        unit->unit->getUserIRBankManager().getSubject(),
        [&](const auto&)
        {
            if (cut || !clearReached())
                return;
            cut = true;
            sim::FaultProfile faults;
            faults.disconnectAfterReceived = receivedCount() + 4;
            unit->simulated->setFaults(faults);
        });
    gui::BoxScript boxes;
    boxes.press(0);
    auto outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    ASSERT_TRUE(cut);
    EXPECT_EQ(outcome.status, Status::failed);
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].message, outcome.error);
    EXPECT_TRUE(workingFolder().getChildFile(remote::BackupDetails::fileName).existsAsFile());
    EXPECT_LT(onUnit(bank).size(), fragmented.size());

    reconnect();
    readBank(bank);
    gui::BoxScript again;
    again.press(choiceYes);
    outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    ASSERT_GE(again.getShown().size(), 1u);
    EXPECT_EQ(again.getShown().back().message, text("BackupExist"));
    EXPECT_EQ(onUnit(bank), compacted(fragmented));
    EXPECT_FALSE(workingFolder().exists());
}

// Two IRs of one name are kept in files of different names; both go back under the name they
// had, each with its own samples.
TEST_F(Defragmentation, TwoIRsOfOneNameKeepTheirNameAndSamples)
{
    const std::vector<IR> twins{
        {2, "Ash Room", samplesOf(41)}, {6, "Ash Room", samplesOf(42)}, {9, "Birch", samplesOf(43)}};
    holdOnUnit(bank, twins);
    gui::BoxScript boxes;
    const auto outcome = run(command());
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(onUnit(bank), compacted(twins));
    EXPECT_FALSE(workingFolder().exists());
}
