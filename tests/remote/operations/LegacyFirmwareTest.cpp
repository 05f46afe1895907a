// The legacy firmware flows through a unit session against strict simulated units: the names of
// the generation-3 firmware files, the legacy backup folders (their names and the search for a
// unit's newest one), the cabinet list recorded in a backup, the upgrade's steps in their order
// and the restore steps a backup gives, with the question about cabinets the computer lacks
// answered through the box seam; then a backup made by the upgrade's steps and restored onto
// another unit, compared on the simulated units.
#include "ComputerCabinets.h"
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/BackupDetails.h"
#include "remote/CabinetTransferCommands.h"
#include "remote/LegacyFirmwareManager.h"
#include "remote/RemoteModule.h"
#include "remote/SendCalvoraPresetCommand.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UnitSession.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "common/ResourceStore.h"
#include "common/UserMessageScope.h"
#include "gui/BoxScript.h"
#include "model/CommandBatch.h"
#include "units/TransferFixtures.h"
#include "units/Wire.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::LegacyFirmwareManager;

// One test uses LGC000031 as another unit's serial, which begins with this one. Keep that relation
// if the value changes.
constexpr const char* serial = "LGC00003";

// A simulated unit plugged in and opened by a unit session with its full model.
struct SessionUnit
{
    // A constructor cannot use the ASSERT macros, so a failure shows only as a null session.
    // Callers check ready() before they use unit() or run(), since both dereference the session.
    SessionUnit(const std::string& serialNumber, int type, std::vector<sim::StoredCabinet> cabinets,
                std::map<int, std::vector<sim::StoredUserIR>> userIRs = {}, sim::Version firmware = {4, 13})
    {
        auto description = sim::UnitDescription::forType(type, serialNumber);
        description.firmware = firmware;
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        // Content, presets, banks and transfers are installed before the session opens the bus
        // channel, so that the unit can answer from the first query on.
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->setCabinets(std::move(cabinets));
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);
        // The seed bank * 100 + slot gives each entry its own samples: bank 1 slot 1 has 101 and
        // bank 3 slot 0 has 300. A record that landed in the wrong place would then differ in its
        // samples, not just in its name.
        for (auto& [bank, entries] : userIRs)
            for (const auto& entry : entries)
                transfers->storeUserIR(bank, entry.slot, entry.name,
                                       sim::fixtures::testSamples(896, (std::uint32_t)(bank * 100 + entry.slot)));

        session = std::make_unique<remote::UnitSession>();
        session->useMessageManagerNotifier(sim::openBusChannel(serialNumber));
        // createModel is tried only on a running unit. Either failure drops the session, so
        // ready() has a single thing to look at.
        if (!session->getUnit()->isRunning() || !session->createModel(remote::UnitSession::templateFolder))
            session.reset();
    }
    ~SessionUnit()
    {
        // Both checks are needed: a unit that failed to open has no session, and the boot loader
        // case opens a new session without calling createModel on it.
        if (session != nullptr && session->getModel() != nullptr)
            session->getModel()->clearCurrentProgressProvider();
    }

    bool ready() const { return session != nullptr; }
    calvora::Calvora& unit() const { return *session->getUnit(); }

    // When the time-out passes first, ended stays false and the other two keep their initial
    // values, so tests look at ended before they trust a status.
    struct Outcome
    {
        bool ended = false;
        Status status = Status::notRun;
        juce::String error;
    };

    // Runs the commands as one batch on the session's model.
    Outcome run(LegacyFirmwareManager::Commands commands, int timeoutMs = 120000)
    {
        Outcome outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
            });
        // The transaction is a temporary that is gone at the end of this statement, so it is no
        // longer open when the message loop below gets to run the batch.
        session->getModel()->beginTransaction()->push(std::make_unique<model::CommandBatch>(std::move(commands), false),
                                                      &end);
        // The result of the wait is not used here; a batch that did not end in time is seen by the
        // caller as ended being false.
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        return outcome;
    }

    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    // Declared last and so destroyed first: the session closes while the simulated unit and
    // everything installed on it still exist.
    std::unique_ptr<remote::UnitSession> session;
};

