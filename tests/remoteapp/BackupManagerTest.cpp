// Backups of a connected unit launched over the program's unit window, against strict simulated
// units with content (user-IR banks filled by the test): the folder chosen through the chooser
// seam, the boxes answered through the box seam, and the backup folder written checked against a
// golden listing of its files and index entries.
#include "CalvoraWindow.h"

#include "GuiTestSupport.h"
#include "editorkit/RuntimeRoot.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvoramodel/Model.h"
#include "common/Configuration.h"
#include "common/ResourceStore.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/FileChooserSeam.h"
#include "model/ModelCommandRunner.h"
#include "panelrig/PanelRig.h"
#include "remote/BackupDetails.h"
#include "remote/CalvoraBackupManager.h"
#include "remote/UnitSession.h"
#include "remote/UserIRBackupFile.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/SimulatedUnit.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using remote::BackupDetails;
using remote::CalvoraBackupManager;

// Settings that live in memory only: save() reports success without writing, so code that saves
// them carries on normally and leaves no settings file behind.
class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

// Answers every file chooser with the folder given (cancels when there is none) and keeps what
// each asked for.
class FolderAnswer : public gui::FileChooserAnswerer
{
public:
    // setAnswerer hands back the answerer it replaces. The destructor puts that one back, so the
    // seam never keeps a pointer to a destroyed FolderAnswer.
    FolderAnswer() : previous(gui::chooserseam::setAnswerer(this)) {}
    ~FolderAnswer() override { gui::chooserseam::setAnswerer(previous); }

    void chooserShown(gui::FileChooserBox& chooser) override
    {
        // The request is kept before the answer is given, so a cancelled chooser is counted as
        // well as one that got a folder.
        requests.push_back(chooser.getRequest());
        if (folder.has_value())
            chooser.choose({*folder});
        else
            chooser.cancel();
    }

    // Empty by default, which means cancel. A test that wants a backup written has to set it
    // before the launch.
    std::optional<juce::File> folder;
    std::vector<gui::FileChooserRequest> requests;

private:
    gui::FileChooserAnswerer* previous;
};

// A repeatable sawtooth per seed, so samples read back from a backup can be compared with a
// freshly computed copy. The remainder lies in 0 to 16777214, and the shift centres it to -8388607
// to 8388607. With seed 1 the step is 104736: sample 0 is 3 * 104736 - 8388607 = -8074399, and the
// first wrap comes at i = 158, where 161 * 104736 leaves 85281 and gives -8303326.
std::vector<int> samples(int seed, int count)
{
    std::vector<int> values((size_t) count);
    // The product needs 64 bits: seed 4 with 9856 samples reaches 9858 * 418923, about 4.1
    // billion, which is past the range of a 32-bit int.
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = (int) (((std::int64_t) i + 3) * (seed * 104729 + 7) % 16777215) - 8388607;
    return values;
}

// Every file below the folder (relative path and size), then the index's entries.
juce::String listing(const juce::File& folder)
{
    juce::StringArray lines;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        auto line = file.getRelativePathFrom(folder);
        // Sizes are given for ".kvb" files alone. Other files, the index among them, appear by
        // path, so a change in their length does not alter the listing.
        if (file.getFileExtension() == ".kvb")
            line << " " << juce::String(file.getSize());
        lines.add(line);
    }
    // A directory is walked in no dependable order, so the paths are sorted to match the golden
    // text on any machine. The index lines are added after the sort and keep the order they have
    // in the index, so a change in that order shows up as a difference.
    lines.sort(false);
    BackupDetails details(folder);
    // load() has to come before getRoot(), which gives the tree walked below. Its result is a line
    // of its own, so the listing is never empty, even for an empty folder.
    lines.add(details.load() ? "index loads" : "index does not load");
    if (const auto* root = details.getRoot())
        for (const auto* section : root->getChildIterator())
            if (section->getTagName() != "header")
                for (const auto* entry : section->getChildIterator())
                {
                    juce::String line = section->getTagName() + ":";
                    // Attributes keep their stored order. In a section s, an entry with attribute
                    // a of value 1 and a name child Hall becomes: s: a=1 "Hall".
                    for (int i = 0; i < entry->getNumAttributes(); ++i)
                        line << " " << entry->getAttributeName(i) << "=" << entry->getAttributeValue(i);
                    if (const auto* name = entry->getChildByName("name"))
                        line << " \"" << name->getAllSubText() << "\"";
                    lines.add(line);
                }
    return lines.joinIntoString("\n") + "\n";
}

