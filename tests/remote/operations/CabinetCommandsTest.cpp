// The cabinet selection and transfer commands against a strict simulated unit: what reaches the
// unit (parameters, the previewed pair at (6, 0) or (7, 0), records at (0, slot), one clear for
// every slot), the bars, the unit's cabinet list read again and published, and the handler's
// lock given back however a preview ends.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/CabinetSelectionCommands.h"
#include "remote/CabinetTransferCommands.h"
#include "remote/RemoteModule.h"

#include "cabinets/CabinetFileGenerator.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/IntParameter.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultUserMessageLibrary.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetConversion.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace
{
using namespace operationstest;
using calvoramodel::IntParameter;
using ecosystem::Cabinet;
namespace symbolic = calvora::symbolic;

// The parameter table keeps symbolic order, so these are also the wire indices.
constexpr int speakerModeWire = symbolic::PARAM_SIMUHP_PREVIEW;
// Passed to unit.content->parameter() to read what the unit holds, apart from the model values
// that the fixture's parameter pointers give.
constexpr int speakerWire = symbolic::PARAM_SIMUHP_SPEAKER;
constexpr int mic0Wire = symbolic::PARAM_SIMUHP_MIC;
constexpr int mic1Wire = symbolic::PARAM_SIMUHP_MIC_2;

// Keeps the message texts in the order they came and counts the calls of progressed(), so a test
// can compare the steps made with getLast() of the base class. The first argument of
// messageChanged() is dropped.
class RecordingBar : public common::ProgressBar
{
public:
    juce::StringArray messages;
    int increments = 0;

protected:
    void messageChanged(int, const juce::String& message) override { messages.add(message); }
    void progressed() override { ++increments; }
};

// Chooses the bar by exact category name: "overall" and "detail" are recorded, and a message sent
// under another category goes to the null bar, where no test sees it. The bars are handed out by
// reference, so this object has to outlive the commands that report to it.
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

// The state of a command copied out of its end event, since the queue owns the command and it need
// not live on afterwards. With ended still false and the status notRun, the wait timed out, which
// is different from a command that ended as failed.
struct Ended
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
};