class LegacyFirmware : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
    }
    void TearDown() override
    {
        // The sessions are closed while the resource source is still set. Left to the fixture's
        // destructor, they would close after clearSource.
        units.clear();
        common::ResourceStore::getInstance().clearSource();
    }

    // Returns a reference that stays valid when more units are plugged in, because the vector
    // holds pointers and only those move when it grows. The unit may have failed to open, so the
    // test still asserts ready().
    SessionUnit& plug(const std::string& serialNumber, std::vector<sim::StoredCabinet> cabinets = {},
                      std::map<int, std::vector<sim::StoredUserIR>> userIRs = {}, int type = 3,
                      sim::Version firmware = {4, 13})
    {
        units.push_back(
            std::make_unique<SessionUnit>(serialNumber, type, std::move(cabinets), std::move(userIRs), firmware));
        return *units.back();
    }

    // Every call makes a new manager with no backup folder chosen yet. A test that asks for
    // getBackupFolder() afterwards must keep the manager it ran the flow on. The manager refers to
    // the unit's session and to the fixture's library, so it must not outlive them.
    LegacyFirmwareManager manager(SessionUnit& unit) const
    {
        LegacyFirmwareManager legacy(*unit.session);
        legacy.setLegacyBackupsFolder(legacyFolder());
        legacy.setCabinetLibrary(&library);
        return legacy;
    }

    juce::File legacyFolder() const { return folder.get().getChildFile("Backups").getChildFile("Legacy"); }
    // A subfolder of the folder that writeGeneration4 fills, so both generations can be present in
    // one test without their files mixing.
    juce::File firmwareFolder() const { return folder.get().getChildFile("Firmware").getChildFile("Legacy"); }

    // The generation-3 part files of a unit type (main parts of 3.29 and 3.32) in the firmware
    // folder, under the names of the model word given.
    void writeLegacyFirmware(int type, const juce::String& word, bool first = true, bool second = true)
    {
        // An ASSERT in a helper leaves only the helper, and works here because it returns nothing.
        // The calling test would go on after such a failure.
        ASSERT_TRUE(firmwareFolder().createDirectory().wasOk());
        for (const auto& [minor, wanted] : {std::pair<int, bool>{29, first}, {32, second}})
        {
            if (!wanted)
                continue;
            sim::fixtures::FirmwarePartSpec spec;
            // The target code comes from the type and the file name from the word, and the two
            // need not agree. Type 4 with the word "Arvo" gives Calvora_Arvo_v3_29.kvf holding a
            // part for target 4, which is how the tests make a file with the right name and the
            // wrong content.
            spec.targetCode = type == 4 ? 4 : 3;
            spec.major = 3;
            spec.minor = minor;
            spec.bodySize = 600;
            const auto bytes = sim::fixtures::firmwarePart(spec);
            const auto file = firmwareFolder().getChildFile("Calvora_" + word + "_v3_" + juce::String(minor) + ".kvf");
            ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        }
    }

    // A loose generation-4 set for a type-3 unit (main part and DSP add-on) in the firmware folder.
    juce::File writeGeneration4(int minor)
    {
        const auto target = folder.get().getChildFile("Firmware");
        // EXPECT and not ASSERT, because the ASSERT macros cannot be used in a function that
        // returns a value. The same holds for backupOf.
        EXPECT_TRUE(target.createDirectory().wasOk());
        const auto stem = "Calvora_Arvo_4_" + juce::String(minor);
        sim::fixtures::FirmwarePartSpec spec;
        spec.major = 4;
        spec.minor = minor;
        spec.bodySize = 700;
        // Both parts are needed for a complete set. A minor of 20 gives Calvora_Arvo_4_20_MCU.kvf
        // with target code 3 and Calvora_Arvo_4_20_DSP.kvf with target code 12.
        for (const auto& [suffix, code] : {std::pair<const char*, int>{"_MCU.kvf", 3}, {"_DSP.kvf", 12}})
        {
            spec.targetCode = code;
            const auto bytes = sim::fixtures::firmwarePart(spec);
            EXPECT_TRUE(target.getChildFile(stem + suffix).replaceWithData(bytes.data(), bytes.size()));
        }
        return target;
    }

    // A unit that goes into its boot loader whenever the editor restarts it (as before a
    // firmware part), and back to its own software after the part.
    static void restartIntoBootLoader(sim::SimulatedUnit& unit)
    {
        // Replaces the unit's own answer to the reboot command. The flag is set again at each
        // restart, so the second part of an installation run finds the boot loader just as the
        // first one did.
        unit.setHandler(sim::wire::commandMode, sim::wire::rebootCommand,
                        [](sim::SimulatedUnit& u, const sim::Report&)
                        {
                            // The current faults are read, changed and written back, so other
                            // settings a test has made stay in force.
                            auto faults = u.faults();
                            faults.upgradeModeAfterReboot = true;
                            u.setFaults(faults);
                            u.reboot();
                        });
    }

    // Runs a flow and waits until its batch has ended and its context has gone.
    struct FlowEnd
    {
        // A count and not a flag, so that a callback called twice is noticed. It stays 0 when the
        // flow never started or did not end in time.
        int calls = 0;
        Status status = Status::notRun;
        juce::String error;
        // How many of the batch's commands had finished when it ended, which tells at which step a
        // failed flow stopped.
        size_t finished = 0;
    };
    FlowEnd runFlow(SessionUnit& unit, const std::function<void(LegacyFirmwareManager::Callback)>& start,
                    int timeoutMs = 120000)
    {
        FlowEnd end;
        // start must hand this callback on to the flow it launches; nothing else tells this
        // function that the batch has ended.
        start(
            [&end](const model::CommandBatch& batch)
            {
                ++end.calls;
                end.status = batch.getStatus();
                end.error = batch.getErrorText();
                end.finished = batch.getFinished().size();
            });
        auto* unitModel = unit.session->getModel();
        // The callback alone is not enough: the execution context can still be there when it runs.
        // Waiting for both means that the next flow, or the end of the test, meets a model at
        // rest.
        testsupport::pumpUntil([&] { return end.calls > 0 && unitModel->getNumExecutionContexts() == 0; }, timeoutMs);
        // Gives a second callback or a late box time to appear, so that the counts the tests check
        // would show it.
        testsupport::pumpFor(50);
        return end;
    }

    // Counts what the current transfers object has received. A test that puts a new object in its
    // place starts again from 0.
    static int firmwarePartsReceived(const SessionUnit& unit) { return (int) unit.transfers->firmware().size(); }

    // A backup folder of the unit with a valid index, modified at the time given.
    juce::File backupOf(const juce::String& name, const calvora::HardwareDescription& unit, juce::Time modified)
    {
        const auto backup = legacyFolder().getChildFile(name);
        // Writes an index for the unit passed in, which need not be the one the folder is named
        // after. The downgrade's question about a foreign backup is tested with such a mismatch.
        EXPECT_TRUE(remote::BackupDetails(backup).create(unit));
        // Set after the index is written, since creating a file inside a folder changes the
        // folder's own modification time and would undo the value.
        EXPECT_TRUE(backup.setLastModificationTime(modified));
        return backup;
    }

    sim::BusScope bus;
    ShippedMessages messages;
    testsupport::TempFolder folder;
    // Built from the temporary folder and therefore declared after it; managers keep a pointer to
    // this object.
    ComputerLibrary library{folder.get()};
    std::vector<std::unique_ptr<SessionUnit>> units;
};

juce::Time at(int year, int month, int day)
{
    // JUCE counts months from 0, so one is taken off: at(2026, 3, 1) passes 2 and means noon on 1
    // March.
    return juce::Time(year, month - 1, day, 12, 0);
}

// Picks the commands of one type and keeps their order. The pointers still belong to the list, so
// they are valid only as long as it keeps its commands.
template <typename C> std::vector<const C*> commandsOf(const LegacyFirmwareManager::Commands& commands)
{
    std::vector<const C*> found;
    for (const auto& command : commands)
        if (const auto* typed = dynamic_cast<const C*>(command.get()))
            found.push_back(typed);
    return found;
}
} // namespace

// The generation-3 files of a unit: "Vantor" for type 4 only, "Arvo" for every other type.
TEST(LegacyFirmwareFiles, TheModelWordFollowsTheUnitType)
{
    // The folder need not exist, because the test compares the paths only and never opens them.
    const juce::File folder("/firmware/Legacy");
    const struct
    {
        int type;
        const char* first;
        const char* second;
    } table[] = {{3, "Calvora_Arvo_v3_29.kvf", "Calvora_Arvo_v3_32.kvf"},
                 {4, "Calvora_Vantor_v3_29.kvf", "Calvora_Vantor_v3_32.kvf"},
                 {7, "Calvora_Arvo_v3_29.kvf", "Calvora_Arvo_v3_32.kvf"},
                 {0, "Calvora_Arvo_v3_29.kvf", "Calvora_Arvo_v3_32.kvf"}};
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.type);
        const auto [first, second] = LegacyFirmwareManager::legacyFirmwareFiles(folder, row.type);
        EXPECT_EQ(first, folder.getChildFile(row.first));
        EXPECT_EQ(second, folder.getChildFile(row.second));
    }
}

// The serial number names the folder as one file-name component: whatever the unit reports, the
// backup stays directly inside the legacy backups folder.
TEST(LegacyFirmwareFiles, TheBackupFolderIsNamedBySerialAndMinute)
{
    const juce::File legacy("/backups/Legacy");
    // The month counts from 0, so 11 is December and the name reads 20261218. The 30 seconds do
    // not appear in it, so two backups of one unit within the same minute get the same name.
    const auto time = juce::Time(2026, 11, 18, 9, 5, 30);
    const struct
    {
        const char* serialNumber;
        const char* name;
    } table[] = {{"ARVO0001", "ARVO0001-20261218-0905.kvl"},
                 {"../../etc", ".._.._etc-20261218-0905.kvl"},
                 {"A\\B:C", "A_B_C-20261218-0905.kvl"},
                 {"", "_-20261218-0905.kvl"}};
    // Slash, backslash and colon each become an underscore while dots stay, so "../../etc" turns
    // into ".._.._etc", a single name and no longer a path. An empty serial gives a lone
    // underscore, so the name still has something before its first hyphen.
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.serialNumber);
        const auto backup = LegacyFirmwareManager::backupFolderFor(legacy, row.serialNumber, time);
        EXPECT_EQ(backup.getParentDirectory(), legacy);
        EXPECT_EQ(backup.getFileName(), row.name);
    }
}