// Holds one simulated unit with its session and window, plus the answers to the choosers a backup
// opens. A test calls plug() first, because backUp() and the direct launches dereference the
// session and window it makes. The outcome of a launch arrives through its callback in ended,
// status and error.
class BackupManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        common::RuntimeEnvironment::getInstance().setVersionNumber({5, 0, 9});
        // The service is registered by the address of a fixture member, so it has to stay alive
        // for as long as anything can look it up.
        common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                      &configuration, false);
    }
    void TearDown() override
    {
        // The window refers to the session and the session to the rig's model, so they go in the
        // reverse of the order plug() made them. GoogleTest also calls this after a failed SetUp,
        // when the pointers are still null and reset() does nothing.
        window.reset();
        session.reset();
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // A type-3 unit whose banks 2 to 4 hold user IRs (two of them named alike), with two
    // cabinets, and the editor's copies of its lists read as a connection reads them.
    void plug(const std::string& serial, int type = 3)
    {
        rig = std::make_unique<sim::PanelRig>(serial, type);
        ASSERT_TRUE(rig->isReady());
        auto banks = sim::UnitBanks::create();
        sim::StoredCabinet first, second;
        // Slot 1 stays empty between the two cabinets, so a backup has to keep slot numbers and
        // cannot simply count the cabinets it finds.
        first.slot = 0;
        first.name = "Ashbourne 4x12";
        second.slot = 2;
        second.name = "Marrow 1x12";
        banks->setCabinets({first, second});
        banks->install(*rig->getSimulatedUnit());
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*rig->getSimulatedUnit());
        // The four IRs cover the awkward cases: two in one bank, the name "Hall" in two banks, a
        // slash in a name, and lengths from 1 to 11 blocks of 896 samples. Each has its own seed,
        // so a mixed-up file shows in its samples.
        transfers->storeUserIR(2, 0, "Cellar", samples(1, 1792));
        transfers->storeUserIR(2, 1, "Hall", samples(2, 5376));
        transfers->storeUserIR(3, 4, "Hall", samples(3, 896));
        transfers->storeUserIR(4, 7, "Plate/Bright", samples(4, 9856));

        auto& unit = rig->getModel()->getCalvora();
        ASSERT_TRUE(unit.getCabinetBankManager().loadBank(20000));
        // Bank 1 is read too although nothing was stored in it, so the editor knows it as an empty
        // bank.
        for (int bank = 1; bank <= 4; ++bank)
            ASSERT_TRUE(unit.getUserIRBankManager().loadBank(bank, 20000));
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
        window = std::make_unique<vq::CalvoraWindow>("Calvora Arvo #" + juce::String(serial), *session);
    }

    // Launches a backup and waits for its end; false when it never ended.
    bool backUp(int kind)
    {
        // Cleared for each launch, or the wait below would end at once on the result of an earlier
        // backup.
        ended = false;
        // The manager is a temporary, gone at the end of this statement while the backup still
        // runs. The callback therefore writes to the fixture, which outlives the wait.
        CalvoraBackupManager(*session, kind)
            .launch(window.get(),
                    [this](const model::Command& command)
                    {
                        ended = true;
                        status = command.getStatus();
                        error = command.getErrorText();
                    });
        // The command ends through the message loop, so messages are pumped here, for two minutes
        // at most.
        return testsupport::pumpUntil([this] { return ended; }, 120000);
    }

    juce::File backups() const { return common::RuntimeEnvironment::getInstance().getBackupsDirectory(); }

    // The golden folder is found relative to the parent of the test resources. A missing file
    // reads as an empty string, which never equals a listing, so the comparison fails instead of
    // passing unnoticed.
    juce::String golden(const char* name) const
    {
        return juce::File(VQ_TEST_RESOURCES)
            .getSiblingFile("tests/remoteapp/golden")
            .getChildFile(name)
            .loadFileAsString();
    }

    // Members are destroyed in reverse order, so the service scope, declared first, goes last and
    // is still there while the configuration and the other members are torn down.
    common::ScopedServiceScope scope;
    editortest::RuntimeRoot root;
    guitest::ScopedMessages messages;
    MemoryConfiguration configuration;
    sim::BusScope bus;
    std::unique_ptr<sim::PanelRig> rig;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
    std::unique_ptr<vq::CalvoraWindow> window;
    FolderAnswer chooser;
    bool ended = false;
    model::Command::Status status = model::Command::Status::notRun;
    juce::String error;
};