// The order of the members matters. The bus is made before the unit and goes after it; listChanges
// is declared after the unit, so the observer is gone before the subject it watches; and the
// cabinets sit on the heap, so that references to them stay good while the vector grows.
class CabinetCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a unit
        // that never came up. TearDown still runs then.
        ASSERT_TRUE(unit.ready());
        unit.unitModel->setCurrentProgressProvider(&bars);
        // Counts the bank events, so a test can tell one publication for a whole transfer from one
        // for each cabinet.
        listChanges = std::make_unique<common::ObserverFunction<calvora::CabinetBankChangedEvent>>(
            unit.unit->getCabinetBankManager().getSubject(), [this](const auto&) { ++published; });
    }
    // The bars are declared after the unit and so destroyed before it. Without this call the
    // unit's model would be left pointing at a destroyed provider for the rest of its life.
    void TearDown() override { unit.unitModel->clearCurrentProgressProvider(); }

    // The parameters the selections write, bound to the unit.
    void installSelectionParameters()
    {
        // Builds the tree by name: "speaker_mode" lies directly in the root, while the speaker and
        // both microphones lie in a child set "cabinet-handler". Tests that expect a selection to
        // write values call this before they run the command.
        auto root = std::make_unique<model::ParameterSet>("root", "root");
        auto add = [](model::ParameterSet& set, const char* name, int index)
        {
            auto p = std::make_unique<IntParameter>(name, "", index, IntParameter::parameterTable);
            p->setRange(0, 31);
            // Taken before the move, because p is empty afterwards. The parameter itself does not
            // move, so the pointer stays good as long as the set that now owns it.
            auto* raw = p.get();
            set.addParameter(std::move(p));
            return raw;
        };
        speakerMode = add(*root, "speaker_mode", symbolic::PARAM_SIMUHP_PREVIEW);
        auto handler = std::make_unique<model::ParameterSet>("cabinet-handler", "cabinet-handler");
        speaker = add(*handler, "speaker", symbolic::PARAM_SIMUHP_SPEAKER);
        mic0 = add(*handler, "mic-0", symbolic::PARAM_SIMUHP_MIC);
        mic1 = add(*handler, "mic-1", symbolic::PARAM_SIMUHP_MIC_2);
        root->addParameterSet(std::move(handler));
        // The model owns the tree from here on. The four fixture pointers aim into it and hold
        // while the model keeps this set.
        unit.unitModel->setParameterSet(std::move(root));
    }

    // Pushes one command in a transaction of its own and pumps the message loop until its end
    // event or the timeout. A timeout gives back an Ended with ended false, which is why the
    // callers check that before the status. The observer and the outcome are locals, so the event
    // has to arrive inside this call.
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

    // Runs the queue until the parameter writes behind a command have reached the unit.
    bool unitParameterBecomes(int wire, int value)
    {
        // A command can end before its parameter writes are on the unit, so the value is polled
        // for up to 10 s. The result is returned and not asserted, which lets the caller choose
        // between EXPECT and ASSERT.
        return testsupport::pumpUntil([&] { return unit.content->parameter(wire) == value; }, 10000);
    }

    // The tests call this twice for one cabinet, first for the file the command reads and later
    // for the expected record. That works because the same name and seed give the same bytes.
    static juce::MemoryBlock impulseSet(const std::string& name, std::uint32_t seed)
    {
        const auto bytes = sim::CabinetFileGenerator::makeImpulseSet(name, seed);
        return juce::MemoryBlock(bytes.data(), bytes.size());
    }

    // A cabinet of the computer's library whose impulse data is a ".lusk" file; without data
    // when the seed is 0 (its file is missing).
    Cabinet& computerCabinet(const std::string& name, std::uint32_t seed)
    {
        auto file = folder.file(juce::String(name) + ".lusk");
        if (seed != 0)
        {
            const auto set = impulseSet(name, seed);
            EXPECT_TRUE(file.replaceWithData(set.getData(), set.getSize()));
        }
        // With seed 0 the URI is still set but names a file that was never written, so the command
        // meets the gap when it extracts the data and not earlier.
        return libraryCabinet(name, file, Cabinet::Computer);
    }

    // A store cabinet whose preview file is a cabinet file; missing when not given.
    Cabinet& storeCabinet(const std::string& name, bool withFile)
    {
        // Without the file the cabinet still looks complete, with status Ready and a URI, and it
        // is the download that fails.
        auto file = folder.file(juce::String(name) + ".vqcab");
        if (withFile)
        {
            sim::CabinetFileDescription description;
            description.name = name;
            description.seed = 7;
            const auto bytes = sim::CabinetFileGenerator::makeFile(description);
            EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        }
        return libraryCabinet(name, file, Cabinet::Store);
    }

    // Makes a ready cabinet that belongs to the fixture, wherever it is said to lie. For a cabinet
    // of the unit the tests pass a file "none" that does not exist, because such a cabinet is
    // found in the unit's list by its name and its data is not read.
    Cabinet& libraryCabinet(const std::string& name, const juce::File& file, Cabinet::Location location)
    {
        cabinets.push_back(std::make_unique<Cabinet>());
        auto& c = *cabinets.back();
        c.name.setValue(juce::String(name));
        c.location.setValue(location);
        c.status.setValue(Cabinet::Ready);
        c.luskUri.setValue(common::URIInfo(juce::URL(file).toString(false)));
        return c;
    }

    // Reads the unit's list into the editor's copy, as the session's start does.
    void readUnitList()
    {
        ASSERT_TRUE(unit.unit->getCabinetBankManager().loadBank(20000));
        // Drops the events that loading the bank may have raised, so a later count of 1 stands for
        // the command under test alone.
        published = 0;
    }

    // Puts slot and name into one string, such as "4:Marrow 1x12", so a single comparison checks
    // the slots, the names, the order and that there is no extra entry. It reads the editor's
    // copy, which matches the unit only after a read of the list.
    juce::StringArray editorList() const
    {
        juce::StringArray names;
        for (auto& entry : unit.unit->getCabinetBankManager().getCabinets())
            names.add(juce::String(entry.slot) + ":" + entry.name);
        return names;
    }

    sim::BusScope bus;
    MessageUnit unit{"CABCMD01"};
    ShippedMessages messages;
    TwoBars bars;
    testsupport::TempFolder folder;
    std::vector<std::unique_ptr<Cabinet>> cabinets;
    std::unique_ptr<common::ObserverFunction<calvora::CabinetBankChangedEvent>> listChanges;
    int published = 0;
    IntParameter* speakerMode = nullptr;
    IntParameter* speaker = nullptr;
    IntParameter* mic0 = nullptr;
    IntParameter* mic1 = nullptr;
    const common::UserMessageScope uploadScope{"AudioComponents/Upload"};
    const common::UserMessageScope storeScope{"AudioComponents/StorePreview"};
};