// The newest backup by modification time, whatever the dates in the names say; backups of other
// units are not considered, those whose serial merely begins with this one's included; files
// and folders without the extension neither.
TEST_F(LegacyFirmware, TheLatestBackupIsTheUnitsNewestByModificationTime)
{
    auto& unit = plug(serial);
    ASSERT_TRUE(unit.ready());
    const auto& description = unit.unit().getHardwareDescription();
    auto legacy = manager(unit);

    EXPECT_FALSE(legacy.findLatestBackup()) << "no legacy folder yet";
    ASSERT_TRUE(legacyFolder().createDirectory().wasOk());
    EXPECT_FALSE(legacy.findLatestBackup()) << "an empty legacy folder";

    // Here the name and the folder disagree: this one is dated June 2026 in its name but was
    // modified in January, while the next is dated 2025 and was modified in March. Only a
    // comparison of modification times picks the second.
    backupOf("LGC00003-20260601-1000.kvl", description, at(2026, 1, 1));
    const auto newest = backupOf("LGC00003-20250101-1000.kvl", description, at(2026, 3, 1));
    // This folder and the two after it are modified in June, later than the expected one, so each
    // would win if it were let in. This one passes a plain prefix test on the serial, the next
    // belongs to another serial and the third lacks the extension.
    backupOf("LGC000031-20260701-1000.kvl", description, at(2026, 6, 1));
    backupOf("OTHER0001-20260701-1000.kvl", description, at(2026, 6, 1));
    backupOf("LGC00003-20260801-1000", description, at(2026, 6, 1));
    // Has a fitting serial and extension but is a plain file, so matching the name is not enough
    // for an entry to count.
    ASSERT_TRUE(legacyFolder().getChildFile("LGC00003-20260901-1000.kvl").replaceWithText("not a folder"));

    ASSERT_TRUE(legacy.findLatestBackup());
    EXPECT_EQ(legacy.getBackupFolder(), newest);

    // Added after a search has already succeeded, and with the oldest date in its name. The same
    // manager has to look at the folder again and replace the result it holds.
    const auto later = backupOf("LGC00003-20240101-1000.kvl", description, at(2026, 4, 1));
    ASSERT_TRUE(legacy.findLatestBackup());
    EXPECT_EQ(legacy.getBackupFolder(), later);
}

// The unit's cabinets, read from the unit when the editor holds none, recorded in the index in
// list order; a folder without an index is refused and left without one.
TEST_F(LegacyFirmware, TheCabinetListIsRecordedInTheBackupsIndex)
{
    // Slot 1 is left empty, so the slots 0, 2 and 3 differ from the list positions 0, 1 and 2. The
    // check at the end can then tell which of them was recorded.
    auto& unit = plug(serial, {cabinet(0, "Marrow"), cabinet(2, "Quill"), cabinet(3, "Fen")});
    ASSERT_TRUE(unit.ready());
    ASSERT_TRUE(unit.unit().getCabinetBankManager().getCabinets().empty());
    auto legacy = manager(unit);

    // Choosing the folder does not create it or its index. That is why the first attempt to add
    // cabinets is refused, and why the index has to be created before the second.
    legacy.setBackupFolder(legacyFolder().getChildFile("LGC00003-20261218-0900.kvl"));
    EXPECT_FALSE(legacy.addCabinetsToBackup());
    EXPECT_FALSE(legacy.getBackupFolder().getChildFile(remote::BackupDetails::fileName).exists());

    ASSERT_TRUE(remote::BackupDetails(legacy.getBackupFolder()).create(unit.unit().getHardwareDescription()));
    ASSERT_TRUE(legacy.addCabinetsToBackup());

    remote::BackupDetails details(legacy.getBackupFolder());
    ASSERT_TRUE(details.load());
    // Added only after the list was recorded: the index holds the names whatever the computer has.
    // \"Fen\" is left out of the library and so comes back as missing.
    library.add("Marrow");
    library.add("Quill");
    const auto cabinets = details.getCabinets(library);
    ASSERT_EQ(cabinets.present.size(), 2u);
    EXPECT_EQ(cabinets.present[0]->getName(), "Marrow");
    EXPECT_EQ(cabinets.present[1]->getName(), "Quill");
    EXPECT_EQ(cabinets.missing, juce::StringArray{"Fen"});
    const auto* section = details.getRoot()->getChildByName("cabinets");
    ASSERT_NE(section, nullptr);
    juce::StringArray slots;
    for (const auto* entry : section->getChildIterator())
        slots.add(entry->getStringAttribute("slot"));
    EXPECT_EQ(slots, (juce::StringArray{"0", "2", "3"}));
}

// The upgrade backs the presets up first (their names read when the editor holds none), then
// installs the firmware, then reads each of the four user-IR banks from the unit into the backup.
TEST_F(LegacyFirmware, TheUpgradeBacksUpPresetsThenInstallsThenBacksUpTheFourBanks)
{
    auto& unit = plug(serial);
    ASSERT_TRUE(unit.ready());
    ASSERT_TRUE(unit.unit().getPresetManager().getPresets().empty());
    auto legacy = manager(unit);
    legacy.setBackupFolder(legacyFolder().getChildFile("LGC00003-20261218-0900.kvl"));

    auto firmware = std::make_unique<ProbeCommand>([](ProbeCommand& probe) { return probe.done(); });
    // Taken before the command is moved away. The pointer stays good because the returned list
    // owns the same object, and it is all the test needs to recognise the step.
    const auto* firmwareStep = firmware.get();
    const auto commands = legacy.upgradeCommands(std::move(firmware));

    // One preset backup, one firmware step and four user-IR banks make six.
    ASSERT_EQ(commands.size(), 6u);
    const auto* presets = dynamic_cast<const remote::BackupCalvoraPresetsCommand*>(commands[0].get());
    ASSERT_NE(presets, nullptr);
    EXPECT_FALSE(unit.unit().getPresetManager().getPresets().empty()) << "the names were read first";
    // Compared with the names just read, so the step must have been built after the reading. Built
    // from the empty list, it would have had nothing to back up.
    EXPECT_EQ(presets->getPendingPositions().size(), unit.unit().getPresetManager().getPresets().size());
    EXPECT_EQ(commands[1].get(), firmwareStep);
    for (int bank = 1; bank <= 4; ++bank)
    {
        SCOPED_TRACE(bank);
        // Banks count from 1 and the first two places are taken, so bank 1 is at index 2 and bank
        // 4 at index 5.
        const auto* userIRs = dynamic_cast<const remote::BackupCalvoraUserIRsCommand*>(commands[1 + bank].get());
        ASSERT_NE(userIRs, nullptr);
        EXPECT_EQ(userIRs->getBank(), bank);
        EXPECT_TRUE(userIRs->loadsBankFirst());
    }
}

