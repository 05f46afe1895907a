// Commands that talk to a simulated unit one message at a time through the unit's queue: the
// command base's continuations and failures, the five preset commands, and a preset taken from
// a unit through a preset file into another slot.
#include "calvoramodel/CalvoraBasedModelCommand.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/ChangePresetCommand.h"
#include "calvoramodel/ChangeStarPresetCommand.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/MovePresetsCommand.h"
#include "calvoramodel/PresetFile.h"
#include "calvoramodel/ResetPresetsCommand.h"
#include "calvoramodel/RetrievePresetCommand.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/PresetManager.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/protocol/PresetNamesQuery.h"
#include "calvora/protocol/PresetQuery.h"
#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/UploadAudioDataCommand.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ProgressBarProvider.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "model/ASyncCommand.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

namespace
{
using calvoramodel::CalvoraBasedModelCommand;
using Status = model::Command::Status;
namespace protocol = calvora::protocol;
namespace symbolic = calvora::symbolic;

// A simulated unit with its stored presets and the commands that change them, connected to the
// editor's unit object, and the unit's model with its runner.
struct PresetUnit
{
    // Plugs in the simulated unit, gives it its content and preset store, and only then connects,
    // so the handlers are in place when the first message arrives. A failing stage returns early
    // and leaves the runner null.
    PresetUnit(int type, int subType)
    {
        calvoramodel::initializeModule();
        // A negative sub-type counts as 0 in the serial: type 3 with -1 gives PU3S0, type 9 with 3
        // gives PU9S3. The serial is what the connection below looks the unit up by.
        const std::string serial = "PU" + std::to_string(type) + "S" + std::to_string(subType < 0 ? 0 : subType);
        auto description = sim::UnitDescription::forType(type, serial, subType);
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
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

    // The runner is made last, so having one means that every earlier stage succeeded.
    bool ready() const { return runner != nullptr; }

    // Queues the command and runs the model's queue until it has ended; its final status.
    Status run(std::unique_ptr<model::Command> command, int timeoutMs = 15000)
    {
        // The result is copied out of the command while its end event is delivered, because the
        // command itself has been handed to the queue. If the time runs out first, the status
        // stays notRun, which no test here accepts.
        bool ended = false;
        Status status = Status::notRun;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                ended = true;
                status = event.command->getStatus();
                errorText = event.command->getErrorText();
            });
        unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return ended; }, timeoutMs);
        return status;
    }

    // A stored preset of the unit's own: every value in range, the kind in its mode value.
    sim::StoredPreset storedPreset(const std::string& name, int kindByte, int seed) const
    {
        sim::StoredPreset preset;
        preset.name = name;
        preset.kindByte = kindByte;
        preset.speakerNames = {"Cab " + name, kindByte == 2 ? "IR " + name : std::string()};
        // Spreads the values over 0 to 99 and shifts them with the seed: wire 2 gives 12 for seed
        // 2 and 21 for seed 11. Presets with different seeds below 100 therefore differ in each
        // value that is not overwritten below.
        for (int wire = 0; wire < content->parameterCount(); ++wire)
            preset.parameters.push_back((wire * 5 + seed) % 100);
        // The file carries the speakers by name, not by slot.
        for (int wire : {symbolic::PARAM_SIMUHP_SPEAKER, symbolic::PARAM_SIMUHP_WAVE0, symbolic::PARAM_SIMUHP_WAVE1})
            preset.parameters[(size_t) wire] = 0;
        // The two positions are kept to 0 or 1 and are opposites, so exchanging them would show
        // up: seed 11 gives 1 and 0, seed 12 gives 0 and 1.
        preset.parameters[symbolic::PARAM_SIMUHP_POSITION] = seed % 2;
        preset.parameters[symbolic::PARAM_SIMUHP_POSITION_2] = (seed + 1) % 2;
        // Set after the loop so that it replaces the computed value; the mode parameter and the
        // kind byte then name the same kind.
        preset.parameters[symbolic::PARAM_PRESET_MODE] = kindByte;
        return preset;
    }

    // Reads the names from the simulated unit's own storage, so it shows what really happened
    // there, independent of what the editor believes.
    std::vector<std::string> storedNames(int count) const
    {
        std::vector<std::string> names;
        for (int p = 0; p < count; ++p)
            names.push_back(content->preset(p).name);
        return names;
    }

    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    // The unit, model and runner are declared in the order they depend on each other, so
    // destruction runs the other way and the runner is gone before the model and the model before
    // the unit.
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
    juce::String errorText;
};