//==============================================================================
TEST_F(CabinetCommands, AUnitCabinetIsSelectedByItsSlotWithBothMicrophones)
{
    // The slots leave gaps on purpose. Marrow is the second entry, index 1, but lies in slot 4, so
    // the 4 expected below proves that the slot is written and not the index.
    unit.banks->setCabinets({cabinet(2, "Corvid Blue"), cabinet(4, "Marrow 1x12")});
    readUnitList();
    installSelectionParameters();
    // The mode is moved away from 0 and the unit is given time to take it, so that the 0 expected
    // after the selection is a change the command made and not a value left from the start.
    speakerMode->setValue(1);
    ASSERT_TRUE(unitParameterBecomes(speakerModeWire, 1));

    auto& marrow = libraryCabinet("Marrow 1x12", folder.file("none"), Cabinet::Unit);
    // The last two arguments are the microphone indices, 3 for mic-0 and 5 for mic-1. They differ
    // so that a swap would show.
    auto outcome = run(std::make_unique<remote::SelectCalvoraCabinetCommand>(marrow, 3, 5));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(speakerMode->getValue(), 0);
    EXPECT_EQ(speaker->getValue(), 4);
    EXPECT_EQ(mic0->getValue(), 3);
    EXPECT_EQ(mic1->getValue(), 5);
    // The model's values are checked directly after the end event, those of the unit by polling,
    // since the writes may still be on their way.
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 0));
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 4));
    EXPECT_TRUE(unitParameterBecomes(mic0Wire, 3));
    EXPECT_TRUE(unitParameterBecomes(mic1Wire, 5));

    // A cabinet the unit does not list changes neither speaker nor microphones, and ends done.
    auto& absent = libraryCabinet("Nowhere 2x10", folder.file("none"), Cabinet::Unit);
    // The indices 1 and 1 differ from the 3 and 5 already set, so even a write of the microphones
    // alone would be noticed.
    outcome = run(std::make_unique<remote::SelectCalvoraCabinetCommand>(absent, 1, 1));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(speaker->getValue(), 4);
    EXPECT_EQ(mic0->getValue(), 3);
    EXPECT_EQ(mic1->getValue(), 5);
    // Nothing signals that no write happened, so the loop runs for 50 ms to let a stray one arrive
    // before the unit is read.
    testsupport::pumpFor(50);
    EXPECT_EQ(unit.content->parameter(speakerWire), 4);
}

