// The change path of a unit's model, on a unit stand-in that runs every message at once on the
// test's thread: sends, echoes, reports, throttling and the delayed report mode.
#include "support/RecordingCalvora.h"

#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/ChangeParameterValue.h"
#include "calvoramodel/IntParameter.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/ParameterValueToCalvoraHighLatency.h"
#include "calvoramodel/SendParameterValueToCalvora.h"
#include "calvoramodel/StringParameter.h"

#include "calvora/symbolic/InformationIndex.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"
#include "calvora/symbolic/StringIndex.h"
#include "model/CommandBatch.h"
#include "model/CommandQueueTransaction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using calvoramodel::IntParameter;
using calvoramodeltest::Bytes;
using calvoramodeltest::RecordingCalvora;
namespace symbolic = calvora::symbolic;

// The parameter's symbolic index doubles as its wire index, while a setup value travels under
// another number, so the two setup wires below are spelled out.
constexpr int gainWire = symbolic::PARAM_SIMUAMP_GAIN; // the parameter table keeps symbolic order
constexpr int midiChannelWire = 13;                    // SETUP_MIDI_CHANNEL on types 3 and 4
constexpr int onOffWire = 2;                           // SETUP_ON_OFF

// Records the values a parameter announces.
struct ValueRecorder : common::Observer<model::ParameterValueChangedEvent>
{
    // Recording starts here, so a test that creates the recorder after a setValue leaves that
    // change out of the list.
    explicit ValueRecorder(model::Parameter& p) { p.addObserver(this); }
    // Stores the parameter's text at the moment of the event, so a change to 42 is recorded as
    // "42" and an unannounced change leaves no entry.
    void observe(const model::ParameterValueChangedEvent& event) override { values.add(event.parameter->toString()); }
    juce::StringArray values;
};

// A small unit tree: the amplifier gain (twice, as two pages show it), a setup value, a setup
// value whose index number equals the gain's, the seven information values, both speaker
// names and a plain integer of the editor's own.
class ChangePath : public ::testing::Test
{
protected:
    // The defaults give a direct link whose reports are queued at once. Derived fixtures switch
    // one argument each: a report delay of 50 ms, or a high-latency unit whose changes are
    // throttled.
    explicit ChangePath(bool highLatency = false, juce::int64 reportDelayMs = 0)
        : unit(3, -1, highLatency), unitModel(unit, reportDelayMs)
    {
        calvoramodel::initializeModule();
        auto root = std::make_unique<model::ParameterSet>("calvora", "test-calvora");
        gain = add(*root, std::make_unique<IntParameter>("gain", "", symbolic::PARAM_SIMUAMP_GAIN,
                                                         IntParameter::parameterTable));
        // The copy of the gain gets no range. That difference lets a test send 255 through
        // gainCopy while 200 is refused for gain.
        gain->setRange(0, 127);
        midiChannel = add(*root, std::make_unique<IntParameter>("midi-channel", "", symbolic::SETUP_MIDI_CHANNEL,
                                                                IntParameter::setupTable));
        midiChannel->setRange(0, 15);
        // Its index number equals the gain's, so only the table separates the two. Code that
        // looked values up by number alone would mix them.
        onOff =
            add(*root, std::make_unique<IntParameter>("on-off", "", symbolic::SETUP_ON_OFF, IntParameter::setupTable));
        // The loop index is both the symbolic index and the position in the vector, which is why
        // tests can write information[symbolic::INFOS_DSP_SILENCE].
        for (int i = 0; i < symbolic::INFORMATION_COUNT; ++i)
            information.push_back(add(*root, std::make_unique<IntParameter>("info-" + juce::String(i), "", i,
                                                                            IntParameter::informationTable)));
        speaker0 = add(*root, std::make_unique<calvoramodel::StringParameter>("speaker0", "", symbolic::FILENAME0));
        speaker1 = add(*root, std::make_unique<calvoramodel::StringParameter>("speaker1", "", symbolic::FILENAME1));
        plain = add(*root, std::make_unique<model::NumericalParameter<int>>("plain", "pod_int", ""));
        // Carries index -1 and no table, so it is an IntParameter that stands for no unit value.
        unbound = add(*root, std::make_unique<IntParameter>("unbound", "", -1, IntParameter::noTable));

        // The second gain sits in a nested set, so binding has to descend into subsets to find it.
        auto copy = std::make_unique<model::ParameterSet>("copy", "");
        gainCopy = add(*copy, std::make_unique<IntParameter>("gain", "", symbolic::PARAM_SIMUAMP_GAIN,
                                                             IntParameter::parameterTable));
        root->addParameterSet(std::move(copy));
        // Hands the tree to the model, which binds its parameters to the change manager. The raw
        // pointers kept above stay usable until another tree replaces this one.
        unitModel.setParameterSet(std::move(root));
    }