// The editor's texts, from the repository's user-message file.
struct RegisteredMessages
{
    RegisteredMessages()
    {
        const auto file = juce::File(VQ_TEST_RESOURCES).getChildFile("config/usermessages.xml");
        // A file that cannot be parsed gives a null root and leaves the library without these
        // texts; registration goes ahead all the same.
        if (auto root = juce::parseXML(file))
            library.loadFromXml(*root);
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &library, false);
    }

    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary library;
};

// ---- the command base

// Sends what the test tells it to and counts how its continuations run.
class ScriptedCommand : public CalvoraBasedModelCommand
{
public:
    using Step = std::function<Status(ScriptedCommand&)>;

    // The first step receives the command itself, so a test's lambda can send messages, start
    // children and end the command from outside the class. Passing a null unit leaves the choice
    // of unit to the base.
    ScriptedCommand(calvora::Calvora* unit, Step first) : CalvoraBasedModelCommand(unit), firstStep(std::move(first)) {}

    // Answers no for every other command, so a scripted command does not replace another one.
    bool supersedes(const model::Command&) const override { return false; }

    int failures = 0;
    juce::String failedMessage;

protected:
    Status start() override { return firstStep(*this); }
    void messageFailed(const protocol::OutgoingMessage& message) override
    {
        // Counts and notes the message first and then hands it to the base, whose own failure
        // handling stays part of what is tested.
        ++failures;
        failedMessage = message.getName();
        CalvoraBasedModelCommand::messageFailed(message);
    }

private:
    Step firstStep;
};

class UnitCommandBase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(unit.ready()); }

    // Tells which message the command is waiting for. The result is null when there is no current
    // dispatcher or when it belongs to another message type, so a test can use it to prove that
    // one send has taken over from another.
    template <typename T> CalvoraBasedModelCommand::Observer<T>* observerOf(const CalvoraBasedModelCommand& command)
    {
        return dynamic_cast<CalvoraBasedModelCommand::Observer<T>*>(command.getCurrentDispatcher());
    }

    // Runs a single step directly on the command, bypassing the model's queue and its runner. The
    // tests can so look at the command between two steps and decide when the message loop runs.
    Status step(model::Command& command) { return command.execute(unit.unitModel.get(), &provider); }

    sim::BusScope bus;
    PresetUnit unit{3, -1};
    common::DefaultProgressBarProvider provider;
};

TEST_F(UnitCommandBase, EachAnswerRunsItsContinuationOnceOnTheFirstStepAfterIt)
{
    int namesSeen = 0, endsSeen = 0;
    size_t entries = 0;
    ScriptedCommand command(unit.unit.get(),
                            [&](ScriptedCommand& c)
                            {
                                // The outer continuation sends the second message and returns the
                                // result of that send, which keeps the command pending. Only the
                                // inner continuation ends it.
                                return c.send<protocol::PresetNamesQuery>(CalvoraBasedModelCommand::protocolTimeoutMs)
                                    .then(
                                        [&](const auto& names)
                                        {
                                            ++namesSeen;
                                            entries = names.hasResult() ? names->size() : 0;
                                            return c.send<protocol::EndOfBatchCommand>(1000).then(
                                                [&](const auto& end)
                                                {
                                                    ++endsSeen;
                                                    EXPECT_FALSE(end.hasResult()); // it carries no data
                                                    return c.done();
                                                });
                                        });
                            });

    EXPECT_EQ(step(command), Status::pending);
    // The observer also counts as received when its message fails, as the timeout test below
    // relies on, so the loop that follows ends in either case.
    auto* names = observerOf<protocol::PresetNamesQuery>(command);
    ASSERT_NE(names, nullptr);
    // Steps before the answer has been delivered only answer pending, and the command tells the
    // runner that only the message loop can move it.
    while (!names->isReceived())
    {
        EXPECT_TRUE(command.awaitsMessageLoop());
        EXPECT_EQ(step(command), Status::pending);
        EXPECT_EQ(namesSeen, 0);
        testsupport::pumpFor(1);
    }
    EXPECT_FALSE(command.awaitsMessageLoop());
    // The answer is in, yet the step still answers pending: it runs the names continuation, and
    // that has just sent the next message.
    EXPECT_EQ(step(command), Status::pending);
    EXPECT_EQ(namesSeen, 1);
    // Positions count from 0, so a list up to the last listed position has one entry more than
    // that number.
    EXPECT_EQ(entries, (size_t) unit.content->lastListedPosition() + 1);
    auto* end = observerOf<protocol::EndOfBatchCommand>(command);
    ASSERT_NE(end, nullptr) << "the continuation's send installed the next dispatcher";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return end->isReceived(); }));
    EXPECT_EQ(step(command), Status::done);
    EXPECT_EQ(namesSeen, 1);
    EXPECT_EQ(endsSeen, 1);
    EXPECT_EQ(command.getCurrentDispatcher(), nullptr);
    EXPECT_EQ(unit.store->endOfBatchCount(), 1);
}