TEST_F(CabinetCommands, AComputerCabinetPreviewSendsOnePairToTheSelectedPosition)
{
    installSelectionParameters();
    auto& ashbourne = computerCabinet("Ashbourne 4x12", 11);
    // Shared with the command through a ScopedFlag, which sets it to true when it is made and back
    // to false when it is given up. The test can therefore watch the lock after the command is
    // gone.
    auto lockFlag = std::make_shared<bool>(false);

    auto outcome = run(std::make_unique<remote::SelectComputerCabinetCommand>(
        ashbourne, 2, 1, remote::ScopedFlag(lockFlag, true), &bars.overall));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 1));

    juce::MemoryBlock expected;
    // The arguments 2 and 1, microphone and position, are those given to the command. The expected
    // record comes from the conversion itself, so this test covers the choice of the pair and its
    // way to the unit, not the arithmetic of the conversion.
    ASSERT_TRUE(ecosystem::convertCabinetMicPair(impulseSet("Ashbourne 4x12", 11), expected, 2, 1));
    const auto stored = unit.transfers->stored(6, 0);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->code, 5);
    // The sizes have to agree before the memcmp, which would otherwise read past the end of a
    // shorter record.
    ASSERT_EQ(stored->record.size(), expected.getSize());
    EXPECT_EQ(std::memcmp(stored->record.data(), expected.getData(), expected.getSize()), 0);
    // The flag may fall a little after the end event, when the command lets go of it, so it is
    // polled.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !*lockFlag; }, 5000)); // lock back after success
}

TEST_F(CabinetCommands, AComputerCabinetWithoutDataFailsAndSendsNothing)
{
    installSelectionParameters();
    // Seed 0 writes no file, so the failure arises while the data is prepared, before a record
    // exists that could be sent to (6, 0).
    auto& missing = computerCabinet("Lost 1x12", 0);
    auto lockFlag = std::make_shared<bool>(false);

    const auto outcome = run(std::make_unique<remote::SelectComputerCabinetCommand>(
        missing, 0, 0, remote::ScopedFlag(lockFlag, true), &bars.overall));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Failed to extract cabinet data");
    EXPECT_FALSE(unit.transfers->stored(6, 0).has_value());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !*lockFlag; }, 5000)); // lock back after failure
}

TEST_F(CabinetCommands, AStorePreviewSendsItsPairOnceDownloadedAndAFailedDownloadChangesNothing)
{
    installSelectionParameters();
    // Kept so that the failed download can be shown to leave the mode alone, whatever value the
    // parameter started with.
    const int modeBefore = speakerMode->getValue();
    auto lockFlag = std::make_shared<bool>(false);

    // Not there: the store text of a failed download, "speaker_mode" as it was, nothing sent.
    auto& gone = storeCabinet("Quill Gone", false);
    auto outcome = run(std::make_unique<remote::SelectStoreCabinetCommand>(
        storeScope, gone, 0, 1, remote::ScopedFlag(lockFlag, true), &bars.overall));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, storeScope.getString("DownloadError"));
    // Compared once with the message key and once with the plain sentence. The first shows that
    // the right key is used, the second that the shipped messages really hold a text for it.
    EXPECT_EQ(outcome.error, "The cabinet preview could not be downloaded from the store.");
    EXPECT_EQ(speakerMode->getValue(), modeBefore);
    EXPECT_FALSE(unit.transfers->stored(7, 0).has_value());
    // The next command takes the same flag. Waiting here keeps a late release by the first command
    // from clearing the lock of the second.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !*lockFlag; }, 5000));

    auto& quill = storeCabinet("Quill 2x12", true);
    outcome = run(std::make_unique<remote::SelectStoreCabinetCommand>(
        storeScope, quill, 1, 0, remote::ScopedFlag(lockFlag, true), &bars.overall));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    // A store preview sets mode 2 and lands at (7, 0), where a computer preview sets mode 1 and
    // lands at (6, 0). The check that (6, 0) is empty guards against the two being mixed up.
    EXPECT_EQ(speakerMode->getValue(), 2);
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 2));
    EXPECT_TRUE(bars.overall.messages.contains(storeScope.getString("Sending")));
    const auto stored = unit.transfers->stored(7, 0);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->code, 5);
    EXPECT_FALSE(unit.transfers->stored(6, 0).has_value());
}