    template <typename P> P* add(model::ParameterSet& set, std::unique_ptr<P> parameter)
    {
        // Taken before the move, because the unique_ptr is empty afterwards. Returning the
        // concrete type spares the callers a cast.
        auto* raw = parameter.get();
        set.addParameter(std::move(parameter));
        return raw;
    }

    // Changes and reports wait in the queue until this is called, so a test can count, inspect or
    // observe commands between the cause and the run.
    void runQueue()
    {
        auto transaction = unitModel.beginTransaction();
        transaction->executeAll();
    }

    // Leaves out the one-byte 0x7E acknowledgement of a report, which does appear in
    // channel.written. A test can therefore expect an empty list after a report.
    std::vector<Bytes> sent() const { return unit.channel.messages(); }
    // Builds the three bytes of a value message. Mode 1 addresses a parameter and mode 12 a setup
    // value, so report(12, 13, 9) is the MIDI channel set to 9. The value is cast to one byte, so
    // callers keep it within 0 to 255.
    static Bytes report(int mode, int wire, int value)
    {
        return {(std::uint8_t) mode, (std::uint8_t) wire, (std::uint8_t) value};
    }

    calvoramodel::ParameterChangeManager& manager() { return unitModel.getChangeManager(); }

    // Declared ahead of the model, which takes it in its constructor. Members are destroyed in
    // reverse order, so the unit also outlives the model.
    RecordingCalvora unit;
    calvoramodel::Model unitModel;
    IntParameter* gain = nullptr;
    IntParameter* gainCopy = nullptr;
    IntParameter* midiChannel = nullptr;
    IntParameter* onOff = nullptr;
    std::vector<IntParameter*> information;
    calvoramodel::StringParameter* speaker0 = nullptr;
    calvoramodel::StringParameter* speaker1 = nullptr;
    model::NumericalParameter<int>* plain = nullptr;
    IntParameter* unbound = nullptr;
};

TEST_F(ChangePath, BindsIntegerAndStringParametersOfTheTreeOnly)
{
    // Both gains are found under one table and index. Vectors compare in order, so this also fixes
    // the tree order: gain first, then the one in the nested set.
    EXPECT_EQ(manager().getBoundParameters(IntParameter::parameterTable, symbolic::PARAM_SIMUAMP_GAIN),
              (std::vector<IntParameter*>{gain, gainCopy}));
    EXPECT_EQ(manager().getBoundParameters(IntParameter::setupTable, symbolic::SETUP_MIDI_CHANNEL),
              (std::vector<IntParameter*>{midiChannel}));
    EXPECT_EQ(manager().getBoundParameters(IntParameter::informationTable, symbolic::INFOS_DSP_SILENCE),
              (std::vector<IntParameter*>{information[symbolic::INFOS_DSP_SILENCE]}));
    EXPECT_EQ(manager().getBoundStringParameters(symbolic::FILENAME1),
              (std::vector<calvoramodel::StringParameter*>{speaker1}));
    // The editor's own integers and integers of no table are never bound.
    EXPECT_FALSE(plain->hasObservers());
    EXPECT_FALSE(unbound->hasObservers());
    // The parameter named unbound carries exactly this pair, and the lookup still finds nothing.
    EXPECT_TRUE(manager().getBoundParameters(IntParameter::noTable, -1).empty());
}

