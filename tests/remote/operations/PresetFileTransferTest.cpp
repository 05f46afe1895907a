// Preset files of the computer sent to a strict simulated unit: into consecutive slots (with the
// capacity check and the report on files left out) and into the unit's current preset (with the
// boxes that refuse a file), the name a preset takes from its file, and a preset saved as a file
// with the speaker names the unit plays.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/PresetFileName.h"
#include "remote/SavePresetOnComputerCommand.h"
#include "remote/SendComputerPresetCommand.h"
#include "remote/SendFilePresetsToCalvoraCommand.h"
#include "remote/UnitSession.h"
#include "remote/UserIRHandlerKeys.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "ecosystem/Cabinet.h"
#include "model/NumericalParameter.h"
#include "model/StringParameter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
namespace protocol = calvora::protocol;
namespace symbolic = calvora::symbolic;
using protocol::PresetKind;

// A strict simulated unit of a type, with its stored presets, connected to the editor's unit
// object, and the unit's model with its runner.
struct PresetUnit
{
    // Builds the chain in dependency order: simulated unit, its content and preset store, the
    // connection, then the model and its runner. A failed plug or a connection that isn't running
    // returns early and leaves the later members null, so a test must assert ready() before it
    // uses anything else.
    PresetUnit(const std::string& serial, int type, int subType = -1, sim::FaultProfile faults = {})
    {
        calvoramodel::initializeModule();
        auto description = sim::UnitDescription::forType(type, serial, subType);
        // Set before the description is handed on, so the plugged unit and its content are built
        // from the same firmware version.
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        // The faults go in before the connection is opened, so no exchange can run ahead of them.
        simulated->setFaults(faults);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        unit = sim::connectToBusUnit(serial);
        if (!unit->isRunning())
            return;
        unitModel = std::make_unique<calvoramodel::Model>(*unit, 0);
        runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
        runner->enable();
    }

    // The runner is built last, so a non-null runner means that every other member exists too.
    bool ready() const { return runner != nullptr; }
    const calvora::HardwareDescription& description() const { return unit->getHardwareDescription(); }

    // The defaults are what a test sees when the command never ended: ended false and status
    // notRun, which matches neither done nor failed.
    struct Ending
    {
        bool ended = false;
        Status status = Status::notRun;
        juce::String error;
    };

    // Pushes the command in a transaction of the unit's model and pumps until the end observer has
    // fired or the time is up. Status and error text are copied inside the callback, so the result
    // doesn't depend on how long the command lives afterwards.
    Ending run(std::unique_ptr<model::Command> command, int timeoutMs = 30000)
    {
        Ending ending;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                ending.ended = true;
                ending.status = event.command->getStatus();
                ending.error = event.command->getErrorText();
            });
        unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return ending.ended; }, timeoutMs);
        return ending;
    }

    // The slots whose values the unit was sent ([2, position, ...]).
    std::vector<int> writtenSlots() const
    {
        // The list covers everything the unit has received since it was plugged, in order of
        // arrival and with repeats kept. A test that runs several commands on one unit must
        // remember the earlier size to tell their writes apart.
        std::vector<int> slots;
        for (const auto& report : simulated->receivedMessages())
            if (report.size() > 1 && report[0] == 2)
                slots.push_back(report[1]);
        return slots;
    }

    // Members are destroyed in reverse order, so the runner goes before the model it runs and the
    // model before the unit it was built on. Keep this order when adding a member.
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
};

// The preset carries the name "IGNORED", so a test that finds another name on the unit knows it
// was taken from the file.
calvora::Preset makePreset(int kind, const juce::String& speaker, int seed = 3)
{
    calvora::Preset preset(protocol::PresetNameEntry{kind, "IGNORED"}, {}, speaker, {});
    // Spreads differing values from 0 to 39 over the parameters: with seed 3, index 0 gets 3,
    // index 1 gets 10 and index 6 gets 45 % 40 = 5. Another seed gives another preset.
    for (int index = 0; index < symbolic::PARAM_COUNT; ++index)
        preset.parameters[index] = (index * 7 + seed) % 40;
    // Must follow the loop, which has put an arbitrary value here; the mode has to agree with the
    // kind given to the constructor.
    preset.parameters[symbolic::PARAM_PRESET_MODE] = PresetKind::toWire(kind);
    // Also overrides the loop's value. The custom equaliser, mode 2 in the test of an older file,
    // would otherwise turn up by chance and could bring its own message box.
    preset.parameters[symbolic::PARAM_EQ_MODE] = 0;
    return preset;
}