TEST_F(CabinetCommands, ASelectionQueuedBehindAnotherSupersedesItAndTheLockComesBack)
{
    unit.banks->setCabinets({cabinet(1, "Corvid Blue")});
    readUnitList();
    installSelectionParameters();
    auto& preview = computerCabinet("Ashbourne 4x12", 11);
    auto& onUnit = libraryCabinet("Corvid Blue", folder.file("none"), Cabinet::Unit);
    auto lockFlag = std::make_shared<bool>(false);

    // run() cannot serve here: it pumps until its command ends, and the first one would then be
    // over before the second is queued. So both get an observer of their own and are awaited
    // together.
    Ended first, second;
    common::ObserverFunction<model::CommandExecutionEvent> firstEnd(
        [&](const model::CommandExecutionEvent& e)
        {
            first.ended = true;
            first.status = e.command->getStatus();
        });
    common::ObserverFunction<model::CommandExecutionEvent> secondEnd(
        [&](const model::CommandExecutionEvent& e)
        {
            second.ended = true;
            second.status = e.command->getStatus();
        });
    // Both queued before the runner gets to the first.
    unit.unitModel->beginTransaction()->push(std::make_unique<remote::SelectComputerCabinetCommand>(
                                                 preview, 0, 0, remote::ScopedFlag(lockFlag, true), &bars.overall),
                                             &firstEnd);
    // The lock is taken as soon as the command is built. No message has been pumped yet, so the
    // command cannot have started.
    EXPECT_TRUE(*lockFlag);
    unit.unitModel->beginTransaction()->push(std::make_unique<remote::SelectCalvoraCabinetCommand>(onUnit, 2, 2),
                                             &secondEnd);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.ended && second.ended; }, 20000));
    EXPECT_EQ(first.status, Status::cancelled);
    EXPECT_EQ(second.status, Status::done);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !*lockFlag; }, 5000)); // lock back after cancel
    // The first command was cancelled before it sent its pair, so the preview position is empty
    // and the unit ends on slot 1 of the second selection.
    EXPECT_FALSE(unit.transfers->stored(6, 0).has_value());
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 1));
}

//==============================================================================
TEST_F(CabinetCommands, TwoCabinetsGoToConsecutiveSlotsThenTheListIsReadAndPublished)
{
    unit.banks->setCabinets({cabinet(0, "Corvid Blue"), cabinet(4, "Marrow 1x12")});
    readUnitList();
    // Both pointers stay good although the second call may make the fixture's vector grow, because
    // each cabinet has its own heap block.
    std::vector<Cabinet*> list{&computerCabinet("Ashbourne 4x12", 11), &computerCabinet("Brindle 2x12", 12)};

    testsupport::LogCapture log;
    // The transfer starts at slot 5, the first after the highest taken one, and the second cabinet
    // follows in slot 6. The slots 1 to 3 are free as well, but the command keeps to the start
    // slot it is given.
    const auto outcome = run(std::make_unique<remote::SendCabinetsToCalvoraCommand>(uploadScope, list, 5, 80000, 0));
    const auto lines = log.text();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;

    for (auto [slot, name, seed] :
         {std::tuple<int, const char*, int>{5, "Ashbourne 4x12", 11}, {6, "Brindle 2x12", 12}})
    {
        juce::MemoryBlock expected;
        // A stored cabinet is the full set, unlike the single microphone pair of a preview. The
        // seeds 11 and 12 differ, so records written into each other's slots would not match.
        ASSERT_TRUE(ecosystem::convertCabinetFullSet(impulseSet(name, (std::uint32_t) seed), expected));
        const auto stored = unit.transfers->stored(0, slot);
        ASSERT_TRUE(stored.has_value()) << slot;
        ASSERT_EQ(stored->record.size(), expected.getSize());
        EXPECT_EQ(std::memcmp(stored->record.data(), expected.getData(), expected.getSize()), 0) << name;
    }
    // indexOf gives -1 for a missing line. With first at 0 or more, second greater than first
    // proves both that the second line is there and that it came later.
    const int first = lines.indexOf("Sending Ashbourne 4x12 cabinet to slot 5");
    const int second = lines.indexOf("Sending Brindle 2x12 cabinet to slot 6");
    EXPECT_GE(first, 0) << lines;
    EXPECT_GT(second, first);

    // Two cabinets give 6 here, and the steps made are also 6, so the bar got there one step at a
    // time.
    EXPECT_EQ(bars.overall.getLast(), 6);
    EXPECT_EQ(bars.overall.increments, 6);
    EXPECT_TRUE(bars.detail.messages.contains(uploadScope.format("CabinetProgress/Sending", "Brindle 2x12")));
    EXPECT_TRUE(bars.overall.messages.contains(uploadScope.getString("OverallProgress/RefreshingRemote")));
    // One event for the whole transfer. The list compared next holds the two new names because it
    // was read from the unit after the last record.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorList(),
              juce::StringArray({"0:Corvid Blue", "4:Marrow 1x12", "5:Ashbourne 4x12", "6:Brindle 2x12"}));
}