// Follows one edit through its stages: setValue queues a command, running the queue writes the
// bytes, and the sent value is then remembered.
TEST_F(ChangePath, AChangeQueuesOneSendThatWritesTheParameter)
{
    gain->setValue(42);
    ASSERT_EQ(unitModel.getNumQueuedCommands(), 1u);
    EXPECT_NE(dynamic_cast<calvoramodel::SendParameterValueToCalvora*>(unitModel.getFrontCommand()), nullptr);
    // Queueing alone writes nothing; the bytes appear after the run.
    EXPECT_TRUE(sent().empty());

    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 42)}));
    // The value 42 stays listed until the unit echoes it, which is how a later report can be told
    // from the unit's own choice.
    EXPECT_EQ(std::vector<int>(gain->getExpectedValues().begin(), gain->getExpectedValues().end()),
              std::vector<int>{42});
}

TEST_F(ChangePath, ASetupChangeWritesTheSetupValue)
{
    // Goes out with mode 12 and wire index 13 instead of the parameter mode and the symbolic
    // index.
    midiChannel->setValue(9);
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(12, midiChannelWire, 9)}));
}

// Sets 10, 11, 12 and 13 in a row. Each new send cancels the one before it, so three endings are
// recorded and one command stays queued.
TEST_F(ChangePath, QuickChangesLeaveOnlyTheLatestSendQueued)
{
    std::vector<model::Command::Status> endings;
    gain->setValue(10);
    // Observe the queued sends' ends: the superseded ones end cancelled.
    common::ObserverFunction<model::CommandExecutionEvent> ends([&](const model::CommandExecutionEvent& e)
                                                                { endings.push_back(e.command->getStatus()); });
    // Each setValue puts a new command at the front, so the observer has to be attached again
    // after every change.
    unitModel.getFrontCommand()->addObserver(&ends);
    gain->setValue(11);
    unitModel.getFrontCommand()->addObserver(&ends);
    gain->setValue(12);
    unitModel.getFrontCommand()->addObserver(&ends);
    gain->setValue(13);

    ASSERT_EQ(unitModel.getNumQueuedCommands(), 1u);
    EXPECT_EQ(endings, (std::vector<model::Command::Status>(3, model::Command::Status::cancelled)));

    // The send takes the value the parameter holds when it runs.
    gain->assignValue(model::NumericalParameterValue<int>(14));
    // Writes 14 although the queued send was created for 13, because the command reads the
    // parameter when it runs.
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 14)}));
}

// Sends supersede each other by table and index, not by parameter object: the copy's 21 replaces
// the pending send of 20.
TEST_F(ChangePath, ParametersSharingAUnitValueSupersedeEachOthersSends)
{
    gain->setValue(20);
    gainCopy->setValue(21);
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 1u);
    // A setup value with the same index number is another unit value.
    onOff->setValue(1);
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 2u);
    runQueue();
    // The remaining send is the copy's, with the copy's value.
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 21), report(12, onOffWire, 1)}));
}

// Four kinds of parameter accept a new value without queueing anything: information values,
// speaker names, the editor's own integers and an integer of no table.
TEST_F(ChangePath, InformationTextAndPlainValuesAreNeverSent)
{
    information[symbolic::INFOS_DSP_VOLUME_IN]->setValue(100);
    speaker0->setValue("changed");
    plain->setValue(3);
    unbound->setValue(3);
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 0u);
    runQueue();
    EXPECT_TRUE(sent().empty());
}

TEST_F(ChangePath, AUnitReportChangesEveryBoundParameterOnceAndSendsNothingBack)
{
    ValueRecorder gainEvents(*gain), copyEvents(*gainCopy);
    unit.deliver({1, gainWire, 42});
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 2u); // one per bound parameter
    runQueue();

    EXPECT_EQ(gain->getValue(), 42);
    EXPECT_EQ(gainCopy->getValue(), 42);
    EXPECT_EQ(gainEvents.values, juce::StringArray("42"));
    EXPECT_EQ(copyEvents.values, juce::StringArray("42"));
    // Applying a report changes the parameters much as an edit does, yet it must not queue a send,
    // or the report would bounce back to the unit.
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 0u);
    EXPECT_TRUE(sent().empty());
    // The report itself was acknowledged.
    EXPECT_EQ(unit.channel.written, (std::vector<Bytes>{{0x7E}}));
    // The markers that tell a report from an edit must be down again after the run.
    EXPECT_FALSE(manager().isIgnoring());
    EXPECT_FALSE(gain->isApplyingReport());
}