TEST_F(UnitCommandBase, ASecondSendReplacesTheFirstObserver)
{
    int firstSeen = 0, secondSeen = 0;
    ScriptedCommand command(unit.unit.get(),
                            [&](ScriptedCommand& c)
                            {
                                // The result of this first chain is dropped. The send that follows
                                // installs its own dispatcher, and with it this continuation loses
                                // its chance to run although the message itself is still carried
                                // out.
                                c.send<protocol::EndOfBatchCommand>(1000).then(
                                    [&](const auto&)
                                    {
                                        ++firstSeen;
                                        return c.done();
                                    });
                                return c.send<protocol::PresetQuery>(1000, 4).then(
                                    [&](const auto& preset)
                                    {
                                        ++secondSeen;
                                        EXPECT_TRUE(preset.hasResult());
                                        return c.done();
                                    });
                            });
    EXPECT_EQ(step(command), Status::pending);
    // Finding the preset query's observer as the current dispatcher shows that the second send has
    // taken the place of the first.
    auto* second = observerOf<protocol::PresetQuery>(command);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second->isReceived(); }));
    // The first message ran on the unit as well; its end reached no observer.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unit.store->endOfBatchCount() == 1; }));
    EXPECT_EQ(step(command), Status::done);
    EXPECT_EQ(firstSeen, 0);
    EXPECT_EQ(secondSeen, 1);
}

TEST_F(UnitCommandBase, AFailedMessageLogsFailsTheCommandAndNeverRunsItsContinuation)
{
    // The unit leaves the preset query unanswered.
    unit.simulated->setHandler(4, 107, [](sim::SimulatedUnit&, const sim::Report&) {});
    bool continued = false;
    ScriptedCommand command(unit.unit.get(),
                            [&](ScriptedCommand& c)
                            {
                                return c.send<protocol::PresetQuery>(300, 2).then(
                                    [&](const auto&)
                                    {
                                        continued = true;
                                        return c.done();
                                    });
                            });
    EXPECT_EQ(step(command), Status::pending);
    auto* observer = observerOf<protocol::PresetQuery>(command);
    ASSERT_NE(observer, nullptr);

    juce::String beforeStep, onStep;
    {
        // Two captures split the log by phase: this one holds what is written while the message
        // loop delivers the failure, the later one what the next step adds.
        testsupport::LogCapture log;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return observer->isReceived(); }));
        beforeStep = log.text();
    }
    // The command has already failed here, before any further step: the failure takes effect when
    // the observer is told of it, not when the command is next run.
    EXPECT_EQ(command.failures, 1);
    EXPECT_EQ(command.failedMessage, "class calvora::protocol::PresetQuery");
    EXPECT_EQ(command.getStatus(), Status::failed);
    EXPECT_EQ(command.getErrorText(), "Timeout");
    {
        testsupport::LogCapture log;
        // A step after the failure reports it again and leaves the continuation alone.
        EXPECT_EQ(step(command), Status::failed);
        onStep = log.text();
    }
    EXPECT_FALSE(continued);

    auto errorLines = [](const juce::String& text)
    {
        // Blank lines are removed so that the line counts below depend only on real log entries.
        juce::StringArray lines;
        lines.addLines(text);
        lines.removeEmptyStrings();
        return lines;
    };
    const auto before = errorLines(beforeStep);
    ASSERT_EQ(before.size(), 2) << beforeStep;
    EXPECT_TRUE(before[0].contains("calvoramodel::CalvoraBasedModelCommand::Observer<class "
                                   "calvora::protocol::PresetQuery>::observe"))
        << before[0];
    EXPECT_TRUE(before[0].contains("class calvora::protocol::PresetQuery failed:Timeout [in "));
    EXPECT_TRUE(before[1].contains("failed:Timeout"));
    const auto on = errorLines(onStep);
    ASSERT_EQ(on.size(), 1) << onStep;
    EXPECT_TRUE(on[0].contains("Observer<class calvora::protocol::PresetQuery>::operator ()"));
    EXPECT_TRUE(on[0].contains("ScriptedCommand failed:Timeout"));
}