juce::File writePresetFile(const juce::File& folder, const juce::String& fileName,
                           const calvora::HardwareDescription& description, const calvora::Preset& preset)
{
    const auto file = folder.getChildFile(fileName);
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function returning
    // void. A failed save is recorded and the test goes on with the file as it is.
    EXPECT_TRUE(calvoramodel::PresetFile::save(file, description, preset).wasOk());
    return file;
}

juce::File writeTextFile(const juce::File& folder, const juce::String& fileName, const juce::String& text)
{
    // The text is written as given, with no preset format applied, which is how the tests get
    // files that the reader has to reject.
    const auto file = folder.getChildFile(fileName);
    EXPECT_TRUE(file.replaceWithText(text));
    return file;
}

// A component on the screen that counts its paints, to see a repaint happen.
class PaintCounter : public juce::Component
{
public:
    // Waits for the first paint that showing the component causes. A count taken after
    // construction then excludes it, and a later increase can stand for a repaint asked for by the
    // command.
    PaintCounter()
    {
        setSize(40, 20);
        addToDesktop(0);
        setVisible(true);
        testsupport::pumpUntil([this] { return paints > 0; }, 3000);
    }
    ~PaintCounter() override { removeFromDesktop(); }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::black);
    }
    bool paintedAfter(int count)
    {
        // JUCE delivers repaints through the message loop, so the count only moves while messages
        // are pumped. The comparison is strict: a count equal to the earlier one means nothing was
        // painted since.
        return testsupport::pumpUntil([&] { return paints > count; }, 3000);
    }
    int paints = 0;
};
} // namespace