// What a backup gives to restore: cabinets ready on the computer (a question naming the others,
// "No" stopping everything), one legacy-record send per bank that has files, with 5 s per file
// and 1 s more, and the presets; nothing for what the backup lacks.
TEST_F(LegacyFirmware, TheRestoreStepsFollowWhatTheBackupHolds)
{
    auto& unit = plug(serial);
    ASSERT_TRUE(unit.ready());
    const auto& description = unit.unit().getHardwareDescription();
    const common::UserMessageScope texts(LegacyFirmwareManager::downgradeMessages);
    library.add("Marrow");
    library.add("Quill");
    // In the library but of the Store kind, and expected among the missing ones. Being known to
    // the library is not enough for a cabinet to be ready for sending.
    library.add("Cloud", ecosystem::Cabinet::Store);

    const struct Row
    {
        const char* name;
        juce::StringArray cabinets;
        std::vector<std::pair<int, const char*>> userIRs; // bank, name
        // The result of the button to press: 1 goes on without the missing cabinets and 2 stops.
        int answer;                                       // 0: no question expected
        juce::String question;
        bool stops;
        int cabinetCommands;
        // In the first row bank 1 has two files, so 2 * 5000 + 1000 = 11000 ms, and bank 3 has
        // one, so 6000 ms. Bank 2 has none there and gets no command.
        std::vector<std::pair<int, int>> userIRSends; // bank, time-out
    } table[] = {
        {"everything restorable",
         {"Marrow", "Quill"},
         {{1, "Hall"}, {1, "Room"}, {3, "Plate"}},
         0,
         {},
         false,
         1,
         {{1, 11000}, {3, 6000}}},
        {"no cabinet and no IR", {}, {}, 0, {}, false, 0, {}},
        {"one cabinet missing, go on",
         {"Marrow", "Ghost"},
         {{2, "Hall"}},
         1,
         texts.format("MissingCabinet", "Ghost"),
         false,
         1,
         {{2, 6000}}},
        {"none restorable, go on",
         {"Ghost", "Cloud"},
         {},
         1,
         texts.format("MissingCabinets", "Ghost, Cloud"),
         false,
         0,
         {}},
        {"missing ones, stop",
         {"Marrow", "Ghost", "Cloud"},
         {{1, "Hall"}},
         2,
         texts.format("MissingCabinets", "Ghost, Cloud"),
         true,
         0,
         {}},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.name);
        const auto backup = folder.get().getChildFile(row.name);
        remote::BackupDetails details(backup);
        details.createHeader(description);
        // One counter runs through cabinets and user IRs. In the first row the cabinets take 0 and
        // 1, and the user IRs 2, 3 and 4. The sends are still expected to start at slot 0, so the
        // recorded slots do not decide where they begin.
        int slot = 0;
        for (const auto& name : row.cabinets)
            details.addCabinet(slot++, name);
        for (const auto& [bank, name] : row.userIRs)
            details.addUserIR(bank, slot++, name);
        ASSERT_TRUE(details.save());

        gui::BoxScript script;
        if (row.answer != 0)
            script.press(row.answer);
        // Any question is asked and answered inside this call, so the script has to be finished as
        // soon as it returns, with no message loop run in between.
        auto commands = manager(unit).restoreCommands(details, {3, 32, 0}, nullptr);
        EXPECT_TRUE(script.isFinished());
        EXPECT_EQ(script.getUnexpectedCount(), 0);
        if (row.answer != 0)
        {
            ASSERT_EQ(script.getShown().size(), 1u);
            EXPECT_EQ(script.getShown()[0].title, texts.getString("Title"));
            EXPECT_EQ(script.getShown()[0].message, row.question);
            EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
        }
        // Stopping gives no list at all, which differs from a backup with nothing to restore: the
        // second row expects a list that is present and empty.
        if (row.stops)
        {
            EXPECT_FALSE(commands.has_value());
            continue;
        }
        ASSERT_TRUE(commands.has_value());
        const auto cabinetSends = commandsOf<remote::SendCabinetsToCalvoraCommand>(*commands);
        // All restorable cabinets go into one command. When none is left, as in the row with only
        // \"Ghost\" and \"Cloud\", there is no command and not an empty one.
        ASSERT_EQ((int) cabinetSends.size(), row.cabinetCommands);
        for (const auto* send : cabinetSends)
        {
            EXPECT_EQ(send->getNextSlot(), 0);
            EXPECT_EQ(send->getTimeoutMs(), 60000);
        }
        std::vector<std::pair<int, int>> sends;
        for (const auto* send : commandsOf<remote::SendUserIRToCalvoraCommand>(*commands))
        {
            EXPECT_EQ(send->getSourceKind(), remote::SendUserIRToCalvoraCommand::legacyBackups);
            EXPECT_EQ(send->getNextSlot(), 0);
            sends.emplace_back(send->getBank(), send->getMessageTimeoutMs());
        }
        EXPECT_EQ(sends, row.userIRSends);
        EXPECT_TRUE(commandsOf<remote::SendCalvoraPresetCommand>(*commands).empty()) << "the backup has no presets";
        // The sizes add up only if the list holds nothing but the two kinds counted above, so a
        // step of another type would be noticed here.
        EXPECT_EQ(commands->size(), cabinetSends.size() + sends.size());
    }
}

// The upgrade's backup steps run on one unit fill its legacy backup (preset files, cabinet list,
// user-IR files); the restore steps of that backup then give another unit the same cabinets,
// user IRs (as legacy records, samples kept) and presets.
TEST_F(LegacyFirmware, ABackupMadeByTheUpgradeStepsRestoresOntoAnotherUnit)
{
    auto& source = plug("LGCA0003", {cabinet(0, "Marrow"), cabinet(1, "Quill")},
                        {{1, {userIR(0, "Hall"), userIR(1, "Room")}}, {3, {userIR(0, "Plate")}}});
    ASSERT_TRUE(source.ready());
    // Two presets get their own name and value, 40 at position 0 and 43 at position 3, so the
    // comparison at the end can tell them from each other and from the other unit's own content.
    for (const auto& [position, name] : std::vector<std::pair<int, std::string>>{{0, "ALPHA"}, {3, "BRAVO"}})
    {
        // The preset is fetched, changed and stored back with setPreset, so that what is not set
        // here keeps its value.
        auto preset = source.content->preset(position);
        preset.name = name;
        preset.parameters[5] = 40 + position;
        ASSERT_TRUE(source.content->setPreset(position, preset));
    }

    auto backup = manager(source);
    backup.setBackupFolder(
        LegacyFirmwareManager::backupFolderFor(legacyFolder(), "LGCA0003", juce::Time::getCurrentTime()));
    // The index has to exist before the cabinets are added, and both come before the commands run.
    // The steps are done by hand here because upgradeCommands builds only the part that runs as a
    // batch.
    ASSERT_TRUE(remote::BackupDetails(backup.getBackupFolder()).create(source.unit().getHardwareDescription()));
    ASSERT_TRUE(backup.addCabinetsToBackup());
    // Null is passed for the firmware step, so this batch backs the unit up and leaves its
    // software as it is.
    const auto made = source.run(backup.upgradeCommands(nullptr));
    ASSERT_TRUE(made.ended);
    ASSERT_EQ(made.status, Status::done) << made.error;
    EXPECT_TRUE(source.simulated->violations().empty());

    auto& target = plug("LGCB0003");
    ASSERT_TRUE(target.ready());
    library.add("Marrow");
    library.add("Quill");
    auto restore = manager(target);
    // The search goes by serial, so the second unit does not find the folder made for the first.
    // The backup is therefore opened by its path below.
    ASSERT_TRUE(restore.findLatestBackup() == false) << "the backup is the other unit's";
    remote::BackupDetails details(backup.getBackupFolder());
    ASSERT_TRUE(details.load());
    EXPECT_TRUE(details.belongsTo(source.unit().getHardwareDescription()));
    EXPECT_FALSE(details.belongsTo(target.unit().getHardwareDescription()));

    // The script has no steps, because both cabinets are on the computer and nothing should be
    // asked. restoreCommands also takes another unit's backup without a question; that question
    // belongs to the downgrade flow.
    gui::BoxScript script;
    auto commands = restore.restoreCommands(details, {3, 32, 0}, nullptr);
    EXPECT_TRUE(script.getShown().empty());
    ASSERT_TRUE(commands.has_value());
    const auto restored = target.run(std::move(*commands));
    ASSERT_TRUE(restored.ended);
    ASSERT_EQ(restored.status, Status::done) << restored.error;
    EXPECT_TRUE(target.simulated->violations().empty());

    juce::StringArray cabinets;
    for (const auto& entry : target.banks->cabinets())
        cabinets.add(entry.name);
    EXPECT_EQ(cabinets, (juce::StringArray{"Marrow", "Quill"}));
    // Expected at the same bank and slot as on the first unit. This works because the slots used
    // there start at 0 and have no gap.
    for (const auto& [bank, slot, name] :
         std::vector<std::tuple<int, int, std::string>>{{1, 0, "Hall"}, {1, 1, "Room"}, {3, 0, "Plate"}})
    {
        SCOPED_TRACE(name);
        const auto sent = target.transfers->stored(bank, slot);
        const auto original = source.transfers->stored(bank, slot);
        ASSERT_TRUE(sent.has_value());
        ASSERT_TRUE(original.has_value());
        EXPECT_EQ(sent->name, name);
        // The record has the size of the older layout although the samples are equal, so the two
        // units are compared by name and samples and not byte by byte.
        EXPECT_EQ(sent->record.size(), sim::wire::userIRVersion2Bytes) << "a legacy record";
        EXPECT_EQ(sent->samples, original->samples);
    }
    // Bank 2 was empty on the first unit, so nothing may turn up in it here.
    EXPECT_FALSE(target.transfers->stored(2, 0).has_value());
    // Covers every position before the star position and not just the two changed ones, so a
    // preset restored to the wrong place is found as well.
    for (int position = 0; position < source.content->starPosition(); ++position)
    {
        SCOPED_TRACE(position);
        EXPECT_EQ(target.content->preset(position).name, source.content->preset(position).name);
        EXPECT_EQ(target.content->preset(position).parameters[5], source.content->preset(position).parameters[5]);
    }
}

