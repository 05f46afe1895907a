// The factory reset run through its unit session against a strict simulated unit with the
// generated factory archive: the questions of both forms answered through the box seam, what
// reaches the unit (cabinets deleted and sent, user-IR banks emptied, presets cleared and
// written, the setup restored, the preset names read again), the failures with their boxes, the
// wait for cabinet downloads, and no extraction folder left whatever the end.
#include "ComputerCabinets.h"
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/BackupDetails.h"
#include "remote/FactoryResetCommand.h"
#include "remote/RemoteModule.h"
#include "remote/UnitSession.h"

#include "cabinets/CabinetFileGenerator.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvoramodel/IntParameter.h"
#include "common/ResourceStore.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"
#include "gui/BoxScript.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using ecosystem::Cabinet;
using remote::FactoryResetCommand;

// The cabinets of the type-3 factory archive, in its order.
const juce::StringArray factoryCabinets{"Brit 4x12 Vintage", "Open 2x12 Blackface", "Bass 8x10 Classic"};

// A loader whose pending downloads the test sets; a delivery is told as the real loader tells it.
class DownloadQueue : public common::AsyncURILoader
{
public:
    void load(const common::URIInfo&, common::Observer<common::URILoadedEvent>*) override {}
    common::Subject<common::AsyncURILoaderEvent>& getSubject() override { return subject; }
    int getPendingCount() const override { return pending; }

    void deliver()
    {
        pending = juce::jmax(0, pending - 1);
        subject.notify({common::AsyncURILoaderEvent::delivered, pending});
    }

    int pending = 0;

private:
    common::Subject<common::AsyncURILoaderEvent> subject;
};

class RecordingBars : public common::ProgressBarProvider
{
public:
    class Bar : public common::ProgressBar
    {
    public:
        juce::StringArray messages;
        // Told every message shown.
        std::function<void(const juce::String&)> onMessage;

    protected:
        void messageChanged(int, const juce::String& message) override { shown(message); }
        // A bar started with a message shows it.
        void started() override { shown(getMessage()); }

    private:
        void shown(const juce::String& message)
        {
            if (message.isEmpty())
                return;
            messages.add(message);
            if (onMessage)
                onMessage(message);
        }
    };

    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        return category == "overall" ? (common::ProgressBar&) overall : detail;
    }
    Bar overall, detail;
};

struct Outcome
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
    juce::File folder; // the extraction folder the command had at its end
};

class FactoryResetRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
        archive = common::ResourceStore::getInstance().getResource("factory_reset/3.kvl.zip");
        ASSERT_GT(archive.getSize(), 0u);
    }
    void TearDown() override
    {
        if (session != nullptr && session->getModel() != nullptr)
            session->getModel()->clearCurrentProgressProvider();
        session.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    // A type-3 unit holding the cabinets and user IRs given (and its sample presets), opened by
    // a unit session with its full model and its lists read.
    void open(std::vector<sim::StoredCabinet> cabinets, std::map<int, std::vector<sim::StoredUserIR>> userIRs = {})
    {
        auto description = sim::UnitDescription::forType(3, "FRR00003");
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->setCabinets(std::move(cabinets));
        for (auto& [bank, entries] : userIRs)
            banks->setUserIRs(bank, entries);
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);

        session = std::make_unique<remote::UnitSession>();
        session->useMessageManagerNotifier(sim::openBusChannel("FRR00003"));
        ASSERT_TRUE(session->getUnit()->isRunning());
        ASSERT_TRUE(session->createModel(remote::UnitSession::templateFolder));
        auto& unit = *session->getUnit();
        ASSERT_TRUE(unit.getPresetManager().loadPresets(20000));
        ASSERT_TRUE(unit.getCabinetBankManager().loadBank(20000));
        for (int bank = 1; bank <= 4; ++bank)
            ASSERT_TRUE(unit.getUserIRBankManager().loadBank(bank, 20000));
        session->getModel()->setCurrentProgressProvider(&bars);
    }

    // The unit's wire index of a setup parameter.
    int setupWire(const calvoramodel::IntParameter& parameter) const
    {
        const auto* table = session->getUnit()->getHardwareDescription().setupTable;
        const auto wire = table != nullptr ? table->wireOf(parameter.getUnitIndex()) : std::nullopt;
        return wire.value_or(-1);
    }

    calvoramodel::IntParameter* setupParameter(const juce::String& name) const
    {
        auto* setup = session->getRoot()->getParameterSet("calvora-setup");
        return setup != nullptr ? setup->getParameterAs<calvoramodel::IntParameter>(name) : nullptr;
    }

    Outcome run(std::unique_ptr<FactoryResetCommand> command, int timeoutMs = 120000)
    {
        command->setCabinetLibrary(&library);
        command->setURILoader(&downloads);
        Outcome outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
                if (auto* reset = dynamic_cast<FactoryResetCommand*>(event.command))
                    outcome.folder = reset->getExtractionFolder();
            });
        session->getModel()->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        // The command is deleted once its end is told, its folder with it: the deletion is
        // posted, so a loaded machine may take a while to get there.
        testsupport::pumpUntil([&] { return outcome.folder == juce::File() || !outcome.folder.exists(); }, 10000);
        testsupport::pumpFor(50);
        return outcome;
    }

    std::unique_ptr<FactoryResetCommand> menuForm(juce::MemoryBlock data = {})
    {
        return std::make_unique<FactoryResetCommand>(data.isEmpty() ? archive : data,
                                                     common::UserMessageScope("Dialogs/FactoryReset"));
    }
    std::unique_ptr<FactoryResetCommand> installForm()
    {
        return std::make_unique<FactoryResetCommand>(archive, common::UserMessageScope("Dialogs/FactoryReset"), 1);
    }

    juce::StringArray unitCabinets() const
    {
        juce::StringArray names;
        for (const auto& cabinet : banks->cabinets())
            names.add(cabinet.name);
        return names;
    }

    // The factory presets for the unit, as the archive holds them: (position, name in the
    // unit's capitals).
    std::vector<std::pair<int, std::string>> factoryPresets() const
    {
        const auto unpacked = folder.get().getChildFile("unpacked");
        juce::MemoryInputStream in(archive, false);
        juce::ZipFile zip(in);
        EXPECT_TRUE(zip.uncompressTo(unpacked).wasOk());
        const auto kvl = unpacked.findChildFiles(juce::File::findDirectories, false, "*.kvl");
        std::vector<std::pair<int, std::string>> names;
        if (kvl.isEmpty())
            return names;
        remote::BackupDetails backup(kvl.getFirst());
        EXPECT_TRUE(backup.load());
        for (const auto& [position, preset] : backup.getPresets(session->getUnit()->getHardwareDescription()))
            names.emplace_back(position, preset.name.toUpperCase().toStdString());
        return names;
    }

    std::vector<std::pair<int, std::string>> unitPresets(int count) const
    {
        std::vector<std::pair<int, std::string>> names;
        for (int position = 0; position < count; ++position)
            names.emplace_back(position, content->preset(position).name);
        return names;
    }

    juce::String text(const juce::String& id) const
    {
        const auto& description = session->getUnit()->getHardwareDescription();
        return common::UserMessageScope("Dialogs/FactoryReset")
            .format(id, description.name, description.channelIdentifier);
    }

    sim::BusScope bus;
    ShippedMessages messages;
    testsupport::TempFolder folder;
    ComputerLibrary library{folder.get()};
    DownloadQueue downloads;
    RecordingBars bars;
    juce::MemoryBlock archive;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
};

sim::StoredCabinet unitCabinet(int slot, const std::string& name)
{
    return operationstest::cabinet(slot, name);
}
} // namespace

