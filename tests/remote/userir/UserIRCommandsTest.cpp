/*
 * Runs the commands that choose, preview and read user IRs against a simulated unit, and checks
 * the messages the unit received, the records it stored and the status and error text a command
 * ended with. A test builds a UserIRUnit, asserts ready() and passes its commands to run() or, to
 * hold two of them in the queue at once, to a transaction. Values held by a command are copied out
 * in the callback given to run(). The unit keeps its message history, so a check on a reused unit
 * compares with an earlier count or looks at the total at the end.
 */
#include "UserIRUnit.h"

#include "remote/ReadIRDataFromFileCommand.h"
#include "remote/RetrieveUserIRDataCommand.h"
#include "remote/UserIRConversion.h"
#include "remote/UserIRDataBlock.h"

#include "common/ImpulseResponseAlignment.h"
#include "remote/UserIRSelectionCommands.h"

#include "model/CommandQueueTransaction.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace userirtest;
using ecosystemgui::UserIRSelection;
using V = std::vector<std::vector<int>>;

// The identifier goes in unchecked, so the same helper also builds the malformed selections that
// the command has to refuse.
UserIRSelection bankSlot(const juce::String& identifier)
{
    UserIRSelection selection;
    selection.kind = UserIRSelection::unitBankSlot;
    selection.name = "Stored IR";
    selection.path = identifier;
    return selection;
}

// Works from the path alone and does not need the file to exist, which the missing-file case
// relies on.
UserIRSelection fileSelection(const juce::File& file)
{
    UserIRSelection selection;
    selection.kind = UserIRSelection::computerFile;
    selection.name = file.getFileNameWithoutExtension();
    selection.path = file.getFullPathName();
    return selection;
}