// The files the downgrade needs, by the unit's model word: missing ones are named in a box and
// nothing starts (no question, no restart).
TEST_F(LegacyFirmware, MissingGeneration3FilesStopTheDowngradeBeforeAnything)
{
    const common::UserMessageScope texts(LegacyFirmwareManager::downgradeMessages);
    const struct
    {
        const char* name;
        int type;
        const char* word;
        bool first, second;
    } table[] = {{"a type-4 unit beside the other model's files", 4, "Arvo", true, true},
                 {"a type-3 unit beside the other model's files", 3, "Vantor", true, true},
                 {"the 3.29 file missing", 3, "Arvo", false, true},
                 {"the 3.32 file missing", 3, "Arvo", true, false}};
    // Units of earlier rows stay plugged in until TearDown, so each row needs a serial of its own.
    int n = 0;
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.name);
        // Without this the files of earlier rows would stay. The first row leaves a full pair
        // under \"Arvo\", which would complete the pair that the last two rows need incomplete.
        firmwareFolder().deleteRecursively();
        // In the first two rows the content does fit the unit's type and only the names are for
        // the other model, so the refusal comes from the names.
        writeLegacyFirmware(row.type, row.word, row.first, row.second);
        auto& unit = plug("LGCM000" + std::to_string(n++), {}, {}, row.type);
        ASSERT_TRUE(unit.ready());
        // Forgets what opening the session left in the records, so the checks below are about the
        // downgrade alone.
        unit.simulated->clearRecords();
        gui::BoxScript script;
        script.then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });
        int calls = 0;
        manager(unit).downgradeFrom4To3(firmwareFolder(), {texts.getString("Title"), nullptr},
                                        [&calls](const model::CommandBatch&) { ++calls; });
        // The box may be answered only once the message loop runs. The further 100 ms leave time
        // for a batch or a restart that should not have begun.
        testsupport::pumpUntil([&] { return script.isFinished(); }, 5000);
        testsupport::pumpFor(100);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].message, texts.getString("MissingFiles"));
        EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(unit.simulated->rebootCount(), 0);
        EXPECT_EQ(unit.session->getModel()->getNumExecutionContexts(), 0u);
    }
}

// Without a backup of its own the downgrade asks whether to go on with nothing to restore; with
// another unit's backup under this unit's serial it asks again after the confirmation. "No"
// stops each before the unit is touched.
TEST_F(LegacyFirmware, TheDowngradesQuestionsStopItOnNo)
{
    const common::UserMessageScope texts(LegacyFirmwareManager::downgradeMessages);
    writeLegacyFirmware(3, "Arvo");
    auto& unit = plug(serial);
    ASSERT_TRUE(unit.ready());
    // Plugged in for its hardware description, which goes into a backup folder named after the
    // first unit.
    auto& other = plug("LGCX0003");
    ASSERT_TRUE(other.ready());

    {
        // The order of these blocks matters. The first needs a legacy folder with no backup, and
        // each of the others adds one that is newer than those before it.
        SCOPED_TRACE("no backup");
        gui::BoxScript script;
        script.press(2);
        manager(unit).downgradeFrom4To3(firmwareFolder(), {texts.getString("Title"), nullptr}, {});
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].message, texts.getString("BackupFileMissing"));
        EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
    }
    {
        SCOPED_TRACE("another unit's backup");
        backupOf("LGC00003-20261218-0900.kvl", other.unit().getHardwareDescription(), at(2026, 6, 1));
        gui::BoxScript script;
        // The first press accepts the confirmation, which does not yet mention the foreign backup,
        // and the second answers No to the question about it.
        script.press(1).press(2);
        manager(unit).downgradeFrom4To3(firmwareFolder(), {texts.getString("Title"), nullptr}, {});
        ASSERT_EQ(script.getShown().size(), 2u);
        EXPECT_EQ(script.getShown()[0].message, texts.getString("Confirm"));
        EXPECT_EQ(script.getShown()[1].message, texts.getString("InvalidBackupFile"));
        EXPECT_EQ(script.getUnexpectedCount(), 0);
    }
    {
        SCOPED_TRACE("the confirmation");
        // Modified in July and so newer than the foreign backup from June. The unit's own backup
        // is found, and the confirmation is the only question.
        backupOf("LGC00003-20261218-1000.kvl", unit.unit().getHardwareDescription(), at(2026, 7, 1));
        gui::BoxScript script;
        script.press(2);
        manager(unit).downgradeFrom4To3(firmwareFolder(), {texts.getString("Title"), nullptr}, {});
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].message, texts.getString("Confirm"));
    }
    // One wait and one set of checks serve all three blocks, since none of them may have touched
    // the unit or left a context behind.
    testsupport::pumpFor(100);
    EXPECT_EQ(unit.simulated->rebootCount(), 0);
    EXPECT_EQ(firmwarePartsReceived(unit), 0);
    EXPECT_EQ(unit.session->getModel()->getNumExecutionContexts(), 0u);
}