TEST_F(ChangePath, ASetupReportChangesTheSetupValue)
{
    // The wire index 13 has to be translated back to SETUP_MIDI_CHANNEL before the bound parameter
    // can be found.
    unit.deliver({12, midiChannelWire, 5});
    runQueue();
    EXPECT_EQ(midiChannel->getValue(), 5);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ChangePath, AReportForNoBoundParameterChangesNothing)
{
    // No parameter of this tree is bound to the reverb room, so the report finds no target.
    unit.deliver({1, symbolic::PARAM_REVERB_ROOM, 3});
    unit.deliver({1, 200, 3});  // a wire index the table does not know
    unit.deliver({8, 1, 2, 3}); // a status report
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 0u);
}

// Two sends leave two echoes outstanding. The echo of 10 arrives while the gain holds 12; it
// matches an expected value, so it is ticked off and not applied. The echo of 12 then empties the
// list.
TEST_F(ChangePath, EchoOfAnOlderSendDoesNotPullTheValueBack)
{
    ValueRecorder events(*gain);
    gain->setValue(10);
    runQueue();
    gain->setValue(12);
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 10), report(1, gainWire, 12)}));

    unit.deliver({1, gainWire, 10});
    runQueue();
    EXPECT_EQ(gain->getValue(), 12);
    unit.deliver({1, gainWire, 12});
    runQueue();
    EXPECT_EQ(gain->getValue(), 12);
    EXPECT_TRUE(gain->getExpectedValues().empty());
    // One entry for each edit; neither echo was announced as a change.
    EXPECT_EQ(events.values, juce::StringArray({"10", "12"}));
    EXPECT_EQ(sent().size(), 2u);
}

// Covers a report and an edit that cross in the queue. The echo of 10 runs while 11 still waits to
// be sent, and the knob must not jump back.
TEST_F(ChangePath, AReportDoesNotReplaceAChangeThatIsStillToBeSent)
{
    gain->setValue(10);
    runQueue();
    // The echo of 10 is queued, then the knob moves on to 11 before anything runs.
    unit.deliver({1, gainWire, 10});
    gain->setValue(11);
    ASSERT_EQ(unitModel.getNumQueuedCommands(), 3u); // the echo for both gains, then the send
    // Created after the edit to 11, so an entry here could come from nothing but the queued
    // commands.
    ValueRecorder events(*gain);
    runQueue();

    EXPECT_EQ(gain->getValue(), 11);
    EXPECT_TRUE(events.values.isEmpty());
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 10), report(1, gainWire, 11)}));
    // The echo of 10 was taken off the list even though it was not applied, which leaves the 11
    // just sent.
    EXPECT_EQ(std::vector<int>(gain->getExpectedValues().begin(), gain->getExpectedValues().end()),
              std::vector<int>{11});
    // Once sent, the unit's reports apply again.
    unit.deliver({1, gainWire, 11});
    // The 11 delivered before it is an awaited echo. This 40 was not sent from here, so it counts
    // as the unit's own choice and is applied.
    unit.deliver({1, gainWire, 40});
    runQueue();
    EXPECT_EQ(gain->getValue(), 40);
    EXPECT_EQ(events.values, juce::StringArray("40"));
}

// The unit reports 7 while 3 and 5 are awaited. It matches neither, so the parameter takes 7 and
// the outstanding values are dropped.
TEST_F(ChangePath, AValueTheUnitChoseReplacesExpectedOnes)
{
    gain->setValue(3);
    runQueue();
    gain->setValue(5);
    runQueue();
    ValueRecorder events(*gain);
    unit.deliver({1, gainWire, 7});
    runQueue();
    EXPECT_EQ(gain->getValue(), 7);
    EXPECT_TRUE(gain->getExpectedValues().empty());
    EXPECT_EQ(events.values, juce::StringArray("7"));
}