// The files are never created, as only their paths matter. In the last check 57 dashes and the A
// fill the 58 characters, the B is cut off, and dropping the dashes leaves "A".
TEST(PresetFileName, TheNameComesFromTheFileNameInCapitalsAndPlainCharacters)
{
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // Seventy letters, beyond the limit of 58: the expected name is five whole groups of ten plus
    // the first eight letters of the sixth.
    const auto seventy = juce::String::repeatedString("Abcdefghij", 7);
    // Only the last extension is removed, so the inner dot of "Live.Set.kvp" is dropped as an
    // unwanted character. Accented letters vanish without a plain substitute while spaces stay,
    // which is why "CAF CRME " ends in a space. A name with nothing usable comes out empty.
    const struct
    {
        juce::String fileName;
        juce::String name;
    } cases[] = {
        {"My Lead-2.kvp", "MY LEAD2"},
        {"clean.kvp", "CLEAN"},
        {"Crunch", "CRUNCH"},
        {"Live.Set.kvp", "LIVESET"},
        {"Back\\Slash.kvp", "BACKSLASH"},
        {juce::CharPointer_UTF8("Caf\xc3\xa9 Cr\xc3\xa8me \xc3\xbc.kvp"), "CAF CRME "},
        {seventy + ".kvp", juce::String::repeatedString("ABCDEFGHIJ", 5) + "ABCDEFGH"},
        {"(_)!.kvp", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remote::presetNameFromFile(folder.getChildFile(c.fileName)), c.name) << c.fileName;
    // 58 characters are taken before the unwanted ones go: the dashes of the cut part never count.
    EXPECT_EQ(remote::presetNameFromFile(folder.getChildFile(juce::String::repeatedString("-", 57) + "AB.kvp")), "A");
}

class SendFilePresets : public ::testing::Test
{
protected:
    // Declared first, so it outlives the other fixture members. The units are locals of the test
    // bodies and are gone before it ends.
    sim::BusScope bus;
    ShippedMessages messages;
    testsupport::TempFolder folder;
    gui::BoxScript boxes;
};

// Positions count from 0 to 98 on this unit. Five files from 95 would need position 99, which
// doesn't exist, while from 94 they fill 94 to 98 exactly.
TEST_F(SendFilePresets, MoreFilesThanSlotsLeftAreRefusedAndOneSlotLowerAreSent)
{
    PresetUnit unit("PFT00001", 7);
    ASSERT_TRUE(unit.ready());
    // The start positions 95 and 94 below are only the two sides of the limit if the unit has 99
    // slots.
    ASSERT_EQ(unit.description().presetCount, 99);
    juce::Array<juce::File> files;
    for (int i = 0; i < 5; ++i)
        files.add(writePresetFile(folder.get(), "Song " + juce::String(i + 1) + ".kvp", unit.description(),
                                  makePreset(PresetKind::speakerSimulation, "Harrow 1x15", i)));

    // The answer has to be queued before the command runs, since the box is shown while run() is
    // pumping.
    boxes.press(1);
    auto refused = unit.run(std::make_unique<remote::SendFilePresetsToCalvoraCommand>(files, 95, nullptr));
    ASSERT_TRUE(refused.ended);
    // A refusal counts as a finished command: the user has been told through the box, so the
    // status is done and not failed.
    EXPECT_EQ(refused.status, Status::done);
    ASSERT_EQ(boxes.getShown().size(), 1u);
    const common::UserMessageScope scope(remote::SendFilePresetsToCalvoraCommand::messageScope);
    EXPECT_EQ(boxes.getShown()[0].title, scope.getString("Title"));
    // The message counts slots from 1, so position 95 appears as 96.
    EXPECT_EQ(boxes.getShown()[0].message, scope.format("TooManyPresets", "5", "96"));
    // Checks the literal wording as well, because the comparison above takes both sides from the
    // same message library and would not notice a text without the two numbers.
    EXPECT_TRUE(boxes.getShown()[0].message.contains("5 presets") && boxes.getShown()[0].message.contains("slot 96"));
    EXPECT_EQ(boxes.getShown()[0].buttons, juce::StringArray{"OK"});
    EXPECT_TRUE(unit.writtenSlots().empty());

    auto sent = unit.run(std::make_unique<remote::SendFilePresetsToCalvoraCommand>(files, 94, nullptr));
    ASSERT_TRUE(sent.ended);
    EXPECT_EQ(sent.status, Status::done) << sent.error;
    // The script keeps its list across both commands, so a count still at 1 is the box of the
    // refused run.
    EXPECT_EQ(boxes.getShown().size(), 1u) << "no box when every file was sent";
    EXPECT_EQ(unit.writtenSlots(), (std::vector<int>{94, 95, 96, 97, 98}));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(unit.content->preset(94 + i).name, "SONG " + std::to_string(i + 1));
        EXPECT_EQ(unit.content->preset(94 + i).speakerNames[0], "Harrow 1x15");
    }
    // Counted over both commands: the five writes share one end of batch and the refused run sent
    // none.
    EXPECT_EQ(unit.store->endOfBatchCount(), 1);
    EXPECT_EQ(boxes.getUnexpectedCount(), 0);
}