TEST_F(UnitCommandBase, WithoutAUnitTheModelsUnitIsUsed)
{
    ScriptedCommand command(nullptr,
                            [&](ScriptedCommand& c)
                            {
                                EXPECT_EQ(c.getCalvora(), unit.unit.get());
                                return c.send<protocol::PresetNamesQuery>(1000).then([&](const auto&)
                                                                                     { return c.done(); });
                            });
    EXPECT_EQ(step(command), Status::pending);
    // Each round of the pump tries one more step. The wait ends with the step that answers done,
    // so the command is not executed again after its end.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return step(command) == Status::done; }));
    EXPECT_EQ(unit.simulated->receivedMessages().back()[1], 9);

    // Neither a unit nor a unit's model: the message fails at once, nothing is sent.
    ScriptedCommand lost(
        nullptr, [&](ScriptedCommand& c)
        { return c.send<protocol::PresetNamesQuery>(1000).then([&](const auto&) { return c.done(); }); });
    testsupport::LogCapture log;
    // With no model to ask for a unit there is nowhere to send to. The failure comes out of this
    // first step, without the message loop being pumped.
    EXPECT_EQ(lost.execute(nullptr, &provider), Status::failed);
    EXPECT_EQ(lost.failures, 1);
}

// A child command that takes a few steps of its own before it is done.
class SteppingChild : public model::ASyncCommand
{
public:
    // The counters are references to the test's own variables because the child is handed over to
    // its parent command, and the counts have to be readable after that.
    SteppingChild(int stepCount, int& started, int& finished) : steps(stepCount), starts(started), ends(finished) {}
    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override
    {
        ++starts;
        return next();
    }

private:
    Status next()
    {
        // With a count of 3 this asks for another step three times, taking the count to 0; the
        // fourth call finds nothing left, counts the end and finishes.
        if (steps-- > 0)
            return then([this] { return next(); });
        ++ends;
        return done();
    }

    int steps;
    int& starts;
    int& ends;
};

// A message's continuation that starts a child: the following steps belong to the child, and
// the continuation does not run again (which would start a second child in place of the first).
TEST_F(UnitCommandBase, AChildStartedByAMessagesContinuationRunsToItsEndOnce)
{
    int continuations = 0, childStarts = 0, childEnds = 0, afterChild = 0;
    ScriptedCommand command(unit.unit.get(),
                            [&](ScriptedCommand& c)
                            {
                                return c.send<protocol::PresetNamesQuery>(CalvoraBasedModelCommand::protocolTimeoutMs)
                                    .then(
                                        [&](const auto&)
                                        {
                                            ++continuations;
                                            // Both the child and what follows it are given here:
                                            // the second function runs when the child has ended,
                                            // and its result ends the parent.
                                            return c.runSubCommand(
                                                std::make_unique<SteppingChild>(3, childStarts, childEnds),
                                                [&](const model::Command&)
                                                {
                                                    ++afterChild;
                                                    return c.done();
                                                });
                                        });
                            });
    EXPECT_EQ(step(command), Status::pending);
    auto* names = observerOf<protocol::PresetNamesQuery>(command);
    ASSERT_NE(names, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return names->isReceived(); }));
    EXPECT_EQ(step(command), Status::pending); // the continuation starts the child
    EXPECT_EQ(command.getCurrentDispatcher(), nullptr) << "the answered message no longer leads";
    Status status = Status::pending;
    // The child waits for no message, so no pumping is needed. The limit of 10 steps is ample for
    // its three; a child that was started afresh on each step would stay pending and fail the
    // check below instead of hanging the test.
    for (int i = 0; i < 10 && status == Status::pending; ++i)
        status = step(command);
    EXPECT_EQ(status, Status::done);
    EXPECT_EQ(continuations, 1);
    EXPECT_EQ(childStarts, 1);
    EXPECT_EQ(childEnds, 1);
    EXPECT_EQ(afterChild, 1);
}