// The downgrade of a unit whose content went: both generation-3 files installed in turn (older
// firmware without a question), then the unit's newest backup restored in the older preset
// layout; "Success" told without a parent, and the callback gets the finished batch.
TEST_F(LegacyFirmware, TheDowngradeInstallsBothFilesThenRestoresTheBackup)
{
    const common::UserMessageScope texts(LegacyFirmwareManager::downgradeMessages);
    writeLegacyFirmware(3, "Arvo");
    auto& unit = plug(serial, {cabinet(0, "Marrow"), cabinet(1, "Quill")}, {{2, {userIR(0, "Hall")}}});
    ASSERT_TRUE(unit.ready());
    auto named = unit.content->preset(1);
    named.name = "ALPHA";
    ASSERT_TRUE(unit.content->setPreset(1, named));

    // The backup the upgrade would have made.
    auto legacy = manager(unit);
    legacy.setBackupFolder(
        LegacyFirmwareManager::backupFolderFor(legacyFolder(), serial, juce::Time::getCurrentTime()));
    ASSERT_TRUE(remote::BackupDetails(legacy.getBackupFolder()).create(unit.unit().getHardwareDescription()));
    ASSERT_TRUE(legacy.addCabinetsToBackup());
    ASSERT_EQ(unit.run(legacy.upgradeCommands(nullptr)).status, Status::done);

    // What the firmware change leaves of the unit's content.
    unit.banks->setCabinets({});
    // A new transfers object holds no user IRs and no received parts, so both the restored
    // \"Hall\" and the two firmware parts counted later must come from the downgrade.
    unit.transfers = sim::UnitTransfers::create(unit.banks);
    unit.transfers->install(*unit.simulated);
    // Overwrites the name that is in the backup, so finding \"ALPHA\" at the end shows that the
    // preset was sent back.
    named.name = "USER";
    ASSERT_TRUE(unit.content->setPreset(1, named));
    restartIntoBootLoader(*unit.simulated);
    library.add("Marrow");
    library.add("Quill");

    gui::BoxScript script;
    // One step per box in the order they come: Yes to the confirmation, the progress window left
    // alone, and the result box closed.
    script.press(1).leaveOpen().then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });
    const auto end = runFlow(
        unit,
        [&](LegacyFirmwareManager::Callback callback) {
            // The manager is a temporary that is gone when this statement ends, long before the
            // batch does. The flow must therefore own or copy whatever it still needs from it.
            manager(unit).downgradeFrom4To3(firmwareFolder(), {texts.getString("Title"), nullptr}, std::move(callback));
        });

    ASSERT_EQ(end.calls, 1);
    EXPECT_EQ(end.status, Status::done) << end.error;
    ASSERT_EQ(firmwarePartsReceived(unit), 2);
    const auto parts = unit.transfers->firmware();
    EXPECT_TRUE(parts[0].inUpgradeMode);
    EXPECT_TRUE(parts[1].inUpgradeMode);
    // The sixth value of the decoded header is the part's minor version. It shows that the 3.29
    // file went in first and the 3.32 file second.
    EXPECT_EQ(sim::fixtures::decodePartHeader(parts[0].image)[5], 29);
    EXPECT_EQ(sim::fixtures::decodePartHeader(parts[1].image)[5], 32);
    // The first check looks at the simulated unit and the second at what the session knows, so the
    // session must have read the description again after the restart.
    EXPECT_EQ(unit.simulated->description().firmware.majorNumber, 3);
    EXPECT_EQ(unit.unit().getHardwareDescription().firmwareVersion.getMajor(), 3);

    juce::StringArray cabinets;
    for (const auto& entry : unit.banks->cabinets())
        cabinets.add(entry.name);
    EXPECT_EQ(cabinets, (juce::StringArray{"Marrow", "Quill"}));
    const auto hall = unit.transfers->stored(2, 0);
    ASSERT_TRUE(hall.has_value());
    EXPECT_EQ(hall->name, "Hall");
    EXPECT_EQ(hall->record.size(), sim::wire::userIRVersion2Bytes);
    EXPECT_EQ(unit.content->preset(1).name, "ALPHA");

    ASSERT_EQ(script.getShown().size(), 3u);
    EXPECT_EQ(script.getShown()[0].message, texts.getString("Confirm"));
    EXPECT_EQ(script.getShown()[1].kind, "progress");
    EXPECT_EQ(script.getShown()[2].message, texts.getString("Success"));
    EXPECT_EQ(script.getShown()[2].icon, gui::boxicon::information);
    EXPECT_TRUE(unit.simulated->violations().empty());
}

// A firmware file made for the other model is refused by the installation, which sends nothing:
// the downgrade then stops there with "Failure" naming the file instead of restoring onto a
// unit still on generation 4. Without a window the same end comes without the question or a
// result box.
TEST_F(LegacyFirmware, AnInstallationThatSentNothingEndsTheDowngradeFailed)
{
    const common::UserMessageScope texts(LegacyFirmwareManager::downgradeMessages);
    const common::UserMessageScope installation("Commands/Zadovo/UpgradeFirmwareCommand");
    // The Vantor's firmware under the Arvo's names.
    writeLegacyFirmware(4, "Arvo");
    auto& unit = plug(serial);
    ASSERT_TRUE(unit.ready());
    // The unit has a backup of its own, so the first question is the plain confirmation and the
    // flow gets as far as the installation.
    backupOf("LGC00003-20261218-0900.kvl", unit.unit().getHardwareDescription(), at(2026, 6, 1));
    restartIntoBootLoader(*unit.simulated);
    auto ok = [](gui::ModalBox& box) { box.pressButtonWithResult(0); };

    // Both passes use the same unit. The second can start from the same state because the first
    // has sent nothing and caused no restart.
    for (const bool window : {true, false})
    {
        SCOPED_TRACE(window ? "with its window" : "without a window");
        gui::BoxScript script;
        // With the window four boxes come: the confirmation, the progress window, the refusal by
        // the installation, and the downgrade's own \"Failure\". Without it only the refusal
        // remains, since that box belongs to the installation command.
        if (window)
            script.press(1).leaveOpen().then(ok).then(ok);
        else
            script.then(ok);
        model::ExecutionContextOptions options{texts.getString("Title"), nullptr};
        options.hideProgress = !window;
        const auto end = runFlow(unit, [&](LegacyFirmwareManager::Callback callback)
                                 { manager(unit).downgradeFrom4To3(firmwareFolder(), options, std::move(callback)); });

        ASSERT_EQ(end.calls, 1);
        EXPECT_EQ(end.status, Status::failed);
        EXPECT_TRUE(end.error.contains("Calvora_Arvo_v3_29.kvf")) << end.error;
        // The refusing installation still counts as finished, and it is the step after it that
        // fails the batch. Had that step not been there, the batch would have gone on to the
        // second file and the restore.
        EXPECT_EQ(end.finished, 1u) << "the first installation, then its check failed";
        EXPECT_EQ(firmwarePartsReceived(unit), 0);
        // The refusal comes before the unit is sent into its boot loader, so the unit keeps
        // running its own software.
        EXPECT_EQ(unit.simulated->rebootCount(), 0);
        juce::StringArray messages;
        // The progress window is entered by its kind and not by its text, so the list compares the
        // order of the boxes and the wording of the other three.
        for (const auto& box : script.getShown())
            messages.add(box.kind == "progress" ? juce::String("progress") : box.message);
        if (window)
            EXPECT_EQ(messages, (juce::StringArray{texts.getString("Confirm"), "progress",
                                                   installation.getString("IncompatiblePackage"),
                                                   texts.format("Failure", end.error)}));
        else
            EXPECT_EQ(messages, juce::StringArray{installation.getString("IncompatiblePackage")});
        EXPECT_EQ(script.getUnexpectedCount(), 0);
    }
}