// From the menu, both questions answered Yes: the unit's own cabinets give way to the factory
// ones in order, the used user-IR banks are emptied (the empty ones left alone), the presets are
// cleared and the factory presets written, the setup restored, the current preset set to 0 and
// the names read again; the notice ends the command done, with no extraction folder left.
TEST_F(FactoryResetRun, TheMenuFormRestoresTheWholeFactoryContent)
{
    for (const auto& name : factoryCabinets)
        library.add(name);
    open({unitCabinet(0, "Marrow"), unitCabinet(1, "Quill")},
         {{1, {userIR(0, "Room A"), userIR(3, "Room B")}}, {3, {userIR(5, "Hall")}}});
    auto* midiChannel = setupParameter("midi-channel");
    ASSERT_NE(midiChannel, nullptr);
    midiChannel->setValue(5);
    auto* current = session->getRoot()->getParameterAs<calvoramodel::IntParameter>("preset/current");
    ASSERT_NE(current, nullptr);
    current->setValue(4);
    const int midiChannelWire = setupWire(*midiChannel);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return content->setup(midiChannelWire) == 5; }));
    const auto expectedPresets = factoryPresets();
    ASSERT_FALSE(expectedPresets.empty());

    gui::BoxScript script;
    script.press(1).press(1).press(0);
    testsupport::LogCapture log;
    const auto outcome = run(menuForm());
    const auto logged = log.text();

    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    ASSERT_EQ(script.getShown().size(), 3u);
    EXPECT_EQ(script.getShown()[0].title, "Factory reset");
    EXPECT_EQ(script.getShown()[0].message, text("Confirm"));
    EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray({"Yes", "No"}));
    EXPECT_EQ(script.getShown()[1].message, text("ConfirmValidation"));
    EXPECT_EQ(script.getShown()[2].message, text("ResetDone"));
    EXPECT_EQ(script.getShown()[2].icon, 3);
    EXPECT_EQ(script.getUnexpectedCount(), 0);

    EXPECT_EQ(unitCabinets(), factoryCabinets);
    for (int bank = 1; bank <= 4; ++bank)
        EXPECT_TRUE(banks->userIRs(bank).empty()) << bank;
    std::set<int> clearedUserIRBanks;
    for (const auto& [bank, slot] : banks->clears())
        if (bank != 0)
            clearedUserIRBanks.insert(bank);
    EXPECT_EQ(clearedUserIRBanks, (std::set<int>{1, 3}));
    EXPECT_EQ(unitPresets((int) expectedPresets.size()), expectedPresets);
    EXPECT_FALSE(store->clears().empty());
    EXPECT_EQ(content->setup(midiChannelWire), 0);
    EXPECT_EQ(midiChannel->getValue(), 0);
    EXPECT_EQ(current->getValue(), 0);
    EXPECT_EQ(session->getUnit()->getPresetManager().getPresetName(expectedPresets.front().first),
              juce::String(expectedPresets.front().second));

    EXPECT_NE(outcome.folder, juce::File());
    EXPECT_FALSE(outcome.folder.exists());
    for (const char* line :
         {"Starting factory reset", "Factory reset: cabinets deleted", "Factory reset: deleting user IR bank #1",
          "Factory reset: deleting user IR bank #3", "Factory reset: sending cabinets", "Factory reset: presets erased",
          "Factory reset: sending presets", "Factory reset: restoring setup", "Factory reset done"})
        EXPECT_TRUE(logged.contains(line)) << line;
    EXPECT_FALSE(logged.contains("deleting user IR bank #2"));
    // The reset's own messages in order, between those of its sub-commands.
    int at = 0;
    for (const char* message : {"Deleting cabinets", "Deleting user IRs", "Clearing presets", "Sending presets",
                                "Setting Setup parameters", "Refreshing Zadovo"})
    {
        at = bars.overall.messages.indexOf(message, false, at);
        EXPECT_GE(at, 0) << message << " in " << bars.overall.messages.joinIntoString(" | ");
        at = juce::jmax(at, 0);
    }
}