TEST(SelectUnitUserIR, SetsThePreviewOffThenTheBankThenTheSlotOfTheSpeaker)
{
    struct Case
    {
        int speaker;
        const char* identifier;
        // Whole messages in sending order. Speaker 1 with "Bank2_7" gives preview off {1, 7, 0},
        // then bank 2 on parameter 12, then slot 7 on parameter 10; speaker 0 uses parameters 11
        // and 9 instead.
        V expected;
    };
    const Case cases[] = {
        {1, "Bank2_7", {{1, 7, 0}, {1, 12, 2}, {1, 10, 7}}},
        {0, "Bank0_0", {{1, 7, 0}, {1, 11, 0}, {1, 9, 0}}},
        {0, "Bank3_127", {{1, 7, 0}, {1, 11, 3}, {1, 9, 127}}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // A new unit for each case, so that writes() holds this case's messages and nothing from
        // the one before.
        UserIRUnit unit("UIRSEL0" + std::to_string(n++));
        ASSERT_TRUE(unit.ready());
        const auto outcome =
            unit.run(std::make_unique<remote::SelectClavoraUserIRCommand>(c.speaker, bankSlot(c.identifier)));
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(Status::done, outcome.status) << outcome.error;
        // Comparing the full list checks the order and also that no further parameter was written.
        EXPECT_EQ(c.expected, unit.writes({1})) << c.identifier;
    }
}

TEST(SelectUnitUserIR, AnIdentifierOfNoBankSlotSendsNothing)
{
    UserIRUnit unit("UIRSEL10");
    ASSERT_TRUE(unit.ready());
    // "Bank4_3" is one past the highest bank accepted, since "Bank3_127" succeeds above. The
    // others have a slot that is not a number, no slot, or no bank form at all.
    for (const char* identifier : {"Bank4_3", "Bank2_x", "Bank2_", "", "/tmp/room.wav"})
    {
        const auto outcome = unit.run(std::make_unique<remote::SelectClavoraUserIRCommand>(0, bankSlot(identifier)));
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(Status::failed, outcome.status) << identifier;
    }
    // One unit serves all the identifiers, so a single zero at the end covers each of them.
    EXPECT_EQ(0u, unit.count(1));
}

TEST(SelectUnitUserIR, ANewerSelectionReplacesOneStillQueued)
{
    UserIRUnit unit("UIRSEL11");
    ASSERT_TRUE(unit.ready());
    int ended = 0;
    // The queue is given this observer's address and the observer writes to the local counter, so
    // both are declared before the commands are pushed.
    common::ObserverFunction<model::CommandExecutionEvent> end([&](const model::CommandExecutionEvent&) { ++ended; });
    {
        // Both commands are pushed inside one transaction, so the first is still waiting when the
        // second arrives. The inner scope closes the transaction before the test starts to pump.
        auto transaction = unit.unitModel->beginTransaction();
        transaction->push(std::make_unique<remote::SelectClavoraUserIRCommand>(0, bankSlot("Bank1_4")), &end);
        transaction->push(std::make_unique<remote::SelectClavoraUserIRCommand>(0, bankSlot("Bank2_5")), &end);
    }
    // One end is enough here: the test does not depend on whether the replaced command reports an
    // end of its own.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unit.writes({1}).size() >= 3 && ended >= 1; }));
    // Leaves time for a late write of the first selection to show up before the list is compared.
    testsupport::pumpFor(100);
    EXPECT_EQ((V{{1, 7, 0}, {1, 11, 2}, {1, 9, 5}}), unit.writes({1}));
}

TEST(PreviewComputerUserIR, SwitchesThePreviewOnBeforeSendingTheRecordToThePreviewPosition)
{
    UserIRUnit unit("UIRPRV01");
    ASSERT_TRUE(unit.ready());
    IRFiles files;
    for (const auto& file : {files.wav("Warm Room.wav"), files.wav("Broadcast.BWF"), files.kvu("Flat.KVU")})
    {
        // The unit is shared by the three files, so only messages from this index on belong to the
        // current one.
        const auto before = unit.simulated->receivedMessages().size();
        const auto outcome =
            unit.run(std::make_unique<remote::SelectComputerUserIRCommand>(fileSelection(file), 1, nullptr));
        ASSERT_TRUE(outcome.ended);
        ASSERT_EQ(Status::done, outcome.status) << outcome.error;

        // [1, 7, 1] first, then the record's header 'n'.
        const auto received = unit.simulated->receivedMessages();
        std::vector<int> modes;
        // Reduces the messages to the two kinds whose order matters. A parameter write becomes
        // parameter * 10 + value, so [1, 7, 1] gives 71, and a record header stays 'n'.
        for (auto i = before; i < received.size(); ++i)
            if (received[i][0] == 1 || received[i][0] == 'n')
                modes.push_back(received[i][0] == 1 ? received[i][1] * 10 + received[i][2] : 'n');
        ASSERT_GE(modes.size(), 2u);
        EXPECT_EQ(71, modes.front()) << file.getFileName();
        EXPECT_EQ('n', modes[1]);

        // The preview position is bank 5, slot 0, apart from the banks a selection can name, so a
        // preview does not replace a stored IR.
        const auto stored = unit.transfers->stored(5, 0);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(6, stored->code);
        EXPECT_EQ(1792u, stored->samples.size());
        EXPECT_EQ(file.getFileNameWithoutExtension().toStdString(), juce::String(stored->name).trimEnd().toStdString());
        EXPECT_EQ(2, (int) stored->record[92]) << "length code";
    }
}

TEST(PreviewComputerUserIR, FilesThatGiveNoRecordFailBeforeAnythingIsSent)
{
    UserIRUnit unit("UIRPRV02");
    ASSERT_TRUE(unit.ready());
    IRFiles files;
    // The extension decides the wording: the same kind of text file is "Failed to extract" as .kvu
    // and "Failed to read" as .wav. The full path follows in both.
    const std::pair<juce::File, const char*> cases[] = {
        {files.convertedKvu("Converted.kvu"), "Failed to extract "},
        {files.text("Notes.kvu"), "Failed to extract "},
        {files.text("Notes.wav"), "Failed to read "},
        {files.folder.file("Missing.wav"), "Failed to read "},
    };
    for (const auto& [file, text] : cases)
    {
        const auto outcome =
            unit.run(std::make_unique<remote::SelectComputerUserIRCommand>(fileSelection(file), 0, nullptr));
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(Status::failed, outcome.status);
        EXPECT_EQ(text + file.getFullPathName(), outcome.error);
    }
    // Neither the preview switch nor a record header may go out. The file has to convert first, or
    // the unit would be left in preview mode without a record to play.
    EXPECT_EQ(0u, unit.count(1));
    EXPECT_EQ(0u, unit.count('n'));
}

TEST(RetrieveUserIRData, ReadsTheSamplesOfABankSlotBack)
{
    UserIRUnit unit("UIRRET01");
    ASSERT_TRUE(unit.ready());
    const auto samples = samplesOf(3, 1792);
    unit.putIR(2, 5, "Cellar", samples);
    std::vector<int> read;
    // Starts at values the command cannot give back here, so a callback that did not run would
    // fail the comparisons.
    int speaker = -1, bank = -1, slot = -1;
    const auto outcome = unit.run(std::make_unique<remote::RetrieveUserIRDataCommand>(1, 2, 5),
                                  std::function<void(const remote::RetrieveUserIRDataCommand&)>(
                                      [&](const auto& command)
                                      {
                                          // run() takes ownership of the command, so this callback
                                          // is the place to copy its results.
                                          read = command.getSamples();
                                          speaker = command.getSpeakerSlot();
                                          bank = command.getBank();
                                          slot = command.getSlot();
                                      }));
    ASSERT_TRUE(outcome.ended);
    ASSERT_EQ(Status::done, outcome.status) << outcome.error;
    EXPECT_EQ(samples, read);
    EXPECT_EQ(1, speaker);
    EXPECT_EQ(2, bank);
    EXPECT_EQ(5, slot);
    // The request carries bank 2 and slot 5 only. The speaker slot stays on the command for
    // whoever receives the samples.
    EXPECT_EQ((V{{4, 21, 2, 5}}), unit.writes({4, 21}, 4));
}

TEST(RetrieveUserIRData, AnEmptySlotFailsAndALostAnswerFailsWithTheLinksText)
{
    UserIRUnit unit("UIRRET02");
    ASSERT_TRUE(unit.ready());
    auto outcome = unit.run(std::make_unique<remote::RetrieveUserIRDataCommand>(0, 1, 9));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(Status::failed, outcome.status);
    EXPECT_FALSE(outcome.error.isEmpty());

    // The unit's first answer to the read-back is lost: the link's time-out ends it.
    sim::FaultProfile faults;
    faults.exchangeFaults.push_back({4, 21, 0, sim::ExchangeFault::Kind::dropReply, 0});
    // Faults are handed over at construction, so the lost answer needs a second unit.
    UserIRUnit lossy("UIRRET03", faults);
    ASSERT_TRUE(lossy.ready());
    lossy.putIR(1, 0, "Garage", samplesOf(1));
    // The wait is long so that the link's own time-out ends the command before the test gives up.
    outcome = lossy.run(std::make_unique<remote::RetrieveUserIRDataCommand>(0, 1, 0), {}, 90000);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(Status::failed, outcome.status);
    EXPECT_FALSE(outcome.error.isEmpty());
}

//==============================================================================
class ReadIRDataFromFile : public ::testing::Test
{
protected:
    // Runs one read and, when samples is given, overwrites it with the command's values. The
    // callback runs for a failed read as well, which the failure test depends on.
    UserIRUnit::Outcome read(const juce::File& file, int layout, std::vector<int>* samples = nullptr)
    {
        return unit.run(std::make_unique<remote::ReadIRDataFromFileCommand>(file, 0, layout),
                        std::function<void(const remote::ReadIRDataFromFileCommand&)>(
                            [samples](const auto& command)
                            {
                                if (samples != nullptr)
                                    *samples = command.getSamples();
                            }));
    }

    // Built with the fixture, where ASSERT_TRUE cannot stop the test, so each test checks ready()
    // itself. GoogleTest makes a new fixture, and so a new unit, for each test.
    UserIRUnit unit{"UIRRDF01"};
    IRFiles files;
};

TEST_F(ReadIRDataFromFile, GivesTheValuesOfTheRecordOfEachLayout)
{
    ASSERT_TRUE(unit.ready());
    const auto wav = files.wav("Hall.wav");
    const auto kvu = files.kvu("Flat.kvu");
    const auto before = unit.simulated->receivedMessages().size();
    for (int layout = 0; layout < 4; ++layout)
        for (const auto& file : {wav, kvu})
        {
            std::vector<int> samples;
            const auto outcome = read(file, layout, &samples);
            ASSERT_TRUE(outcome.ended);
            ASSERT_EQ(Status::done, outcome.status) << outcome.error;
            // A ".kvu" file gives the 9,856 values of the longest record too, as a send would.
            EXPECT_EQ((size_t) remote::UserIRDataBlock::sampleCountOfLayout(layout), samples.size())
                << file.getFileName() << " layout " << layout;
            // A buffer of the right length holding only zeros would pass the size check, so at
            // least one value has to be above or other than zero.
            EXPECT_NE(0, *std::max_element(samples.begin(), samples.end()));
        }
    EXPECT_EQ(before, unit.simulated->receivedMessages().size()) << "nothing is sent to the unit";
}

TEST_F(ReadIRDataFromFile, FilesThatDoNotConvertFailWithTheirBareName)
{
    ASSERT_TRUE(unit.ready());
    for (const auto& file : {files.text("Notes.wav"), files.convertedKvu("Converted.kvu"), files.text("Bad.kvu"),
                             files.folder.file("Missing.wav")})
    {
        // Seeded with one value: finding it empty afterwards shows that the failed command was
        // read and held no samples.
        std::vector<int> samples{1};
        const auto outcome = read(file, 1, &samples);
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(Status::failed, outcome.status);
        // Only the name without folder or extension appears here, unlike the preview command's
        // error, which gives the full path.
        EXPECT_EQ("Failed to read " + file.getFileNameWithoutExtension(), outcome.error);
        EXPECT_TRUE(samples.empty());
    }
    // Layouts run from 0 to 3, so 4 fails even with a file that converts.
    EXPECT_EQ(Status::failed, read(files.kvu("Flat.kvu"), 4).status);
}
} // namespace

namespace
{
TEST_F(ReadIRDataFromFile, RealWavFilesGiveTheValuesOfTheRecordASendBuilds)
{
    VQ_SKIP_WITHOUT_REAL_IRS();
    ASSERT_TRUE(unit.ready());
    const auto file = remotetest::realIR("akrt-Vintage-US-002_44k1_f32_stereo.wav");
    juce::WavAudioFormat wav;
    for (int layout = 0; layout < 4; ++layout)
    {
        std::vector<int> samples;
        ASSERT_EQ(Status::done, read(file, layout, &samples).status);
        // A new reader for each layout, so that no conversion depends on where the one before left
        // off.
        auto reader = remotetest::fileReader(file, wav);
        juce::MemoryBlock record;
        ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(file), *reader, layout,
                                             common::loadReferenceKernel(), record, 0));
        // The expected values come from building the record directly and decoding it, so the
        // command has to agree with the conversion value for value.
        EXPECT_EQ(remote::UserIRDataBlock::decodeSamples(record), samples) << layout;
    }
}
} // namespace