// Files left out leave no gap, and the report names what happened; every case is repainted.
TEST_F(SendFilePresets, FilesLeftOutLeaveNoGapAndAreReported)
{
    PresetUnit full("PFT00002", 7);
    PresetUnit noUserIR("PFT00003", 9, 5);
    ASSERT_TRUE(full.ready());
    ASSERT_TRUE(noUserIR.ready());
    // Guards the premise of the second case: with a user-IR section the unit could take that file
    // and the case would test nothing.
    ASSERT_FALSE(noUserIR.description().hasSection(calvora::HardwareDescription::userIRSection));
    const auto simFile = [&](PresetUnit& u, const juce::String& name) {
        return writePresetFile(folder.get(), name, u.description(), makePreset(PresetKind::speakerSimulation, "Osric"));
    };
    const auto userIR = [&](PresetUnit& u, const juce::String& name)
    { return writePresetFile(folder.get(), name, u.description(), makePreset(PresetKind::userIR, "IR A")); };
    // The root element is never closed, so this isn't well-formed XML; the next file holds no XML
    // at all. The two reach the reader's failure in different ways.
    const auto broken = writeTextFile(folder.get(), "Broken.kvp", "<KVP><KVP_PRODUCT value=\"x\"/>");
    const auto notXml = writeTextFile(folder.get(), "Notes.kvp", "nothing to see here");

    const common::UserMessageScope scope(remote::SendFilePresetsToCalvoraCommand::messageScope);
    // The first case shows the missing gap: Intro goes to 10, the broken file takes no position,
    // and Outro goes to 11 instead of 12. The message depends on whether some, the only one, or
    // all of several files were left out. Cases hold references, so those on the same unit share
    // its history.
    const struct
    {
        const char* name;
        PresetUnit& unit;
        juce::Array<juce::File> files;
        int firstSlot;
        std::vector<int> slots;
        std::vector<std::string> names;
        const char* messageId; // null: no box
    } cases[] = {
        {"second of three invalid",
         full,
         {simFile(full, "Intro.kvp"), broken, simFile(full, "Outro.kvp")},
         10,
         {10, 11},
         {"INTRO", "OUTRO"},
         "Message_at_least_on_file_invalid"},
        {"a user-IR preset for a unit without that section",
         noUserIR,
         {userIR(noUserIR, "Room Tone.kvp")},
         4,
         {},
         {},
         "Message_file_invalid"},
        {"two invalid files", full, {notXml, broken}, 20, {}, {}, "Message_all_files_invalid"},
        {"no file", full, {}, 0, {}, {}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new script for each case, so the number of boxes shown starts again from zero.
        gui::BoxScript script;
        script.press(1);
        PaintCounter table;
        const int paintsBefore = table.paints;
        // The unit's history grows from case to case, so only the part after this size belongs to
        // the case. The last one starts with 2 entries, the writes of the first case, and must add
        // none.
        const auto slotsBefore = c.unit.writtenSlots().size();
        auto ending =
            c.unit.run(std::make_unique<remote::SendFilePresetsToCalvoraCommand>(c.files, c.firstSlot, &table));
        ASSERT_TRUE(ending.ended);
        // Files left out don't fail the command; the box alone reports them.
        EXPECT_EQ(ending.status, Status::done) << ending.error;
        const auto slots = c.unit.writtenSlots();
        EXPECT_EQ(std::vector<int>(slots.begin() + (std::ptrdiff_t) slotsBefore, slots.end()), c.slots);
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.unit.content->preset(c.slots[i]).name, c.names[i]);
        if (c.messageId == nullptr)
        {
            EXPECT_TRUE(script.getShown().empty());
        }
        else
        {
            ASSERT_EQ(script.getShown().size(), 1u);
            EXPECT_EQ(script.getShown()[0].message, scope.getString(c.messageId));
            EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
        }
        // Applies to each case, also when no file was given or none could be sent: the table is
        // repainted whatever the outcome.
        EXPECT_TRUE(table.paintedAfter(paintsBefore));
    }
}

// The unit never confirms the second write: the command fails with the write's text instead of
// reporting success, and the table is repainted first.
TEST_F(SendFilePresets, AWriteTheUnitDoesNotConfirmFailsTheCommand)
{
    sim::FaultProfile faults;
    // Drops the reply to the request that opens with 2 and 31, which is the second of the three
    // files sent from position 30.
    faults.exchangeFaults.push_back({2, 31, 0, sim::ExchangeFault::Kind::dropReply, 0});
    PresetUnit unit("PFT00004", 7, -1, faults);
    ASSERT_TRUE(unit.ready());
    juce::Array<juce::File> files;
    for (auto name : {"One.kvp", "Two.kvp", "Three.kvp"})
        files.add(
            writePresetFile(folder.get(), name, unit.description(), makePreset(PresetKind::arcade, "Fenwick 2x12")));
    PaintCounter table;
    const int paintsBefore = table.paints;
    auto ending = unit.run(std::make_unique<remote::SendFilePresetsToCalvoraCommand>(files, 30, &table));
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, Status::failed);
    EXPECT_FALSE(ending.error.isEmpty());
    // A lost confirmation is reported through the status and error text only, without the box used
    // for files left out.
    EXPECT_TRUE(boxes.getShown().empty());
    EXPECT_EQ(unit.content->preset(30).name, "ONE");
    // Position 31 is listed because the request did reach the unit and only its reply was lost.
    // The absence of 32 shows that the third file was not tried.
    EXPECT_EQ(unit.writtenSlots(), (std::vector<int>{30, 31}));
    EXPECT_TRUE(table.paintedAfter(paintsBefore));
}