TEST_F(BackupManager, AFullBackupWritesTheGoldenListingAndEveryUserIRCanBeRestored)
{
    plug("BKP00003");
    const auto target = backups().getChildFile("full");
    chooser.folder = target;
    gui::BoxScript script;
    // Answers in the order the boxes appear: the progress box is left open while the backup runs,
    // then button 0 closes the box that reports the end.
    script.leaveOpen().press(0);
    ASSERT_TRUE(backUp(CalvoraBackupManager::full));
    EXPECT_EQ(status, model::Command::Status::done) << error;

    // The chooser: a folder in save mode, starting at the serial and time below the backups.
    ASSERT_EQ(chooser.requests.size(), 1u);
    const auto& request = chooser.requests[0];
    EXPECT_EQ(request.title, "Back up the unit");
    EXPECT_TRUE(request.selectsFolders());
    EXPECT_TRUE(request.isSaveMode());
    EXPECT_EQ(request.initialLocation.getParentDirectory(), backups());
    EXPECT_TRUE(request.initialLocation.getFileName().startsWith("BKP00003-"));

    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Unit backup");
    EXPECT_EQ(script.getShown()[1].title, "Backup done");
    EXPECT_EQ(script.getShown()[1].icon, gui::boxicon::information);
    EXPECT_EQ(script.getUnexpectedCount(), 0);

    // The actual listing is printed on failure, so a wanted change can be compared with the golden
    // file line by line.
    EXPECT_EQ(listing(target), golden("full-backup.txt")) << listing(target);

    // Both IRs named "Hall" come back from their own files.
    BackupDetails details(target);
    ASSERT_TRUE(details.load());
    EXPECT_TRUE(details.belongsTo(rig->getModel()->getCalvora().getHardwareDescription()));
    const auto files = details.getUserIRFiles();
    remote::UserIRBackupFile::Record second, third;
    // The files are grouped by bank number. Entry 1 of bank 2 is the "Hall" stored after "Cellar",
    // and entry 0 of bank 3 is that bank's sole IR. Their lengths, 5376 and 896 samples, and their
    // seeds differ, so one file overwriting the other would be noticed.
    ASSERT_TRUE(remote::UserIRBackupFile::read(files.at(2)[1], second));
    ASSERT_TRUE(remote::UserIRBackupFile::read(files.at(3)[0], third));
    EXPECT_EQ(second.samples, samples(2, 5376));
    EXPECT_EQ(third.samples, samples(3, 896));
    EXPECT_EQ(third.name, "Hall");
}

TEST_F(BackupManager, AFolderWithAUsableIndexIsRefusedAndOneOfAnotherVersionIsReplaced)
{
    plug("BKP00103");
    const auto target = backups().getChildFile("existing");
    ASSERT_TRUE(target.createDirectory().wasOk());
    {
        BackupDetails earlier(target);
        ASSERT_TRUE(earlier.create(rig->getModel()->getCalvora().getHardwareDescription()));
    }
    // Kept for two uses: to show that the refusal leaves the index untouched, and as the text from
    // which the format 2 index is made further down.
    const auto before = target.getChildFile(BackupDetails::fileName).loadFileAsString();
    chooser.folder = target;
    {
        gui::BoxScript script;
        script.press(0);
        CalvoraBackupManager(*session, CalvoraBackupManager::presets)
            .launch(window.get(), [this](const auto&) { ended = true; });
        // The refusal is told by a box and not by the callback, so the wait is for the box; ended
        // has to stay false.
        testsupport::pumpUntil([&] { return !script.getShown().empty(); }, 5000);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].title, "Backup failed");
        EXPECT_EQ(script.getShown()[0].message,
                  "The unit could not be backed up: Backup " + target.getFullPathName() + " already exists");
        EXPECT_FALSE(ended);
        EXPECT_EQ(target.getChildFile(BackupDetails::fileName).loadFileAsString(), before);
        // The launch asked for presets, so a missing "Presets" folder shows that the refusal came
        // before anything was written.
        EXPECT_FALSE(target.getChildFile("Presets").exists());
    }

    // An index of format 2 is not a usable backup of this editor: a new one replaces it.
    ASSERT_TRUE(target.getChildFile(BackupDetails::fileName)
                    .replaceWithText(before.replace("<version>1</version>", "<version>2</version>")));
    // If the version text had not been found, the index would still be usable, the launch would be
    // refused again and backUp() would return false after its timeout.
    gui::BoxScript script;
    script.leaveOpen().press(0);
    ASSERT_TRUE(backUp(CalvoraBackupManager::userIRs));
    EXPECT_EQ(status, model::Command::Status::done) << error;
    BackupDetails replaced(target);
    EXPECT_TRUE(replaced.load());
    EXPECT_EQ(replaced.getUserIRFiles().size(), 3u); // banks 2, 3 and 4; bank 1 is empty
    // Four files for three banks, since bank 2 holds two IRs. The count does not look into
    // subfolders, so it also shows that the two "Hall" files have different names and that the
    // slash in "Plate/Bright" made no folder.
    EXPECT_EQ(target.getChildFile("UserIRs").getNumberOfChildFiles(juce::File::findFiles), 4);
}