TEST_F(UnitCommandBase, ARecordSentAndReadBackContinuesWithTheUnitsCopy)
{
    // The shared fixture installs only content and presets. Transfers of audio data need these
    // banks and their handlers, which must be installed before the command's first step.
    auto banks = sim::UnitBanks::create();
    banks->install(*unit.simulated);
    sim::UnitTransfers::create(banks)->install(*unit.simulated);
    const auto samples = sim::fixtures::testSamples(896, 5);
    const auto bytes = sim::fixtures::userIRVersion2("Room A", samples);
    const juce::MemoryBlock record(bytes.data(), bytes.size());

    std::vector<int> readSamples;
    juce::String readName;
    ScriptedCommand command(
        unit.unit.get(),
        [&](ScriptedCommand& c)
        {
            // The record is written with the numbers 1 and 3 and read back with the same pair, so
            // what is compared at the end is the unit's copy and not the bytes held by the test.
            return c
                .send<protocol::SendAudioDataCommand>(CalvoraBasedModelCommand::protocolTimeoutMs, record, 1, 3,
                                                      (int) protocol::SendAudioDataCommand::userIRVersion2)
                .then(
                    [&](const auto&)
                    {
                        return c
                            .send<protocol::UploadAudioDataCommand>(CalvoraBasedModelCommand::protocolTimeoutMs, 1, 3)
                            .then(
                                [&](const auto& copy)
                                {
                                    // An answer can arrive without data, so this is checked before
                                    // the copy is read. Failing with a text makes the cause
                                    // visible in the status check below.
                                    if (!copy.hasResult())
                                        return c.failed("no copy");
                                    readSamples = copy->samples;
                                    readName = copy->name;
                                    return c.done();
                                });
                    });
        });
    EXPECT_EQ(step(command), Status::pending);
    // Waits for anything other than pending, so a failure ends the wait at once and its text is
    // printed by the next line.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return step(command) != Status::pending; }, 15000));
    EXPECT_EQ(command.getStatus(), Status::done) << command.getErrorText();
    EXPECT_EQ(readName, "Room A");
    EXPECT_EQ(readSamples, samples);
}

// ---- the preset commands

class PresetCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.ready());
        // Stores P0 to P7 with the kinds 0, 1, 2, 0, 1, 2, 0, 1 and the position as seed. This has
        // to come before the names are loaded, since the tests compare against a manager that
        // already knows them.
        for (int p = 0; p < 8; ++p)
            unit.content->setPreset(p, unit.storedPreset("P" + std::to_string(p), p % 3, p));
        ASSERT_TRUE(unit.unit->getPresetManager().loadPresets(5000));
    }

    // The editor's view of the names, taken from the preset manager. Compared with storedNames it
    // shows whether editor and unit agree.
    std::vector<juce::String> managerNames(int count) const
    {
        std::vector<juce::String> names;
        for (int p = 0; p < count; ++p)
            names.push_back(unit.unit->getPresetManager().getPresetName(p));
        return names;
    }

    sim::BusScope bus;
    RegisteredMessages messages;
    PresetUnit unit{3, -1};
};

// Records what the command shows on its bar.
class RecordingBar : public common::ProgressBar
{
public:
    juce::StringArray messages;

protected:
    // Adds each message as it changes, so that texts which were shown only for a moment can still
    // be found after the command has ended.
    void messageChanged(int, const juce::String& message) override { messages.add(message); }
};