// Has no box script of its own, unlike the fixture above; each test or case creates one, so the
// counts don't mix.
class SendComputerPreset : public ::testing::Test
{
protected:
    sim::BusScope bus;
    ShippedMessages messages;
    testsupport::TempFolder folder;
};

TEST_F(SendComputerPreset, APresetFileBecomesTheStarPresetNamedAfterTheFile)
{
    PresetUnit unit("PFT00010", 7);
    ASSERT_TRUE(unit.ready());
    remote::UnitSession session(*unit.unitModel);
    // The library knows a single cabinet, so "Nowhere 4x12" is the one that must be logged as
    // missing. "Somewhere IR" is unknown as well, but belongs to a user-IR preset, for which no
    // cabinet is looked up in the log's sense.
    session.getCabinetLibrary().setUnitCabinets({{"Harrow 1x15", {}}});

    const struct
    {
        const char* fileName;
        int kind;
        const char* speaker;
        bool logged;
    } cases[] = {{"Known Cab.kvp", PresetKind::speakerSimulation, "Harrow 1x15", false},
                 {"Lost-Cab 2.kvp", PresetKind::arcade, "Nowhere 4x12", true},
                 {"IR only.kvp", PresetKind::userIR, "Somewhere IR", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        gui::BoxScript boxes;
        const auto file = writePresetFile(folder.get(), c.fileName, unit.description(), makePreset(c.kind, c.speaker));
        auto command = std::make_unique<remote::SendComputerPresetCommand>(session, file);
        // Taken before the command is moved into run(), as the unique_ptr is empty afterwards. The
        // pointer is used only in the observer, while the command is reporting an event.
        auto* sender = command.get();
        calvora::Preset sent;
        // Copies the preset out during the command's events, so it can be compared after run() has
        // returned without touching the command again.
        common::ObserverFunction<model::CommandExecutionEvent> keep([&](const auto&) { sent = sender->getPreset(); });
        sender->addObserver(&keep);
        // Capturing starts after the file was written and covers just this command, so a line
        // logged in one case can't satisfy another.
        testsupport::LogCapture log;
        auto ending = unit.run(std::move(command));
        const auto text = log.text();
        ASSERT_TRUE(ending.ended);
        EXPECT_EQ(ending.status, Status::done) << ending.error;
        EXPECT_TRUE(boxes.getShown().empty());
        // For example "Lost-Cab 2.kvp" gives "LOSTCAB 2". The same name is expected in the
        // command's preset, in the unit's star preset and in the log line.
        const auto expectedName = remote::presetNameFromFile(file);
        EXPECT_EQ(sent.name, expectedName);
        const auto star = unit.content->preset(unit.content->starPosition());
        EXPECT_EQ(juce::String(star.name), expectedName);
        EXPECT_EQ(juce::String(star.speakerNames[0]), c.speaker);
        const auto line =
            "Preset " + expectedName + " is using cabinet " + c.speaker + " which has not been found in cabinet list";
        // Works in both directions: the line must be there for the unknown cabinet and must be
        // absent in the other two cases.
        EXPECT_EQ(text.contains(line), c.logged) << text;
    }
}

TEST_F(SendComputerPreset, AFileTheUnitCannotUseIsRefusedWithABoxAndFails)
{
    PresetUnit unit("PFT00011", 9, 5);
    ASSERT_TRUE(unit.ready());
    remote::UnitSession session(*unit.unitModel);
    // The first two files can't be read as presets and share one message. The third reads well but
    // needs a section the unit lacks, so its box comes from another message scope, though the
    // command's error text is the same.
    const struct
    {
        const char* name;
        juce::File file;
        const char* scope;
        const char* messageId;
    } cases[] = {
        {"not a preset file", writeTextFile(folder.get(), "Letter.kvp", "<letter>Dear unit</letter>"),
         "Dialogs/PresetManager/PresetUpdateErrorWindow", "Message_file_invalid"},
        {"a missing file", folder.get().getChildFile("Gone.kvp"), "Dialogs/PresetManager/PresetUpdateErrorWindow",
         "Message_file_invalid"},
        {"a user-IR preset",
         writePresetFile(folder.get(), "Room.kvp", unit.description(), makePreset(PresetKind::userIR, "IR A")),
         "Dialogs/PresetSelection", "Incompatible"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gui::BoxScript boxes;
        boxes.press(1);
        auto ending = unit.run(std::make_unique<remote::SendComputerPresetCommand>(session, c.file));
        ASSERT_TRUE(ending.ended);
        EXPECT_EQ(ending.status, Status::failed);
        EXPECT_EQ(ending.error, remote::SendComputerPresetCommand::readErrorText);
        ASSERT_EQ(boxes.getShown().size(), 1u);
        const common::UserMessageScope scope(c.scope);
        EXPECT_EQ(boxes.getShown()[0].title, scope.getString("Title"));
        EXPECT_EQ(boxes.getShown()[0].message, scope.getString(c.messageId));
        EXPECT_EQ(boxes.getShown()[0].icon, gui::boxicon::information);
        EXPECT_EQ(boxes.getShown()[0].buttons, juce::StringArray{"OK"});
        // The unit is shared by the cases, so a write made by any earlier one would show up here
        // too.
        EXPECT_TRUE(unit.writtenSlots().empty());
        // Compares with content newly built from the same description, so the star preset must
        // still bear the name it had at the start.
        EXPECT_EQ(unit.content->preset(unit.content->starPosition()).name,
                  sim::UnitContent(unit.simulated->description()).preset(unit.content->starPosition()).name);
    }
}

// An older file whose custom equaliser the reader reset: the user is told, then it is sent.
TEST_F(SendComputerPreset, AnOlderFileWithACustomEqualiserIsSentAfterTheBox)
{
    PresetUnit unit("PFT00012", 7);
    ASSERT_TRUE(unit.ready());
    remote::UnitSession session(*unit.unitModel);
    auto preset = makePreset(PresetKind::speakerSimulation, "Osric");
    preset.parameters[symbolic::PARAM_EQ_MODE] = 2;
    auto file = writePresetFile(folder.get(), "Old Days.kvp", unit.description(), preset);
    auto document = juce::parseXML(file);
    ASSERT_NE(document, nullptr);
    auto* major = document->getChildByName("KVP_VER_SOFT_MAJ");
    ASSERT_NE(major, nullptr);
    // Saving takes no version, so the test lowers the major number in the finished file. That
    // makes the reader treat the file as an older one, whose custom equaliser it resets.
    major->setAttribute("value", 4);
    ASSERT_TRUE(document->writeTo(file));

    gui::BoxScript boxes;
    boxes.press(1);
    auto ending = unit.run(std::make_unique<remote::SendComputerPresetCommand>(session, file));
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, Status::done) << ending.error;
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].message,
              common::UserMessageScope("Dialogs/PresetSelection").getString("CustomEQReset"));
    EXPECT_EQ(unit.content->preset(unit.content->starPosition()).name, "OLD DAYS");
}