// A "No" to either question of the menu form, or to the installation's choice, ends the command
// done with nothing sent to the unit and nothing extracted.
TEST_F(FactoryResetRun, ANoEndsTheCommandDoneWithNothingChanged)
{
    open({unitCabinet(0, "Marrow")});
    const struct
    {
        const char* name;
        std::vector<int> answers;
        bool installation;
    } cases[] = {
        {"menu, first question", {0}, false}, {"menu, second question", {1, 0}, false}, {"installation", {0}, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto requestsBefore = simulated->receivedMessages().size();
        gui::BoxScript script;
        for (int answer : c.answers)
            script.press(answer);
        const auto outcome = run(c.installation ? installForm() : menuForm());
        EXPECT_EQ(outcome.status, Status::done);
        EXPECT_EQ(script.getShown().size(), c.answers.size());
        EXPECT_EQ(outcome.folder, juce::File());
        EXPECT_EQ(simulated->receivedMessages().size(), requestsBefore);
        EXPECT_EQ(unitCabinets(), juce::StringArray({"Marrow"}));
    }
}

// The installation on a unit with cabinets offers the presets; on one with presets only, the
// cabinets; the answer decides what is restored, the user-IR banks are never touched, and the
// notice says "InstallDone".
TEST_F(FactoryResetRun, TheInstallationRestoresWhatTheUnitLacks)
{
    for (const auto& name : factoryCabinets)
        library.add(name);
    open({}, {{2, {userIR(1, "Kept")}}});
    // A preset of the user's own.
    auto own = content->preset(1);
    own.name = "MY CLEAN";
    ASSERT_TRUE(content->setPreset(1, own));
    ASSERT_TRUE(session->getUnit()->getPresetManager().loadPresets(20000));
    bool hasPresets = false;
    for (const auto& entry : session->getUnit()->getPresetManager().getPresets())
        hasPresets = hasPresets || (entry.name.isNotEmpty() && entry.name != "USER");
    ASSERT_TRUE(hasPresets) << "the sample presets stand for the user's";
    const auto presetsBefore = unitPresets(8);

    gui::BoxScript script;
    script.press(1).press(0);
    const auto outcome = run(installForm());

    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[0].title, "Installing the factory cabinets");
    EXPECT_EQ(script.getShown()[0].message, text("EmptyCabinets"));
    EXPECT_EQ(script.getShown()[1].message, text("InstallDone"));
    EXPECT_EQ(unitCabinets(), factoryCabinets);
    EXPECT_TRUE(store->clears().empty());
    EXPECT_EQ(unitPresets(8), presetsBefore);
    ASSERT_EQ(banks->userIRs(2).size(), 1u);
    EXPECT_FALSE(outcome.folder.exists());
}

// The factory cabinets already on the unit in order: nothing is deleted or sent.
TEST_F(FactoryResetRun, FactoryCabinetsAlreadyOnTheUnitInOrderAreKept)
{
    for (const auto& name : factoryCabinets)
        library.add(name);
    open({unitCabinet(0, "Brit 4x12 Vintage"), unitCabinet(1, "Open 2x12 Blackface"),
          unitCabinet(2, "Bass 8x10 Classic")});
    gui::BoxScript script;
    script.press(1).press(1).press(0);
    testsupport::LogCapture log;
    const auto outcome = run(menuForm());
    const auto logged = log.text();
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(unitCabinets(), factoryCabinets);
    for (const auto& [bank, slot] : banks->clears())
        EXPECT_NE(bank, 0) << "cabinet slot " << slot << " cleared";
    EXPECT_TRUE(logged.contains("Factory reset: cabinets already available")) << logged;
}