class RecordingProvider : public common::ProgressBarProvider
{
public:
    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        // Only the overall bar is recorded; other categories get a bar that shows nothing. The
        // cast gives both branches the common base type, without which the conditional could not
        // yield a reference to either.
        return category == "overall" ? static_cast<common::ProgressBar&>(overall) : other;
    }
    RecordingBar overall;
    common::DefaultProgressBarProvider::NullProgressBar other;
};

TEST_F(PresetCommands, MoveRunsItsProgressAndTheManagerShowsTheNewOrder)
{
    RecordingProvider provider;
    unit.unitModel->setCurrentProgressProvider(&provider);
    int changes = 0;
    common::ObserverFunction<calvora::PresetsChangedEvent> changed([&](const auto&) { ++changes; });
    unit.unit->getPresetManager().addObserver(&changed);

    EXPECT_EQ(unit.run(std::make_unique<calvoramodel::MovePresetsCommand>(6, std::vector<int>{5, 1})), Status::done)
        << unit.errorText;
    // The provider is local to the test while the model belongs to the fixture and lives longer,
    // so the model has to let go of it before the test returns.
    unit.unitModel->clearCurrentProgressProvider();

    // The presets go in front of position 6, the highest first. P5 stays at 5, then P1 goes to 4
    // and P2 to P4 each move up one place, so P1 and P5 end side by side in their old order.
    EXPECT_EQ(unit.store->moves(), (std::vector<std::pair<int, int>>{{5, 5}, {1, 4}}));
    const std::vector<std::string> expected{"P0", "P2", "P3", "P4", "P1", "P5", "P6", "P7"};
    EXPECT_EQ(unit.storedNames(8), expected);
    const std::vector<juce::String> shown(expected.begin(), expected.end());
    EXPECT_EQ(managerNames(8), shown);
    EXPECT_GE(changes, 1);
    // One step at the start, one per move, one when the names arrived.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return provider.overall.getCurrentStep() == 4; }));
    EXPECT_EQ(provider.overall.getLast(), 3);
    EXPECT_EQ(provider.overall.getMessage(), "Moving presets...");
    EXPECT_TRUE(provider.overall.messages.contains("Refreshing presets..."));
}

TEST_F(PresetCommands, RetrieveReadsThePositionsInTheirOrder)
{
    auto command = std::make_unique<calvoramodel::RetrievePresetCommand>(std::vector<int>{5, 2});
    auto* retrieve = command.get();
    std::vector<calvora::Preset> presets;
    // The presets are fetched in the end event, while the command still exists. Once it has been
    // handed to the queue, the plain pointer must not be relied on after that event.
    common::ObserverFunction<model::CommandExecutionEvent> end([&](const auto&) { presets = retrieve->getPresets(); });
    command->addObserver(&end);
    EXPECT_EQ(unit.run(std::move(command)), Status::done);

    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "P5");
    EXPECT_EQ(presets[1].name, "P2");
    // P5 was stored with kind 5 % 3 = 2. The gain of P2 compared below is (2 * 5 + 2) % 100 = 12.
    EXPECT_EQ(presets[0].kind, calvora::protocol::PresetKind::fromWire(2));
    EXPECT_EQ(presets[1].speakerNames[0], "Cab P2");
    EXPECT_EQ(presets[1].parameters.at(symbolic::PARAM_SIMUAMP_GAIN), unit.content->preset(2).parameters[2]);
    const auto queries = unit.simulated->receivedMessages();
    std::vector<int> asked;
    // Keeps only the preset queries, known by their first two bytes, and takes the position from
    // the third. Messages sent while the fixture was set up are thereby left out.
    for (const auto& m : queries)
        if (m[0] == 4 && m[1] == 107)
            asked.push_back(m[2]);
    EXPECT_EQ(asked, (std::vector<int>{5, 2}));
}