// The upgrade needs a unit running its own software and a backup folder with the cabinet list
// recorded: each refusal is a box over the parent, and nothing is queued.
TEST_F(LegacyFirmware, TheUpgradeRefusesBeforeAnythingRuns)
{
    const common::UserMessageScope texts(LegacyFirmwareManager::upgradeMessages);
    const common::UserMessageScope notBooted("Dialogs/CalvoraBackup/NotBooted");
    const auto firmware = writeGeneration4(20);
    auto& unit = plug(serial, {cabinet(0, "Marrow")}, {}, 3, {3, 32});
    ASSERT_TRUE(unit.ready());
    auto ok = [](gui::ModalBox& box) { box.pressButtonWithResult(0); };

    {
        SCOPED_TRACE("the backups folder cannot be made");
        ASSERT_TRUE(legacyFolder().getParentDirectory().createDirectory().wasOk());
        // A plain file under the folder's name makes creating the folder fail. It is deleted at
        // the end of the block, because the next one needs to create a backup there.
        ASSERT_TRUE(legacyFolder().replaceWithText("a file in the way"));
        gui::BoxScript script;
        script.then(ok);
        manager(unit).upgradeFrom3To4(firmware, {texts.getString("Title"), nullptr}, {});
        testsupport::pumpUntil([&] { return script.isFinished(); }, 5000);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].message, texts.getString("CreationError"));
        ASSERT_TRUE(legacyFolder().deleteFile());
    }
    {
        SCOPED_TRACE("the cabinet list does not come");
        // The query for the cabinet list is received and left unanswered, so the reading has to
        // run out of time; hence the longer wait below. The handler stays in place, and the next
        // block uses a unit of its own.
        unit.simulated->setHandler(sim::wire::commandMode, sim::wire::bankQueryCommand,
                                   [](sim::SimulatedUnit&, const sim::Report&) {});
        gui::BoxScript script;
        script.then(ok);
        auto legacy = manager(unit);
        legacy.upgradeFrom3To4(firmware, {texts.getString("Title"), nullptr}, {});
        testsupport::pumpUntil([&] { return script.isFinished(); }, 15000);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].message, texts.getString("CabinetError"));
        remote::BackupDetails details(legacy.getBackupFolder());
        // The folder and its index are made before the cabinets are read, so they remain after
        // this refusal, without a cabinet section.
        ASSERT_TRUE(details.load());
        EXPECT_EQ(details.getRoot()->getChildByName("cabinets"), nullptr);
    }
    {
        SCOPED_TRACE("the unit runs its boot loader");
        auto& loader = plug("LGCL0003", {cabinet(0, "Marrow")}, {}, 3, {3, 32});
        ASSERT_TRUE(loader.ready());
        auto faults = loader.simulated->faults();
        faults.upgradeModeAfterReboot = true;
        faults.rebootDownMs = 0;
        loader.simulated->setFaults(faults);
        // The first session is closed before the restart, so that a new one meets the unit already
        // in its boot loader. No model is created for it, which is enough because the flow has to
        // refuse before it queues a command.
        loader.session.reset();
        loader.simulated->reboot();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return loader.simulated->isPresent(); }, 5000));
        loader.session = std::make_unique<remote::UnitSession>();
        loader.session->useMessageManagerNotifier(sim::openBusChannel("LGCL0003"));
        // Confirms the setup: code 1 is what the unit gives from its boot loader. Without this
        // check the refusal below could have another cause.
        ASSERT_EQ(loader.unit().getHardwareDescription().code, 1);

        gui::BoxScript script;
        script.then(ok);
        manager(loader).upgradeFrom3To4(firmware, {texts.getString("Title"), nullptr}, {});
        testsupport::pumpUntil([&] { return script.isFinished(); }, 5000);
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_EQ(script.getShown()[0].title, notBooted.getString("Title"));
        EXPECT_EQ(script.getShown()[0].message, notBooted.getString("Message"));
        // The state of the unit is checked before the backup folder is made, so this refusal
        // leaves nothing on the disk, unlike the one about the cabinet list.
        EXPECT_TRUE(legacyFolder().findChildFiles(juce::File::findDirectories, false, "LGCL0003*").isEmpty());
        EXPECT_EQ(firmwarePartsReceived(loader), 0);
    }
    EXPECT_EQ(unit.session->getModel()->getNumExecutionContexts(), 0u);
    EXPECT_EQ(firmwarePartsReceived(unit), 0);
}

// Without generation-4 firmware in the folder (only the unit's own generation there) the
// presets and cabinets are in the backup, the installation fails and no user IR is read; the
// end is "Error" with the installation's text.
TEST_F(LegacyFirmware, WithoutGeneration4FirmwareTheUpgradeEndsAfterThePresetBackup)
{
    const common::UserMessageScope texts(LegacyFirmwareManager::upgradeMessages);
    const auto firmware = folder.get().getChildFile("Firmware");
    ASSERT_TRUE(firmware.createDirectory().wasOk());
    // A complete set, main part and DSP part, of the very version the unit runs. Nothing is
    // lacking but the generation, so that must be what rules it out.
    sim::fixtures::FirmwarePartSpec spec;
    spec.major = 3;
    spec.minor = 32;
    for (const auto& [suffix, code] : {std::pair<const char*, int>{"_MCU.kvf", 3}, {"_DSP.kvf", 12}})
    {
        spec.targetCode = code;
        const auto bytes = sim::fixtures::firmwarePart(spec);
        ASSERT_TRUE(firmware.getChildFile(juce::String("Calvora_Arvo_3_32") + suffix)
                        .replaceWithData(bytes.data(), bytes.size()));
    }
    auto& unit = plug(serial, {cabinet(0, "Marrow")}, {{1, {userIR(0, "Hall")}}}, 3, {3, 32});
    ASSERT_TRUE(unit.ready());

    gui::BoxScript script;
    // The upgrade asks no question first, so the progress window is the first box and the result
    // is the second.
    script.leaveOpen().then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });
    auto legacy = manager(unit);
    const auto end =
        runFlow(unit,
                [&](LegacyFirmwareManager::Callback callback) {
                    legacy.upgradeFrom3To4(firmware, {texts.getString("Title"), nullptr}, std::move(callback));
                });

    ASSERT_EQ(end.calls, 1);
    EXPECT_EQ(end.status, Status::failed);
    // The preset backup is done and the firmware step fails, which keeps the four bank steps
    // behind it from running.
    EXPECT_EQ(end.finished, 1u) << "the preset backup";
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].message, texts.format("Error", end.error));
    EXPECT_EQ(script.getShown()[1].icon, gui::boxicon::warning);
    EXPECT_EQ(firmwarePartsReceived(unit), 0);
    remote::BackupDetails details(legacy.getBackupFolder());
    ASSERT_TRUE(details.load());
    EXPECT_TRUE(details.belongsTo(unit.unit().getHardwareDescription()));
    EXPECT_FALSE(details.getPresets(unit.unit().getHardwareDescription()).empty());
    // The cabinets are recorded before the batch starts, so they are in the index although the
    // batch failed.
    EXPECT_NE(details.getRoot()->getChildByName("cabinets"), nullptr);
    // The unit does hold \"Hall\" in bank 1, so an empty result shows that the bank steps were not
    // reached.
    EXPECT_TRUE(details.getUserIRFiles().empty());
}