TEST_F(CabinetCommands, ACabinetWithoutDataFailsTheSendOrIsLeftOutWithTheSkipFlag)
{
    readUnitList();
    {
        // The cabinet without data comes first, so the command fails before a record is sent and
        // slot 1 stays as empty as slot 0. As the unit is unchanged, the list is not published.
        std::vector<Cabinet*> list{&computerCabinet("Lost 1x12", 0), &computerCabinet("Ashbourne 4x12", 11)};
        const auto outcome =
            run(std::make_unique<remote::SendCabinetsToCalvoraCommand>(uploadScope, list, 0, 80000, 0));
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_EQ(outcome.error, "Failed to extract Lost 1x12");
        EXPECT_FALSE(unit.transfers->stored(0, 0).has_value());
        EXPECT_FALSE(unit.transfers->stored(0, 1).has_value());
        EXPECT_EQ(published, 0); // nothing reached the unit
    }
    {
        testsupport::LogCapture log;
        // With 1 as the last argument the missing cabinet is passed over and takes no slot:
        // Brindle, second in the list, goes to slot 3 and not to 4.
        std::vector<Cabinet*> list{&computerCabinet("Lost 2x10", 0), &computerCabinet("Brindle 2x12", 12)};
        const auto outcome =
            run(std::make_unique<remote::SendCabinetsToCalvoraCommand>(uploadScope, list, 3, 60000, 1));
        const auto lines = log.text();
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::done) << outcome.error;
        EXPECT_TRUE(lines.contains("Fail to extract Lost 2x10 data. Cabinet has been ignored")) << lines;
        EXPECT_TRUE(lines.contains("Sending Brindle 2x12 cabinet to slot 3")) << lines;
        EXPECT_TRUE(unit.transfers->stored(0, 3).has_value());
        // Still 6, as when both cabinets are sent, so a skipped cabinet does not leave the bar
        // short of its end.
        EXPECT_EQ(bars.overall.getLast(), 6);
        // The count runs over both blocks. The first one added nothing, so this 1 belongs to the
        // second send.
        EXPECT_EQ(published, 1);
        EXPECT_EQ(editorList(), juce::StringArray({"3:Brindle 2x12"}));
    }
}

TEST_F(CabinetCommands, ACabinetWithoutDataAfterOthersWereWrittenStillLeavesTheListTrue)
{
    readUnitList();
    // The reverse order of the test before: slot 2 is written, then the second cabinet fails. The
    // command keeps its error but has to read the list first, or the editor would take slot 2 as
    // free.
    std::vector<Cabinet*> list{&computerCabinet("Ashbourne 4x12", 11), &computerCabinet("Lost 1x12", 0)};
    const auto outcome = run(std::make_unique<remote::SendCabinetsToCalvoraCommand>(uploadScope, list, 2, 80000, 0));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Failed to extract Lost 1x12");
    EXPECT_TRUE(unit.transfers->stored(0, 2).has_value());
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorList(), juce::StringArray({"2:Ashbourne 4x12"}));
}