TEST_F(ChangePath, AnInformationReportGivesSixValues)
{
    // Volume in 10, volume out 20, flags: input clip, output clip and silence, error 3.
    unit.deliver({5, 10, 20, 0x0B, 3});
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 6u);
    runQueue();
    EXPECT_EQ(information[symbolic::INFOS_DSP_VOLUME_IN]->getValue(), 10);
    EXPECT_EQ(information[symbolic::INFOS_DSP_VOLUME_OUT]->getValue(), 20);
    EXPECT_EQ(information[symbolic::INFOS_DSP_INPUT_CLIP]->getValue(), 1);
    EXPECT_EQ(information[symbolic::INFOS_DSP_OUTPUT_CLIP]->getValue(), 1);
    EXPECT_EQ(information[symbolic::INFOS_DSP_SILENCE]->getValue(), 1);
    EXPECT_EQ(information[symbolic::INFO_DSP_ERROR]->getValue(), 3);
    // The raw flags are not among the six values.
    EXPECT_EQ(information[symbolic::INFOS_DSP_BINARY_VALUES]->getValue(), std::numeric_limits<int>::min());
    EXPECT_TRUE(sent().empty());
}

TEST_F(ChangePath, ASpeakerNameReportUpdatesItsSpeakersText)
{
    // The third byte picks the speaker, 3 for speaker1 here and 0 for speaker0 further down; the
    // bytes after it are the text.
    unit.deliver({4, 15, 3, 'A', 'B'});
    runQueue();
    EXPECT_EQ(speaker1->getValue(), "AB");
    // The report for one speaker leaves the other's text alone.
    EXPECT_EQ(speaker0->getValue(), "");
    unit.deliver({4, 15, 0, 'C'});
    runQueue();
    EXPECT_EQ(speaker0->getValue(), "C");
    EXPECT_TRUE(sent().empty());
}

// ---- values the unit cannot take

struct RefusedValue
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* what;
    // Chooses the target: true takes gain with its range of 0 to 127, false takes gainCopy, which
    // has none.
    bool withRange;
    int value;
    // The part of the error text that tells which limit refused the value.
    const char* why;
};

// GoogleTest finds this function through the argument's namespace and prints the case's name in
// place of its raw bytes.
void PrintTo(const RefusedValue& c, std::ostream* os)
{
    *os << c.what;
}

// Adds the test parameter to the fixture, so each refused value runs against a fresh unit, model
// and tree.
class RefusedValues : public ChangePath, public ::testing::WithParamInterface<RefusedValue>
{
};

TEST_P(RefusedValues, FailTheSendAndWriteNothing)
{
    const auto c = GetParam();
    auto* target = c.withRange ? gain : gainCopy;
    // The parameter itself takes the value, even 300 or -1. The refusal comes later, when the
    // queued send runs.
    target->setValue(c.value);
    model::Command::Status status{};
    juce::String error;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            status = e.command->getStatus();
            error = e.command->getErrorText();
        });
    // Attached before the run, because the command's end is announced while the queue executes.
    unitModel.getFrontCommand()->addObserver(&end);
    runQueue();

    EXPECT_EQ(status, model::Command::Status::failed);
    EXPECT_TRUE(error.startsWith("Fail to send parameter to calvora")) << error;
    EXPECT_TRUE(error.contains(c.why)) << error;
    EXPECT_TRUE(sent().empty());
    // Nothing was written, so no echo will come and no expected value may stay behind.
    EXPECT_TRUE(target->getExpectedValues().empty());
}

// 300 and -1 do not fit the one byte a value has on the wire. 200 does fit, but lies outside the
// gain's own range of 0 to 127.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedValues,
                         ::testing::Values(RefusedValue{"AboveOneByte", false, 300,
                                                        "outside the unit's range 0 to 255"},
                                           RefusedValue{"Negative", false, -1, "outside the unit's range 0 to 255"},
                                           RefusedValue{"AboveItsRange", true, 200, "outside its range 0 to 127"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ChangePath, TheWholeByteRangeIsSentWithoutARange)
{
    // Uses the copy because it has no range; 255 and 0 are the two ends of what one byte can
    // carry.
    gainCopy->setValue(255);
    runQueue();
    gainCopy->setValue(0);
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 255), report(1, gainWire, 0)}));
}