TEST_F(PresetCommands, ChangeWritesThePresetsAndTheManagerFollowsBeforeTheBatchEnds)
{
    calvora::Preset preset(protocol::PresetNameEntry{protocol::PresetKind::arcade, "CRUNCH"},
                           {{symbolic::PARAM_SIMUAMP_GAIN, 77}, {symbolic::PARAM_PRESET_MODE, 1}}, "Cab X", "");
    // Fills in the parameters not named above. emplace leaves existing keys alone, so the gain
    // stays 77 and the mode stays 1 while the others become 3.
    for (int index = 0; index < symbolic::PARAM_COUNT; ++index)
        preset.parameters.emplace(index, 3);
    // The names change when the last preset is written, before the end of the batch is sent.
    juce::String shownName;
    // Starts at -1 so that the 0 expected below can only come from the observer having run.
    int batchesEndedWhenShown = -1;
    int changes = 0;
    common::ObserverFunction<calvora::PresetsChangedEvent> changed(
        [&](const auto&)
        {
            ++changes;
            shownName = unit.unit->getPresetManager().getPresetName(3);
            batchesEndedWhenShown = unit.store->endOfBatchCount();
        });
    unit.unit->getPresetManager().addObserver(&changed);

    EXPECT_EQ(unit.run(std::make_unique<calvoramodel::ChangePresetCommand>(
                  std::vector<int>{3, 6}, std::vector<calvora::Preset>{preset, preset})),
              Status::done)
        << unit.errorText;
    EXPECT_EQ(unit.content->preset(3).name, "CRUNCH");
    EXPECT_EQ(unit.content->preset(6).name, "CRUNCH");
    EXPECT_EQ(unit.content->preset(6).kindByte, 1);
    EXPECT_EQ(unit.content->preset(3).parameters[symbolic::PARAM_SIMUAMP_GAIN], 77);
    EXPECT_EQ(unit.content->preset(3).speakerNames[0], "Cab X");
    // Two presets are written but the manager announces them together, in one change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shownName, "CRUNCH");
    EXPECT_EQ(batchesEndedWhenShown, 0);
    EXPECT_EQ(unit.store->endOfBatchCount(), 1);
    EXPECT_EQ(unit.unit->getPresetManager().getPresetName(6), "CRUNCH");
    // The end of the batch is the last thing the unit hears, after both presets have been written.
    const auto last = unit.simulated->receivedMessages().back();
    EXPECT_EQ(last[0], 4);
    EXPECT_EQ(last[1], 14);
}

TEST_F(PresetCommands, ResetClearsAndInstallsTheUnitsList)
{
    // Stored only in the unit, after the manager loaded its names. The manager can know STAR at
    // the end only if the reset brings in the unit's list again.
    unit.content->setPreset(unit.content->starPosition(), unit.storedPreset("STAR", 0, 9));
    EXPECT_EQ(unit.run(std::make_unique<calvoramodel::ResetPresetsCommand>(std::vector<int>{1, 4})), Status::done);
    EXPECT_EQ(unit.store->clears(), (std::vector<int>{1, 4}));
    EXPECT_EQ(unit.unit->getPresetManager().getPresetName(1), sim::PresetStore::emptyName);
    EXPECT_EQ(unit.unit->getPresetManager().getPresetName(4), sim::PresetStore::emptyName);
    EXPECT_EQ(unit.unit->getPresetManager().getPresetName(2), "P2");
    EXPECT_EQ(unit.unit->getPresetManager().getStarPresetName(), "STAR");
}

TEST_F(PresetCommands, ChangeStarPresetWritesTheCurrentPreset)
{
    calvora::Preset preset(protocol::PresetNameEntry{protocol::PresetKind::userIR, "LIVE"}, {}, "Cab Y", "IR Y");
    // The preset starts without parameters, so each index gets its own value between 0 and 49.
    for (int index = 0; index < symbolic::PARAM_COUNT; ++index)
        preset.parameters[index] = index % 50;
    EXPECT_EQ(unit.run(std::make_unique<calvoramodel::ChangeStarPresetCommand>(preset)), Status::done);
    const auto star = unit.content->preset(unit.content->starPosition());
    EXPECT_EQ(star.name, "LIVE");
    EXPECT_EQ(star.speakerNames[1], "IR Y");
    // Looks at the unit's current parameters instead of the stored preset: writing the star preset
    // must also change what the unit is playing with.
    EXPECT_EQ(unit.content->parameter(symbolic::PARAM_EQ_F2), symbolic::PARAM_EQ_F2 % 50);
}