// A type-3 unit on 3.32 with presets, cabinets and user IRs goes to generation 4 with its content
// in the legacy backup; its content then goes (as a firmware change may leave it), and the
// downgrade brings back 3.32 and the content, compared with what the unit held at the start.
TEST_F(LegacyFirmware, AUnitGoesToGeneration4AndBackWithItsContent)
{
    const common::UserMessageScope upgradeTexts(LegacyFirmwareManager::upgradeMessages);
    const common::UserMessageScope downgradeTexts(LegacyFirmwareManager::downgradeMessages);
    const auto firmware = writeGeneration4(20);
    writeLegacyFirmware(3, "Arvo");
    // \"Plate\" is the only entry of bank 4 and sits in slot 2, with the two slots before it
    // empty. This matters for the place where it is expected after the restore.
    auto& unit = plug(serial, {cabinet(0, "Marrow"), cabinet(1, "Quill")},
                      {{1, {userIR(0, "Hall"), userIR(1, "Room")}}, {4, {userIR(2, "Plate")}}}, 3, {3, 32});
    ASSERT_TRUE(unit.ready());
    for (const auto& [position, name] : std::vector<std::pair<int, std::string>>{{0, "ALPHA"}, {2, "BRAVO"}})
    {
        auto preset = unit.content->preset(position);
        preset.name = name;
        preset.parameters[7] = 50 + position;
        ASSERT_TRUE(unit.content->setPreset(position, preset));
    }
    // Copies the listed presets at once, since the unit's content is changed twice before the
    // comparison: by the test and by the restore.
    const auto presetsBefore = [&]
    {
        std::vector<sim::StoredPreset> presets;
        for (int position = 0; position < unit.content->lastListedPosition(); ++position)
            presets.push_back(unit.content->preset(position));
        return presets;
    }();
    // Kept as a copy, because the transfers object it comes from is replaced further down.
    const auto hallBefore = unit.transfers->stored(1, 0);
    ASSERT_TRUE(hallBefore.has_value());
    restartIntoBootLoader(*unit.simulated);
    auto ok = [](gui::ModalBox& box) { box.pressButtonWithResult(0); };

    // Up: no question; the progress window, then "Done".
    juce::File backup;
    {
        gui::BoxScript script;
        script.leaveOpen().then(ok);
        auto legacy = manager(unit);
        const auto end = runFlow(
            unit,
            [&](LegacyFirmwareManager::Callback callback) {
                legacy.upgradeFrom3To4(firmware, {upgradeTexts.getString("Title"), nullptr}, std::move(callback));
            });
        // The flow has chosen this folder itself. It is kept to check its name and content, and to
        // see later that the downgrade finds the same one.
        backup = legacy.getBackupFolder();
        ASSERT_EQ(end.calls, 1);
        ASSERT_EQ(end.status, Status::done) << end.error;
        ASSERT_EQ(script.getShown().size(), 2u);
        EXPECT_EQ(script.getShown()[1].message, upgradeTexts.getString("Done"));
        EXPECT_EQ(unit.simulated->description().firmware.majorNumber, 4);
        EXPECT_EQ(unit.unit().getHardwareDescription().firmwareVersion, common::VersionNumber(4, 20, 0));
    }
    EXPECT_EQ(backup.getParentDirectory(), legacyFolder());
    EXPECT_TRUE(backup.getFileName().startsWith(juce::String(serial) + "-"));
    EXPECT_TRUE(backup.getFileName().endsWith(".kvl"));
    {
        remote::BackupDetails details(backup);
        ASSERT_TRUE(details.load());
        EXPECT_TRUE(details.belongsTo(unit.unit().getHardwareDescription()));
        const auto banks = details.getUserIRFiles();
        // Only banks with files have an entry, so the empty banks 2 and 3 are absent and the map
        // has two keys, 1 and 4.
        ASSERT_EQ(banks.size(), 2u);
        EXPECT_EQ(banks.at(1).size(), 2);
        EXPECT_EQ(banks.at(4).size(), 1);
        EXPECT_TRUE(backup.getChildFile("Presets").getNumberOfChildFiles(juce::File::findFiles, "*.kvp") > 0);
    }

    // What the firmware change leaves of the content.
    unit.banks->setCabinets({});
    unit.transfers = sim::UnitTransfers::create(unit.banks);
    unit.transfers->install(*unit.simulated);
    // Positions 0 to 2 include both renamed presets, \"ALPHA\" at 0 and \"BRAVO\" at 2, so their
    // names can come back only from the backup.
    for (int position = 0; position < 3; ++position)
    {
        auto preset = unit.content->preset(position);
        preset.name = "USER";
        ASSERT_TRUE(unit.content->setPreset(position, preset));
    }
    library.add("Marrow");
    library.add("Quill");

    // Down: the confirmation, the progress window, then "Success".
    {
        gui::BoxScript script;
        script.press(1).leaveOpen().then(ok);
        // A new manager that has not been told of the folder. The downgrade has to find the backup
        // by the unit's serial, which is checked after the flow.
        auto legacy = manager(unit);
        const auto end =
            runFlow(unit,
                    [&](LegacyFirmwareManager::Callback callback) {
                        legacy.downgradeFrom4To3(firmwareFolder(), {downgradeTexts.getString("Title"), nullptr},
                                                 std::move(callback));
                    });
        ASSERT_EQ(end.calls, 1);
        ASSERT_EQ(end.status, Status::done) << end.error;
        EXPECT_EQ(legacy.getBackupFolder(), backup);
        ASSERT_EQ(script.getShown().size(), 3u);
        EXPECT_EQ(script.getShown()[2].message, downgradeTexts.getString("Success"));
    }
    // The version of the second file: had the flow stopped after the first, this would be 3.29.
    EXPECT_EQ(unit.unit().getHardwareDescription().firmwareVersion, common::VersionNumber(3, 32, 0));

    juce::StringArray cabinets;
    for (const auto& entry : unit.banks->cabinets())
        cabinets.add(entry.name);
    EXPECT_EQ(cabinets, (juce::StringArray{"Marrow", "Quill"}));
    // \"Plate\" was in slot 2 of bank 4 and is expected in slot 0. The restore fills each bank
    // from slot 0 without gaps, so a user IR keeps its bank and its order but not always its slot.
    for (const auto& [bank, slot, name] :
         std::vector<std::tuple<int, int, std::string>>{{1, 0, "Hall"}, {1, 1, "Room"}, {4, 0, "Plate"}})
    {
        SCOPED_TRACE(name);
        const auto restored = unit.transfers->stored(bank, slot);
        ASSERT_TRUE(restored.has_value());
        EXPECT_EQ(restored->name, name);
        EXPECT_EQ(restored->record.size(), sim::wire::userIRVersion2Bytes);
    }
    // Compared through the copy made at the start. The record has changed to the older layout, but
    // the samples must be the same.
    EXPECT_EQ(unit.transfers->stored(1, 0)->samples, hallBefore->samples);
    // Goes over every copied position, so presets that the test never changed must also have come
    // through the backup and both firmware changes unaltered.
    for (size_t position = 0; position < presetsBefore.size(); ++position)
    {
        SCOPED_TRACE(position);
        EXPECT_EQ(unit.content->preset((int) position).name, presetsBefore[position].name);
        EXPECT_EQ(unit.content->preset((int) position).parameters[7], presetsBefore[position].parameters[7]);
    }
    EXPECT_TRUE(unit.simulated->violations().empty());
}