TEST_F(ChangePath, AFailedWriteFailsTheSendAndKeepsTheValueExpected)
{
    // Runs the parameter path and the setup path, since each puts its own wording in front of the
    // channel's error. The text is compared whole.
    const struct
    {
        IntParameter* parameter;
        int mode;
        int wire;
        const char* error;
    } cases[] = {
        {gain, 1, gainWire, "Fail to send parameter to calvorawrite refused"},
        {midiChannel, 12, midiChannelWire, "Fail to send setup to calvorawrite refused"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        // The channel's log keeps growing, so it is cleared to let each pass expect exactly its
        // own message at the end.
        unit.channel.written.clear();
        unit.channel.writeFails = true;
        c.parameter->setValue(8);
        juce::String error;
        common::ObserverFunction<model::CommandExecutionEvent> end([&](const model::CommandExecutionEvent& e)
                                                                   { error = e.command->getErrorText(); });
        unitModel.getFrontCommand()->addObserver(&end);
        runQueue();
        EXPECT_EQ(error, c.error);
        // A failed write does not undo the edit: the parameter keeps 8.
        EXPECT_EQ(c.parameter->getValue(), 8);
        // Nothing reached the unit: no echo is awaited, and the next send goes out.
        EXPECT_TRUE(c.parameter->getExpectedValues().empty());
        unit.channel.writeFails = false;
        // The parameter still holds 8 from the failed attempt, so it goes through 9 to make
        // setting 8 a real change. The send for 9 is superseded, and one message with 8 goes out.
        c.parameter->setValue(9);
        c.parameter->setValue(8);
        runQueue();
        EXPECT_EQ(sent(), (std::vector<Bytes>{report(c.mode, c.wire, 8)}));
    }
}

TEST_F(ChangePath, SendsQueuedBehindOtherCommandsWriteTheirValueOnce)
{
    // Reports queued first keep the front, so the sends behind them cannot replace each other.
    unit.deliver({5, 1, 1, 0, 0});
    for (int v = 1; v <= 3; ++v)
        gain->setValue(v);
    ASSERT_EQ(unitModel.getNumQueuedCommands(), 6u + 3u);
    runQueue();
    // Every send reads the value at run time and would find 3. One of them writes it, and the
    // other two recognise that there is nothing new to write.
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 3)}));
    EXPECT_EQ(std::vector<int>(gain->getExpectedValues().begin(), gain->getExpectedValues().end()),
              std::vector<int>{3});
}

// ---- a tree replaced, a model destroyed with work queued

TEST_F(ChangePath, AReplacedTreeIsUnboundAndItsQueuedCommandsDoNothing)
{
    // Leaves a send of 30 in the queue whose parameter is destroyed before the queue runs.
    gain->setValue(30);
    unit.deliver({1, midiChannelWire, 1});
    auto replacement = std::make_unique<model::ParameterSet>("calvora", "test-calvora");
    auto* newGain = add(*replacement, std::make_unique<IntParameter>("gain", "", symbolic::PARAM_SIMUAMP_GAIN,
                                                                     IntParameter::parameterTable));
    unitModel.setParameterSet(std::move(replacement)); // the old parameters are gone now
    runQueue();
    EXPECT_TRUE(sent().empty());
    // The lookup returns the new parameter alone, so the old gain and its copy were unbound along
    // with their tree.
    EXPECT_EQ(manager().getBoundParameters(IntParameter::parameterTable, symbolic::PARAM_SIMUAMP_GAIN),
              (std::vector<IntParameter*>{newGain}));
    EXPECT_TRUE(manager().getBoundParameters(IntParameter::setupTable, symbolic::SETUP_MIDI_CHANNEL).empty());

    // Shows that the new tree is bound as well as the old one unbound: its edit travels the whole
    // path.
    newGain->setValue(31);
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 31)}));
}