namespace
{
const char* const completeHeader =
    "<header><version>1</version><date>01/12/2026 09:00:00</date><id>abc</id><firmware>4.13.0</firmware></header>";

// A zip archive of the files given (path -> text).
juce::MemoryBlock zipOf(const std::map<juce::String, juce::String>& files)
{
    juce::ZipFile::Builder builder;
    for (const auto& [path, body] : files)
        builder.addEntry(new juce::MemoryInputStream(body.toRawUTF8(), body.getNumBytesAsUTF8(), true), 9, path,
                         juce::Time(2026, 11, 1, 9, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

juce::String backupIndex(const juce::String& header, const juce::String& rest)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<calvora-backup>" + header + rest + "</calvora-backup>";
}
} // namespace

// Archives that cannot serve end in the warning box with their text, logged, then the command
// fails with it; nothing reaches the unit and no folder is left. A setup that does not read
// fails the same way after the earlier steps, which stay done.
TEST_F(FactoryResetRun, ArchivesThatCannotServeFailWithTheirBox)
{
    for (const auto& name : factoryCabinets)
        library.add(name);
    open({unitCabinet(0, "Marrow")});
    const auto cabinetsSection = juce::String("<cabinets><cabinet slot=\"0\"><name>Brit 4x12 Vintage</name></cabinet>"
                                              "</cabinets>");
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        juce::String error;
        bool reachesTheUnit;
    } cases[] = {
        {"damaged archive", juce::MemoryBlock("PK\x03\x04 not an archive", 19),
         "Failed to extract the factory reset data", false},
        {"no backup folder", zipOf({{"notes/readme.txt", "factory"}}), "Extracted the factory reset data are empty",
         false},
        {"incomplete header",
         zipOf({{"Arvo.kvl/BackupDetails.xml", backupIndex("<header><version>1</version></header>", "")}}),
         "Failed to use extracted the factory reset data are empty", false},
        {"no setup", zipOf({{"Arvo.kvl/BackupDetails.xml", backupIndex(completeHeader, cabinetsSection)}}),
         "Cannot find setup parameters", false},
        {"a setup that does not read",
         zipOf({{"Arvo.kvl/BackupDetails.xml",
                 backupIndex(completeHeader, cabinetsSection +
                                                 "<model><parameters name=\"setup\"><parameter-set "
                                                 "name=\"calvora-setup\"><parameter name=\"midi-channel\"><value>"
                                                 "ten</value></parameter></parameter-set></parameters></model>")}}),
         "Cannot restore setup:Cannot convert ten to numerical value", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto requestsBefore = simulated->receivedMessages().size();
        gui::BoxScript script;
        script.press(1).press(1).press(0);
        testsupport::LogCapture log;
        const auto outcome = run(menuForm(c.data));
        const auto logged = log.text();
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_EQ(outcome.error, c.error);
        ASSERT_EQ(script.getShown().size(), 3u);
        EXPECT_EQ(script.getShown()[2].icon, 2);
        EXPECT_EQ(script.getShown()[2].title, "Factory reset");
        EXPECT_EQ(script.getShown()[2].message, c.error);
        EXPECT_TRUE(logged.contains("Factory reset error:" + c.error)) << logged;
        EXPECT_NE(outcome.folder, juce::File());
        EXPECT_FALSE(outcome.folder.exists());
        if (c.reachesTheUnit)
            EXPECT_EQ(unitCabinets(), juce::StringArray({"Brit 4x12 Vintage"})); // nothing rolled back
        else
            EXPECT_EQ(simulated->receivedMessages().size(), requestsBefore);
    }
}

// Factory cabinets missing on the computer: with downloads pending the user is asked once and,
// after Yes, the reset looks again until they have arrived, then goes on; with none pending the
// reset fails with the names of the missing ones.
TEST_F(FactoryResetRun, MissingCabinetsAreAwaitedWhileDownloadsArePending)
{
    library.add(factoryCabinets[0]);
    library.add(factoryCabinets[1]);
    // Known, but not usable on the computer: missing as well.
    library.add(factoryCabinets[2], Cabinet::Store);
    open({unitCabinet(0, "Marrow")});
    {
        gui::BoxScript script;
        script.press(1).press(1).press(0);
        const auto outcome = run(menuForm());
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_EQ(outcome.error,
                  common::UserMessageScope("Dialogs/FactoryReset").format("CabinetsUnavailable", "Bass 8x10 Classic"));
        EXPECT_EQ(unitCabinets(), juce::StringArray({"Marrow"}));
    }

    downloads.pending = 2;
    gui::BoxScript script;
    script.press(1).press(1).press(1).press(0);
    // The downloads arrive once the question about them has been asked (however long the reset
    // took to get there), while the reset waits for them.
    bool arrived = false;
    struct Delivery : juce::Timer
    {
        std::function<void()> check;
        void timerCallback() override { check(); }
    } delivery;
    delivery.check = [&]
    {
        if (script.getShown().size() < 3)
            return;
        delivery.stopTimer();
        downloads.deliver();
        library.getCabinetByName(factoryCabinets[2])->location.setValue(Cabinet::Computer);
        downloads.deliver();
        arrived = true;
    };
    delivery.startTimer(100);
    const auto outcome = run(menuForm());
    EXPECT_TRUE(arrived);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    ASSERT_EQ(script.getShown().size(), 4u);
    EXPECT_EQ(script.getShown()[2].message, text("ConfirmCabinetsDownload"));
    EXPECT_EQ(unitCabinets(), factoryCabinets);
    EXPECT_TRUE(bars.overall.messages.contains("Waiting for the factory cabinets to download"));
}

// The unit unplugged at each step of a whole reset (it vanishes with the next report it takes
// once the step has begun): the reset fails with the text of what failed, never ends with its
// notice, leaves no extraction folder, and what was already written stays written.
TEST_F(FactoryResetRun, AUnitUnpluggedAtAnyStepFailsTheReset)
{
    const auto scope = common::UserMessageScope("Dialogs/FactoryReset");
    const struct
    {
        const char* step;
        bool overall; // the step is known by the overall bar's message, else the detail bar's
        juce::String message;
        int reportsLater;  // the unit vanishes when it takes this report after the message
        bool cabinetsSent; // the factory cabinets are on the unit by then
    } steps[] = {
        {"deleting cabinets", true, "Deleting cabinets", 1, false},
        {"deleting user IRs", true, "Deleting user IRs", 1, false},
        {"sending the first cabinet", true, scope.getString("OverallProgress/Sending"), 1, false},
        {"within the second cabinet's transfer", false, scope.format("CabinetProgress/Sending", factoryCabinets[1]), 6,
         false},
        {"ending the cabinets' batch", true, scope.getString("OverallProgress/WaitingCalvora"), 1, false},
        {"reading the cabinet list", true, scope.getString("OverallProgress/RefreshingRemote"), 1, true},
        {"clearing presets", true, "Clearing presets", 1, true},
        {"sending presets", true, "Sending presets", 3, true},
        {"restoring the setup", true, "Setting Setup parameters", 1, true},
        {"reading the preset names", true, "Refreshing Zadovo", 1, true},
    };
    for (const auto& name : factoryCabinets)
        library.add(name);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        open({unitCabinet(0, "Marrow"), unitCabinet(1, "Quill")}, {{2, {userIR(4, "Room A")}}});
        bool cut = false;
        auto& bar = step.overall ? bars.overall : bars.detail;
        bar.onMessage = [&](const juce::String& message)
        {
            if (cut || message != step.message)
                return;
            cut = true;
            auto faults = simulated->faults();
            faults.disconnectAfterReceived = (int) simulated->received().size() + step.reportsLater;
            simulated->setFaults(faults);
        };
        gui::BoxScript script;
        script.press(1).press(1);
        const auto outcome = run(menuForm());
        bar.onMessage = nullptr;

        EXPECT_TRUE(cut) << bars.overall.messages.joinIntoString(" | ");
        EXPECT_FALSE(simulated->isPresent());
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_TRUE(outcome.error.isNotEmpty());
        // The two questions and no notice: a failed sub-command or message has no box of its own.
        EXPECT_EQ(script.getShown().size(), 2u);
        EXPECT_EQ(script.getUnexpectedCount(), 0);
        EXPECT_NE(outcome.folder, juce::File());
        EXPECT_FALSE(outcome.folder.exists());
        if (step.cabinetsSent)
        {
            EXPECT_EQ(unitCabinets(), factoryCabinets) << "nothing is rolled back";
        }

        session->getModel()->clearCurrentProgressProvider();
        session.reset();
        sim::UnitBus::instance().unplug("FRR00003");
        bars.overall.messages.clear();
        bars.detail.messages.clear();
    }
}