TEST_F(PresetCommands, AFailingUnitFailsTheCommandWithTheMessagesText)
{
    unit.simulated->disconnect();
    EXPECT_EQ(unit.run(std::make_unique<calvoramodel::ResetPresetsCommand>(std::vector<int>{1})), Status::failed);
    EXPECT_FALSE(unit.errorText.isEmpty());
    // The names are left as they were: a reset that did not reach the unit must not show the
    // preset as cleared in the editor.
    EXPECT_EQ(unit.unit->getPresetManager().getPresetName(1), "P1");
}

// ---- a preset through a file, for every unit type

struct UnitType
{
    // The sub-type may be negative; it goes to the unit description unchanged and counts as 0 only
    // in the serial.
    int type;
    int subType;
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter,
// so a failure names the unit type instead of showing raw bytes.
void PrintTo(const UnitType& t, std::ostream* os)
{
    *os << "type " << t.type << " sub-type " << t.subType;
}

class PresetFileRoundTrip : public ::testing::TestWithParam<UnitType>
{
protected:
    // A member of the fixture, so it outlives the PresetUnit that is local to the test.
    sim::BusScope bus;
};

TEST_P(PresetFileRoundTrip, RetrieveWriteReadChangeGivesTheUnitsValuesBack)
{
    common::RuntimeEnvironment::getInstance().setVersionNumber({5, 0, 9});
    PresetUnit unit(GetParam().type, GetParam().subType);
    ASSERT_TRUE(unit.ready());
    const int from = 1, to = 2;
    for (int kind : {0, 1, 2})
    {
        // The seed grows with the kind, giving 11, 12 and 13. Each round reuses both positions,
        // and a copy left over from the round before would differ from the new source, for example
        // in a gain of 21 against 22.
        unit.content->setPreset(from, unit.storedPreset("SOURCE" + std::to_string(kind), kind, 11 + kind));
        auto command = std::make_unique<calvoramodel::RetrievePresetCommand>(std::vector<int>{from});
        auto* retrieve = command.get();
        std::vector<calvora::Preset> read;
        common::ObserverFunction<model::CommandExecutionEvent> end([&](const auto&) { read = retrieve->getPresets(); });
        command->addObserver(&end);
        ASSERT_EQ(unit.run(std::move(command)), Status::done) << unit.errorText;
        ASSERT_EQ(read.size(), 1u);

        testsupport::TempFolder folder;
        const auto file = folder.file(read[0].name + ".kvp");
        const auto& description = unit.unit->getHardwareDescription();
        ASSERT_TRUE(calvoramodel::PresetFile::save(file, description, read[0]).wasOk());
        const auto loaded = calvoramodel::PresetFile::load(file, description);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // No value may have been adjusted to its range on loading. A clamped value would mean that
        // the file could not give back what the unit had stored.
        EXPECT_TRUE(loaded.clamped.empty());

        ASSERT_EQ(unit.run(std::make_unique<calvoramodel::ChangePresetCommand>(
                      std::vector<int>{to}, std::vector<calvora::Preset>{*loaded.preset})),
                  Status::done)
            << unit.errorText;
        // Both presets are read from the unit's storage, so the comparison covers the whole way:
        // reading from the unit, saving, loading and writing to the other position.
        const auto source = unit.content->preset(from);
        auto copy = unit.content->preset(to);
        EXPECT_EQ(copy.parameters, source.parameters) << "kind " << kind;
        EXPECT_EQ(copy.kindByte, source.kindByte);
        EXPECT_EQ(copy.speakerNames, source.speakerNames);
        EXPECT_EQ(copy.name, source.name);
    }
}

// The sub-types matter only for type 9, which is listed with 3, 4 and -1; their serials end in S3,
// S4 and S0 and so remain distinct.
INSTANTIATE_TEST_SUITE_P(EveryUnitType, PresetFileRoundTrip,
                         ::testing::Values(UnitType{3, -1}, UnitType{4, -1}, UnitType{7, -1}, UnitType{9, 3},
                                           UnitType{9, 4}, UnitType{9, -1}, UnitType{14, -1}));
} // namespace