// Builds its own unit and model instead of using the fixture, because the model has to end while
// the unit lives on.
TEST(ChangePathLifetime, AModelDestroyedWithQueuedWorkRunsNothing)
{
    calvoramodel::initializeModule();
    RecordingCalvora unit;
    // Taken before the model exists, so the final comparison shows that the model withdrew every
    // observer it had added.
    const auto observersBefore = unit.getIncomingMessageSubject().getNumObservers();
    {
        calvoramodel::Model unitModel(unit, 0);
        auto root = std::make_unique<model::ParameterSet>("calvora", "");
        auto parameter =
            std::make_unique<IntParameter>("gain", "", symbolic::PARAM_SIMUAMP_GAIN, IntParameter::parameterTable);
        auto* gain = parameter.get();
        root->addParameter(std::move(parameter));
        unitModel.setParameterSet(std::move(root));
        gain->setValue(4);
        unit.deliver({1, gainWire, 5});
        // One send for the edit to 4 and one report command for the single bound gain. Both are
        // still queued when the block ends.
        EXPECT_EQ(unitModel.getNumQueuedCommands(), 2u);
    }
    // The unit outlives the model; its reports reach nobody now.
    unit.deliver({1, gainWire, 6});
    EXPECT_TRUE(unit.channel.messages().empty());
    EXPECT_EQ(unit.getIncomingMessageSubject().getNumObservers(), observersBefore);
}

// ---- the delayed report mode

class DelayedReports : public ChangePath
{
protected:
    // A normal link with a report delay of 50 ms.
    DelayedReports() : ChangePath(false, 50) {}
};

// Ten reports for two bound gains make 20 pending entries. They leave the queue empty until the
// delay ends, then enter it together as a single batch.
TEST_F(DelayedReports, ReportsWithinTheDelayAreAppliedByOneBatchInArrivalOrder)
{
    ValueRecorder events(*gain);
    for (int v = 1; v <= 10; ++v)
        unit.deliver({1, gainWire, v});
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 0u);
    EXPECT_EQ(manager().getPendingReports().size(), 20u); // two parameters bound to the gain

    // The delay is driven by a timer, so the message loop has to turn before the batch can appear.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unitModel.getNumQueuedCommands() == 1; }));
    auto* batch = dynamic_cast<model::CommandBatch*>(unitModel.getFrontCommand());
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->getFlag());
    EXPECT_EQ(batch->getNumRemaining(), 20u);
    EXPECT_TRUE(manager().getPendingReports().empty());

    runQueue();
    // The delay groups the reports but does not merge them: each of the ten values is still
    // announced, in order.
    EXPECT_EQ(events.values, juce::StringArray({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(gainCopy->getValue(), 10);
    EXPECT_TRUE(sent().empty());
}

// The six values of an information report skip the delay and are queued as they arrive.
TEST_F(DelayedReports, InformationValuesAreAppliedAtOnce)
{
    unit.deliver({5, 10, 20, 0, 0});
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 6u);
    EXPECT_TRUE(manager().getPendingReports().empty());
}

// ---- a high-latency link

class Throttled : public ChangePath
{
protected:
    Throttled() : ChangePath(true, 0) {}

    // The cast to a reference throws if the manager chose another strategy, so a wrong setup fails
    // here and not in a later check.
    calvoramodel::ParameterValueToCalvoraHighLatency& throttle()
    {
        return dynamic_cast<calvoramodel::ParameterValueToCalvoraHighLatency&>(manager().getStrategy());
    }
    // The key pairs table and index because the gain and the on-off value share one index number.
    const calvoramodel::ParameterValueToCalvoraHighLatency::Key gainKey{IntParameter::parameterTable,
                                                                        symbolic::PARAM_SIMUAMP_GAIN};
    const calvoramodel::ParameterValueToCalvoraHighLatency::Key onOffKey{IntParameter::setupTable,
                                                                         symbolic::SETUP_ON_OFF};
};

// Twenty edits start one throttle period and queue nothing. The tick then queues a single send,
// which writes 20.
TEST_F(Throttled, AMovementSendsOnlyTheValueHeldAtTheTick)
{
    for (int v = 1; v <= 20; ++v)
        gain->setValue(v);
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 0u);
    EXPECT_TRUE(throttle().isThrottling(gainKey));

    // Calling the tick by hand stands for the end of the period, so the test does not wait for the
    // timer.
    throttle().tick(gainKey);
    EXPECT_FALSE(throttle().isThrottling(gainKey));
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 20)}));
    EXPECT_EQ(throttle().getLastSentValue(gainKey), 20);

    // A change after the send starts the throttle again; its tick sends the new value.
    gain->setValue(21);
    EXPECT_TRUE(throttle().isThrottling(gainKey));
    throttle().tick(gainKey);
    runQueue();
    EXPECT_EQ(sent().back(), report(1, gainWire, 21));
}