// A unit without user-IR banks: the full backup holds its cabinets, presets and setup.
TEST_F(BackupManager, AUnitWithoutUserIRsIsBackedUpWithoutThem)
{
    plug("BKP00014", 14);
    // Guards the premise of the test. plug() stores the same four user IRs for this type as well,
    // so it is the unit's description, and not a lack of stored IRs, that sets this case apart.
    ASSERT_FALSE(rig->getModel()->getCalvora().getHardwareDescription().hasSection(3));
    const auto target = backups().getChildFile("no-irs");
    chooser.folder = target;
    gui::BoxScript script;
    script.leaveOpen().press(0);
    ASSERT_TRUE(backUp(CalvoraBackupManager::full));
    EXPECT_EQ(status, model::Command::Status::done) << error;
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].title, "Backup done");
    // The IRs have to be absent twice, as a folder here and as a section of the index below, while
    // the other sections are still present.
    EXPECT_FALSE(target.getChildFile("UserIRs").exists());
    BackupDetails details(target);
    ASSERT_TRUE(details.load());
    EXPECT_EQ(details.getRoot()->getChildByName("user-irs"), nullptr);
    EXPECT_NE(details.getRoot()->getChildByName("cabinets"), nullptr);
    EXPECT_FALSE(details.getPresets(rig->getModel()->getCalvora().getHardwareDescription()).empty());
    EXPECT_TRUE(details.hasParameters("setup"));
}

// chooser.folder is left unset, so FolderAnswer cancels the request.
TEST_F(BackupManager, ACancelledChooserStartsNothing)
{
    plug("BKP00203");
    gui::BoxScript script;
    CalvoraBackupManager(*session, CalvoraBackupManager::full)
        .launch(window.get(), [this](const auto&) { ended = true; });
    // Nothing is expected to happen, so there is no condition to wait for; a fixed time gives a
    // wrongly started backup the chance to show itself. The single request checked next proves
    // that the launch did get as far as the chooser.
    testsupport::pumpFor(100);
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_FALSE(ended);
    EXPECT_EQ(backups().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

// A unit that has not started its own software (identification code 1) is told so, and nothing
// is asked or written.
TEST(BackupManagerNotBooted, AUnitOutsideUserModeShowsTheBoxAndWritesNothing)
{
    common::ScopedServiceScope scope;
    editortest::RuntimeRoot root;
    guitest::ScopedMessages messages;
    sim::BusScope bus;
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
    auto description = sim::UnitDescription::forType(3, "BKPBOOT1");
    // Set before the description is handed to the bus and to the content, so both are made from
    // the same code.
    description.answerCode = 1;
    auto simulated = sim::UnitBus::instance().plug(description);
    ASSERT_NE(simulated, nullptr);
    auto content = sim::UnitContent::create(description);
    content->install(*simulated);
    auto unit = sim::connectToBusUnit("BKPBOOT1");
    // Running and being in user mode are separate states: this unit answers and connects, yet its
    // code is not the one a backup requires.
    ASSERT_TRUE(unit->isRunning());
    ASSERT_NE(unit->getHardwareDescription().code, CalvoraBackupManager::userMode);
    calvoramodel::Model unitModel(*unit, 0);
    remote::UnitSession session(unitModel);

    FolderAnswer chooser;
    // A real folder is offered so that the test can fail: if the chooser were shown after all, a
    // request would be recorded and the backup would have somewhere to write.
    chooser.folder = root.root().getChildFile("never");
    gui::BoxScript script;
    script.press(0);
    // Launched without a window or a callback, so the box is the only sign to wait for.
    CalvoraBackupManager(session, CalvoraBackupManager::full).launch(nullptr);
    testsupport::pumpUntil([&] { return !script.getShown().empty(); }, 5000);
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "The unit is not ready");
    EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_FALSE(root.root().getChildFile("never").exists());
    EXPECT_EQ(common::RuntimeEnvironment::getInstance().getBackupsDirectory().getNumberOfChildFiles(
                  juce::File::findFilesAndDirectories),
              0);
    common::ResourceStore::getInstance().clearSource();
}
} // namespace