TEST_F(CabinetCommands, ATransferFailingMidwayReadsTheListBeforeFailingWithItsOwnError)
{
    // readUnitList() is left out on purpose, so the unit holds two cabinets while the editor's
    // list is empty.
    unit.banks->setCabinets({cabinet(0, "Corvid Blue"), cabinet(1, "Marrow 1x12")});
    // The editor's copy is stale: an upload would take slot 0 as free.
    EXPECT_TRUE(editorList().isEmpty());
    // The unit takes the start of the transfer and refuses it at report 40, so the failure falls
    // inside the record. It has to be set before the command runs.
    sim::TransferFault fault;
    fault.kind = sim::TransferFault::Kind::refuse;
    fault.atReport = 40;
    unit.transfers->setFault(fault);

    std::vector<Cabinet*> list{&computerCabinet("Ashbourne 4x12", 11)};
    const auto outcome = run(std::make_unique<remote::SendCabinetsToCalvoraCommand>(uploadScope, list, 2, 80000, 0));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    // Reading the list is the last thing done, but its outcome must not replace the reason the
    // transfer failed.
    EXPECT_FALSE(outcome.error.containsIgnoreCase("cabinet list")) << outcome.error;
    EXPECT_FALSE(unit.transfers->stored(0, 2).has_value());
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorList(), juce::StringArray({"0:Corvid Blue", "1:Marrow 1x12"}));
}

TEST_F(CabinetCommands, ThreeCabinetsAreDeletedInOneClearThenTheListIsReadAndPublished)
{
    unit.banks->setCabinets(
        {cabinet(0, "Corvid Blue"), cabinet(1, "Marrow 1x12"), cabinet(3, "Ashbourne 4x12"), cabinet(6, "Brindle")});
    readUnitList();
    const auto& listed = unit.unit->getCabinetBankManager().getCabinets();
    // Has to hold before the next line, which indexes up to 3.
    ASSERT_EQ(listed.size(), 4u);
    // The indices 0, 2 and 3 are the slots 0, 3 and 6. The pointers aim into the manager's own
    // list, which the command reads anew at its end, so they are of no use after the run.
    std::vector<const calvora::protocol::CabinetEntry*> entries{&listed[0], &listed[2], &listed[3]};

    const auto outcome = run(std::make_unique<remote::DeleteCabinetsFromCalvoraCommand>(uploadScope, entries));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    // One clear of bank 0 (the message takes the slots from the highest down).
    auto clears = unit.banks->clears();
    // Sorted because the test is about which slots were cleared, not the order in which the unit
    // took them.
    std::sort(clears.begin(), clears.end());
    EXPECT_EQ(clears, (std::vector<std::pair<int, int>>{{0, 0}, {0, 3}, {0, 6}}));
    EXPECT_EQ(bars.overall.getLast(), 7);
    // Two steps for three cabinets: the clear is one step however many slots it covers. Here the
    // steps and getLast() differ, unlike in an upload.
    EXPECT_EQ(bars.overall.increments, 2);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorList(), juce::StringArray({"1:Marrow 1x12"}));

    // Nothing changed on the unit: the list is read and published all the same.
    const auto again = run(std::make_unique<remote::DeleteCabinetsFromCalvoraCommand>(
        uploadScope, std::vector<const calvora::protocol::CabinetEntry*>{}));
    EXPECT_EQ(again.status, Status::done) << again.error;
    // Even an empty selection ends done and publishes once more, so a caller may wait for the
    // event without checking first whether anything was deleted.
    EXPECT_EQ(published, 2);
}
} // namespace