// The unit is gone when the preset is written: the command fails instead of ending done, so the
// panel that loaded the file neither checks nor previews anything.
TEST_F(SendComputerPreset, AStarPresetTheUnitDoesNotTakeFailsTheCommand)
{
    PresetUnit unit("PFT00013", 7);
    ASSERT_TRUE(unit.ready());
    remote::UnitSession session(*unit.unitModel);
    const auto file =
        writePresetFile(folder.get(), "Late.kvp", unit.description(), makePreset(PresetKind::arcade, "Fenwick 2x12"));
    gui::BoxScript boxes;
    // Cut only after the unit, model and session are up and the file is written, so reading
    // succeeds and the write is what fails.
    unit.simulated->disconnect();
    auto ending = unit.run(std::make_unique<remote::SendComputerPresetCommand>(session, file));
    ASSERT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, Status::failed);
    EXPECT_FALSE(ending.error.isEmpty());
    // Tells a failed write from a failed read, which would end with this fixed text and a box.
    EXPECT_NE(ending.error, remote::SendComputerPresetCommand::readErrorText);
    EXPECT_TRUE(boxes.getShown().empty());
}

class SavePresetOnComputer : public ::testing::Test
{
protected:
    // The unit model's root: "mode" and the user-IR choice of the two speakers.
    static std::unique_ptr<model::ParameterSet> userIRRoot(int mode, std::array<int, 2> waves,
                                                           std::array<int, 2> bankSelectors,
                                                           std::array<juce::String, 2> fileNames)
    {
        // Builds the tree from the inside out: each parameter gets its value before it is moved
        // into its set, and the handler set is filled before it is moved into the root. Nothing is
        // touched after its move.
        auto root = std::make_unique<model::ParameterSet>("calvora", "calvora");
        auto addInt = [](model::ParameterSet& set, const juce::String& name, int value)
        {
            auto parameter = std::make_unique<model::NumericalParameter<int>>(name, "int", "");
            parameter->setValue(value);
            set.addParameter(std::move(parameter));
        };
        addInt(*root, "mode", mode);
        auto handler = std::make_unique<model::ParameterSet>(remote::userirhandler::setName(), "set");
        for (int speaker = 0; speaker < 2; ++speaker)
        {
            addInt(*handler, remote::userirhandler::waveKey(speaker), waves[(size_t) speaker]);
            addInt(*handler, remote::userirhandler::waveBankKey(speaker), bankSelectors[(size_t) speaker]);
            auto name = std::make_unique<model::StringParameter>(remote::userirhandler::speakerFilenameKey(speaker),
                                                                 "string", "");
            name->setValue(fileNames[(size_t) speaker]);
            handler->addParameter(std::move(name));
        }
        root->addParameterSet(std::move(handler));
        return root;
    }