// The value goes from 5 to 6 and back within one period. At the tick it equals the 5 last sent, so
// there is nothing to queue.
TEST_F(Throttled, AValueTheUnitHoldsAlreadyIsNotSentAgain)
{
    gain->setValue(5);
    throttle().tick(gainKey);
    runQueue();
    gain->setValue(6);
    gain->setValue(5);
    throttle().tick(gainKey);
    // Unchanged since the send: nothing queued, and the throttle keeps looking.
    EXPECT_EQ(unitModel.getNumQueuedCommands(), 0u);
    EXPECT_TRUE(throttle().isThrottling(gainKey));
    EXPECT_EQ(sent().size(), 1u);
}

// Sends 5, receives 7 and sets 5 again. Comparing with the last sent value alone would skip that
// second 5 and leave the unit at 7.
TEST_F(Throttled, AValueTheUnitReportedMakesAnEarlierValueWorthSendingAgain)
{
    gain->setValue(5);
    throttle().tick(gainKey);
    runQueue();
    // The unit's own knob moves to 7; the model follows.
    unit.deliver({1, gainWire, 7});
    runQueue();
    ASSERT_EQ(gain->getValue(), 7);
    // Setting 5 again must reach the unit, which holds 7 now.
    gain->setValue(5);
    throttle().tick(gainKey);
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 5), report(1, gainWire, 5)}));
}

TEST_F(Throttled, AReportWithinTheThrottlePeriodDoesNotReplaceTheChange)
{
    gain->setValue(50);
    // Arrives while 50 waits for its tick. No send is queued yet, so the throttle itself has to
    // mark the change as pending, or the report's 8 would win.
    unit.deliver({1, gainWire, 8});
    runQueue();
    EXPECT_EQ(gain->getValue(), 50);
    throttle().tick(gainKey);
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 50)}));

    // Set back to what the unit holds: nothing to send, and the unit's reports apply again.
    unit.deliver({1, gainWire, 50});
    runQueue();
    gain->setValue(51);
    gain->setValue(50);
    // Finds 50 again, as the unit already holds it. This tick must also end the protection of the
    // edit, or the 9 reported next would be ignored.
    throttle().tick(gainKey);
    unit.deliver({1, gainWire, 9});
    runQueue();
    EXPECT_EQ(gain->getValue(), 9);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Throttled, ASetupAndAParameterOfTheSameIndexNumberThrottleIndependently)
{
    // The premise of the test; the casts allow values of two different enumerations to be
    // compared.
    ASSERT_EQ((int) symbolic::SETUP_ON_OFF, (int) symbolic::PARAM_SIMUAMP_GAIN);
    gain->setValue(40);
    onOff->setValue(1);
    EXPECT_TRUE(throttle().isThrottling(gainKey));
    EXPECT_TRUE(throttle().isThrottling(onOffKey));
    // Ends the period of the setup value alone. The gain stays throttled and goes out after its
    // own tick.
    throttle().tick(onOffKey);
    EXPECT_TRUE(throttle().isThrottling(gainKey));
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(12, onOffWire, 1)}));
    throttle().tick(gainKey);
    runQueue();
    EXPECT_EQ(sent().back(), report(1, gainWire, 40));
}

TEST_F(Throttled, TheThrottleTimerSendsWithinItsPeriod)
{
    gain->setValue(60);
    gain->setValue(61);
    // The one throttle test that leaves the tick to the real timer, so the message loop runs until
    // the send is queued.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unitModel.getNumQueuedCommands() == 1; }));
    runQueue();
    EXPECT_EQ(sent(), (std::vector<Bytes>{report(1, gainWire, 61)}));
}
} // namespace