    // Each name holds the bank's prefix and the slot, so an expected "Bank3 IR 5" identifies both
    // the bank and the entry that was looked up.
    static std::vector<protocol::UserIREntry> entries(const juce::String& prefix, int count)
    {
        std::vector<protocol::UserIREntry> list;
        for (int i = 0; i < count; ++i)
        {
            protocol::UserIREntry entry;
            entry.slot = i;
            entry.name = prefix + " " + juce::String(i);
            list.push_back(entry);
        }
        return list;
    }

    sim::BusScope bus;
    testsupport::TempFolder folder;
};

TEST_F(SavePresetOnComputer, TheFileNamesTheSpeakersAsTheUnitPlaysThem)
{
    PresetUnit unit("PFT00020", 7);
    ASSERT_TRUE(unit.ready());
    // Bank 2 is left unset and the others differ in size, so the cases can ask for a missing bank
    // and for an entry past the end of one.
    auto& irBanks = unit.unit->getUserIRBankManager();
    irBanks.setBank(3, entries("Bank3 IR", 7));
    irBanks.setBank(4, entries("Bank4 IR", 2));
    irBanks.setBank(1, entries("Bank1 IR", 3));
    std::vector<protocol::CabinetEntry> cabinets(3);
    for (int i = 0; i < 3; ++i)
    {
        cabinets[(size_t) i].slot = i;
        cabinets[(size_t) i].name = "Cabinet " + juce::String(i);
    }
    unit.unit->getCabinetBankManager().setBank(cabinets);

    auto presetOfMode = [](int presetMode)
    {
        // The stale names must not survive saving: the command has to replace both, with an empty
        // name where nothing is found.
        auto preset = makePreset(PresetKind::fromWire(presetMode), "Stale name");
        preset.speakerNames[1] = "Stale second";
        preset.parameters[symbolic::PARAM_PRESET_MODE] = presetMode;
        // These choices count when the unit is in simulation mode: cabinet 2 for a cabinet preset,
        // or bank 1 entry 1 and bank 4 entry 0 for a user-IR preset.
        preset.parameters[symbolic::PARAM_SIMUHP_SPEAKER] = 2;
        preset.parameters[symbolic::PARAM_SIMUHP_FOLDER_IR_0] = 0; // bank 1
        preset.parameters[symbolic::PARAM_SIMUHP_WAVE0] = 1;
        preset.parameters[symbolic::PARAM_SIMUHP_FOLDER_IR_1] = 3; // bank 4
        preset.parameters[symbolic::PARAM_SIMUHP_WAVE1] = 0;
        return preset;
    };
    // With unit mode 2 the model's user-IR choice decides, whatever the preset's own mode.
    // Selectors 0 to 3 mean banks 1 to 4 and 4 means the file name, so selector 2 with wave 5
    // gives "Bank3 IR 5". Wave 9 lies beyond that bank's seven entries and gives an empty name.
    // With unit mode 1 the preset's own parameters decide.
    const struct
    {
        const char* name;
        int unitMode;
        std::array<int, 2> waves, banks;
        std::array<juce::String, 2> fileNames;
        int presetMode;
        std::array<juce::String, 2> speakers;
    } cases[] = {
        {"user-IR mode, bank 3 entry 5 and a file",
         2,
         {5, 0},
         {2, 4},
         {"", "Hall Left.wav"},
         1,
         {"Bank3 IR 5", "Hall Left.wav"}},
        {"user-IR mode, bank 4 entry 1", 2, {0, 1}, {4, 3}, {"Plate.wav", ""}, 0, {"Plate.wav", "Bank4 IR 1"}},
        {"user-IR mode, a bank the unit does not hold", 2, {0, 0}, {1, 3}, {"", ""}, 0, {"", "Bank4 IR 0"}},
        {"user-IR mode, an entry beyond the bank", 2, {9, 0}, {2, 0}, {"", ""}, 0, {"", "Bank1 IR 0"}},
        {"simulation mode, a user-IR preset", 1, {0, 0}, {0, 0}, {"", ""}, 2, {"Bank1 IR 1", "Bank4 IR 0"}},
        {"simulation mode, a cabinet preset", 1, {0, 0}, {0, 0}, {"", ""}, 0, {"Cabinet 2", ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the whole root, so no choice of the previous case remains.
        unit.unitModel->setParameterSet(userIRRoot(c.unitMode, c.waves, c.banks, c.fileNames));
        const auto file = folder.file("Saved.kvp");
        auto ending = unit.run(std::make_unique<remote::SavePresetOnComputerCommand>(file, presetOfMode(c.presetMode)));
        ASSERT_TRUE(ending.ended);
        EXPECT_EQ(ending.status, Status::done) << ending.error;
        const auto loaded = calvoramodel::PresetFile::load(file, unit.description());
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(loaded.preset->speakerNames[0], c.speakers[0]);
        EXPECT_EQ(loaded.preset->speakerNames[1], c.speakers[1]);
        const auto text = file.loadFileAsString();
        // The raw text is checked as well, since loading the file back says nothing about how its
        // header was written.
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring(0, 80);
        EXPECT_FALSE(text.contains("<!DOCTYPE"));
    }
    EXPECT_TRUE(unit.writtenSlots().empty()) << "saving sends nothing to the unit";
}

TEST_F(SavePresetOnComputer, AnExistingFileIsReplacedAndAnUnwritableOneFailsWithItsPath)
{
    PresetUnit unit("PFT00021", 7);
    ASSERT_TRUE(unit.ready());
    const auto file = folder.file("Keep.kvp");
    // Not a preset, so the load below can only succeed if the old content was fully replaced.
    ASSERT_TRUE(file.replaceWithText("older content"));
    auto ending = unit.run(
        std::make_unique<remote::SavePresetOnComputerCommand>(file, makePreset(PresetKind::arcade, "Fenwick 2x12")));
    EXPECT_EQ(ending.status, Status::done) << ending.error;
    EXPECT_TRUE(calvoramodel::PresetFile::load(file, unit.description()).ok);

    // A target below a plain file: no folder to write into.
    const auto plain = folder.file("Plain");
    ASSERT_TRUE(plain.replaceWithText("not a folder"));
    const auto target = plain.getChildFile("Mine.kvp");
    auto refused = unit.run(
        std::make_unique<remote::SavePresetOnComputerCommand>(target, makePreset(PresetKind::arcade, "Fenwick 2x12")));
    EXPECT_EQ(refused.status, Status::failed);
    // The full path is part of the error text, so the user can see which file was meant.
    EXPECT_EQ(refused.error, "Cannot write " + target.getFullPathName() + " preset file");
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(plain.loadFileAsString(), "not a folder");
    // Only "Keep.kvp" and "Plain" may remain: neither save leaves an extra file behind in the
    // folder.
    EXPECT_EQ(folder.get().findChildFiles(juce::File::findFilesAndDirectories, false).size(), 2);
}
