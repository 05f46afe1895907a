/*
 * Checks how a runner steps a model's queued commands in time-limited slices, called by hand
 * through runSlice() or driven by its timer and the message loop. The tests take a raw pointer to
 * a command, hand the command to the queue and then compare step counts, end events and the
 * timer's state. Such a pointer is good only until its command ends, since the queue then deletes
 * the command. A fake clock makes the number of steps in a slice exact. Slices called by hand need
 * no enable(); without it, queued work does not start the timer.
 */
#include "TestCommands.h"

#include "model/CommandBatch.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"

#include "common/DefaultProgressBarRefreshingService.h"
#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using modeltest::EndRecorder;
using modeltest::ScriptedCommand;
using modeltest::Status;

namespace
{
// A clock that moves 10 ms each time it is read: a slice then holds six steps (the sixth
// reading is 60 ms after the start).
struct FakeClock
{
    // Counted in ticks of which 100000 make 10 ms. It is moved on before it is returned, so the
    // first reading is 100000, not 0.
    juce::int64 now = 0;
    // Lets a test work out how often a slice looked at the time: once at its start and once after
    // a step.
    int reads = 0;
    model::ModelCommandRunner::Clock get()
    {
        // The function keeps a pointer to this object, so the clock must stay in place and alive
        // for as long as slices run. For a slice of six steps the readings go from 100000 to
        // 700000, a difference of 600000 ticks or 60 ms.
        return [this]
        {
            ++reads;
            return now += 100000;
        };
    }
};

// Hands over one command in a transaction of its own. The recorder is not owned and must live
// until the command has ended.
void queue(model::Model& model, std::unique_ptr<model::Command> command, EndRecorder* ends = nullptr)
{
    // The transaction is released on return, and that release announces the pending work which
    // wakes an enabled runner. Held any longer, the announcement would come later too.
    auto transaction = model.beginTransaction();
    transaction->push(std::move(command), ends);
}

// An input ended by the test.
class ManualInput : public model::edition::Input
{
public:
    using Input::Input;
    // Does nothing, so the input stays open until the test calls done() on it.
    void start() override {}
};

// Waits for the user once, then finishes.
class AskingCommand : public model::ASyncCommand
{
public:
    // Not owned: it points at the input handed to waitForInput() and is null until the first step
    // has run.
    ManualInput* input = nullptr;
    // The step that opens the input is not counted, so a slice of six steps leaves 5 here.
    int stepsWhileWaiting = 0;
    bool supersedes(const model::Command&) const override { return false; }

    Status execute(model::Model* m, common::ProgressBarProvider* p) override
    {
        // Looked at before the base class runs, because on the first step that call reaches
        // start() and opens the input. Checked afterwards, the first step would be counted as
        // well.
        if (getPendingInput() != nullptr && getPendingInput()->isOpen())
            ++stepsWhileWaiting;
        return ASyncCommand::execute(m, p);
    }

protected:
    Status start() override
    {
        // Ending the input calls done() on this command, which is how the wait turns into a
        // finished command. The raw pointer has to be taken before the input is moved away.
        auto owned = std::make_unique<ManualInput>([this] { return done(); });
        input = owned.get();
        return waitForInput(std::move(owned));
    }
};
} // namespace

TEST(ModelCommandRunner, SlicesEndAfter50Milliseconds)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    FakeClock clock;
    runner.setClock(clock.get());

    // Twenty pending steps are more than the twelve used by both slices, so the command is still
    // queued, and the pointer good, at the last check.
    auto command = std::make_unique<ScriptedCommand>(std::vector<Status>(20, Status::pending));
    auto* pointer = command.get();
    queue(model, std::move(command));

    runner.runSlice();
    // The fifth step is read at exactly 50 ms and the slice still goes on; the limit has to be
    // passed, which the sixth reading does with 60 ms.
    EXPECT_EQ(pointer->steps, 6u);
    runner.runSlice();
    // A slice takes a new start time, so nothing carries over: the second one starts at 800000 and
    // ends at 1400000, again after six steps.
    EXPECT_EQ(pointer->steps, 12u);
}

// Pending while an answer that only the message loop delivers has not come.
class AwaitingCommand : public ScriptedCommand
{
public:
    using ScriptedCommand::ScriptedCommand;
    bool answered = false;
    // Setting the flag changes only this answer. The steps themselves still follow the script, so
    // an answered command can go on being pending.
    bool awaitsMessageLoop() const override { return !answered; }
};

TEST(ModelCommandRunner, ASliceEndsAfterAStepThatWaitsForTheMessageLoop)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    FakeClock clock;
    runner.setClock(clock.get());

    auto command = std::make_unique<AwaitingCommand>(std::vector<Status>(20, Status::pending));
    auto* pointer = command.get();
    queue(model, std::move(command));

    runner.runSlice();
    // One step uses 10 ms of the fake time, so the slice had time left; it ended because the
    // command was waiting for the message loop.
    EXPECT_EQ(pointer->steps, 1u);
    EXPECT_TRUE(runner.isTimerRunning()); // the next tick steps it again
    runner.runSlice();
    EXPECT_EQ(pointer->steps, 2u);

    // Once its answer is there, it is stepped for the whole slice again.
    pointer->answered = true;
    runner.runSlice();
    // Two steps from the slices cut short plus six from a full one.
    EXPECT_EQ(pointer->steps, 8u);
}

TEST(ModelCommandRunner, ABatchWaitsForTheMessageLoopWhileItsCurrentMemberDoes)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    FakeClock clock;
    runner.setClock(clock.get());

    std::vector<std::unique_ptr<model::Command>> members;
    members.push_back(std::make_unique<AwaitingCommand>(std::vector<Status>{Status::pending, Status::done}));
    members.push_back(std::make_unique<ScriptedCommand>(std::vector<Status>(20, Status::pending)));
    // Both pointers are taken before the vector is moved into the batch. The members live on the
    // heap, so moving the vector does not move them.
    auto* first = static_cast<AwaitingCommand*>(members[0].get());
    auto* second = static_cast<ScriptedCommand*>(members[1].get());
    auto batch = std::make_unique<model::CommandBatch>(std::move(members), false);
    auto* pointer = batch.get();
    queue(model, std::move(batch));

    EXPECT_TRUE(pointer->awaitsMessageLoop()); // the first member's answer, before any step
    runner.runSlice();
    EXPECT_EQ(first->steps, 1u); // not stepped in vain for the whole slice
    EXPECT_EQ(second->steps, 0u);

    // Answered, the first member ends; the second waits for nothing and is stepped for the rest
    // of the slice.
    first->answered = true;
    // The first member's second step is done, and the batch goes on to the next member within the
    // same slice.
    runner.runSlice();
    EXPECT_EQ(first->steps, 2u);
    // More than one step shows that the slice did not stop at the change of member or after the
    // second member's first step.
    EXPECT_GT(second->steps, 1u);
    EXPECT_FALSE(pointer->awaitsMessageLoop());
}

TEST(ModelCommandRunner, ASliceGoesOnToTheNextCommandAndStopsWhenTheQueueIsEmpty)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    FakeClock clock;
    runner.setClock(clock.get());
    EndRecorder ends;
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::done}), &ends);
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}), &ends);
    runner.runSlice();
    EXPECT_EQ(ends.ends.size(), 2u);
    EXPECT_FALSE(model.hasQueuedCommands());
    // Finding the queue empty ends the slice without another reading. A slice that ran until its
    // time was up would have read the clock seven times.
    EXPECT_EQ(clock.reads, 4); // start, then once after each of the three steps
}

TEST(ModelCommandRunner, StepListenersRunAfterEveryStepInOrder)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    std::vector<juce::String> log;
    runner.addStepListener([&] { log.push_back("a"); });
    runner.addStepListener([&] { log.push_back("b"); });
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::done}));
    runner.runSlice();
    // Two steps with two listeners give four entries. The last pair shows that the listeners also
    // run after the step that ends the command.
    EXPECT_EQ(log, (std::vector<juce::String>{"a", "b", "a", "b"}));
}

TEST(ModelCommandRunner, ARunnerNeverEnabledNeverStartsItsTimer)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    for (int i = 0; i < 3; ++i)
        queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
    EXPECT_FALSE(runner.isTimerRunning());
    // Resuming is no way around enable(): the runner stays off although three commands are
    // waiting.
    runner.resume();
    EXPECT_FALSE(runner.isTimerRunning());
    EXPECT_EQ(model.getNumQueuedCommands(), 3u);
}

TEST(ModelCommandRunner, AnEnabledRunnerWorksThroughTheQueueAndGoesIdle)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    EXPECT_FALSE(runner.isTimerRunning()); // enabling starts nothing by itself
    EndRecorder ends;
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::pending, Status::done}),
          &ends);
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::failed}), &ends);
    // The timer runs as soon as queue() returns, before any message has been handled.
    EXPECT_TRUE(runner.isTimerRunning());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !model.hasQueuedCommands(); }));
    // The runner has to stop its timer in the slice that empties the queue, not on a later tick
    // that finds nothing to do.
    EXPECT_FALSE(runner.isTimerRunning());
    ASSERT_EQ(ends.ends.size(), 2u);
    EXPECT_EQ(ends.ends[0].status, Status::done);
    // A failed command leaves the queue like a finished one and keeps its own status in its end
    // event.
    EXPECT_EQ(ends.ends[1].status, Status::failed);
}

TEST(ModelCommandRunner, ACommandWaitingForInputPausesTheQueue)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    FakeClock clock;
    // With the fake clock the slice is six steps long, which the count of 5 further down depends
    // on.
    runner.setClock(clock.get());
    runner.enable();
    EndRecorder ends;
    auto asking = std::make_unique<AskingCommand>();
    auto* command = asking.get();
    queue(model, std::move(asking), &ends);
    auto behind = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done});
    auto* behindPointer = behind.get();
    queue(model, std::move(behind), &ends);

    runner.runSlice();
    EXPECT_TRUE(runner.isWaitingForInput());
    EXPECT_FALSE(runner.isTimerRunning());
    // The waiting command keeps its place at the front, so the one behind it gets no step although
    // the slice has time left.
    EXPECT_EQ(model.getFrontCommand(), command);
    EXPECT_EQ(command->getStatus(), Status::waitingForInput);
    // The rest of the slice keeps asking the waiting command, which keeps answering 5.
    EXPECT_EQ(command->stepsWhileWaiting, 5);
    EXPECT_EQ(behindPointer->steps, 0u);

    // More pending work does not wake a runner that waits for the user.
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}), &ends);
    EXPECT_FALSE(runner.isTimerRunning());

    // Called from outside a slice, as a user's answer would be. The runner stops waiting and has
    // its timer running again before done() returns.
    command->input->done();
    EXPECT_FALSE(runner.isWaitingForInput());
    EXPECT_TRUE(runner.isTimerRunning());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !model.hasQueuedCommands(); }));
    // Three ends: the asking command, the one behind it and the one queued during the wait.
    ASSERT_EQ(ends.ends.size(), 3u);
    EXPECT_EQ(ends.ends[0].status, Status::done);
}

TEST(ModelCommandRunner, ABlockedModelIsNotRunAndTheEndOfTheBlockResumes)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    auto command = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done});
    auto* pointer = command.get();
    EndRecorder ends;
    {
        // Set up before the command is queued, so that no slice can run the command before the
        // block is in force.
        model::Model::ExecutionBlocker blocker(model);
        queue(model, std::move(command), &ends);
        runner.runSlice();
        EXPECT_EQ(pointer->steps, 0u);
        // Stops the timer, so that the check after the block can tell that the end of the block
        // started it again.
        runner.pause();
        EXPECT_FALSE(runner.isTimerRunning());
    }
    // The end of the block announces pending work, and that starts even a runner that was paused.
    EXPECT_TRUE(runner.isTimerRunning());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !ends.ends.empty(); }));
    EXPECT_EQ(ends.ends[0].status, Status::done);
}

TEST(ModelCommandRunner, AThrowingStepFailsItsCommandAndTheQueueGoesOn)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    EndRecorder ends;
    // The exception must not leave the slice: it becomes the status failed, with the exception's
    // text as the error, and the next command runs.
    queue(model, std::make_unique<modeltest::ThrowingCommand>(), &ends);
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}), &ends);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ends.ends.size() == 2; }));
    EXPECT_EQ(ends.ends[0].status, Status::failed);
    EXPECT_EQ(ends.ends[0].error, "device table is corrupt");
    EXPECT_EQ(ends.ends[1].status, Status::done);
}

TEST(ModelCommandRunner, CollectsProgressExactlyWhileASliceRuns)
{
    common::ScopedServiceScope scope;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);

    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    std::vector<bool> collectingDuringSteps;
    auto command = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::done});
    // Asks the service from inside a step, since the collecting can be seen only while the slice
    // is running.
    command->onStep = [&](ScriptedCommand&) { collectingDuringSteps.push_back(service.isCollecting()); };
    queue(model, std::move(command));

    EXPECT_FALSE(service.isCollecting());
    runner.runSlice();
    // Two steps, both within the one slice. The checks before and after it show that collecting is
    // off outside.
    EXPECT_EQ(collectingDuringSteps, (std::vector<bool>{true, true}));
    EXPECT_FALSE(service.isCollecting());
}

TEST(ModelCommandRunner, CollectingEndsAlsoWhenASliceIsLeftByAnException)
{
    common::ScopedServiceScope scope;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    // A listener's exception is not turned into a failed command as a step's is. It passes through
    // runSlice(), so the collecting has to be ended while the stack unwinds.
    runner.addStepListener([] { throw std::runtime_error("listener"); });
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
    EXPECT_THROW(runner.runSlice(), std::runtime_error);
    EXPECT_FALSE(service.isCollecting());
}

TEST(ModelCommandRunner, WithoutARefreshingServiceSlicesStillRun)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    // No refreshing service is registered here, so the slice has to do without one.
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
    runner.runSlice();
    EXPECT_FALSE(model.hasQueuedCommands());
}

namespace
{
TEST(ModelCommandRunner, ACommandQueuedOnAnIdleRunnerRunsBeforeTheTimersFirstTick)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    EndRecorder ends;
    queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}), &ends);
    // Posted after the command was queued: the slice posted for the idle runner comes first,
    // while the 2 ms timer could not have ticked yet.
    bool markerRan = false;
    // Neither 0 nor 1, so a marker that never ran cannot be mistaken for a result.
    size_t endsWhenMarkerRan = 99;
    juce::MessageManager::callAsync(
        [&]
        {
            markerRan = true;
            endsWhenMarkerRan = ends.ends.size();
        });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return markerRan; }));
    // Calls posted to the message loop run in the order they were posted, so one end at this
    // moment means that the slice was posted before the marker.
    EXPECT_EQ(endsWhenMarkerRan, 1u);
    EXPECT_FALSE(model.hasQueuedCommands());
}

// Pending until its answer is there, then done.
class AnsweredCommand : public model::Command
{
public:
    bool answered = false;
    size_t steps = 0;
    Status execute(model::Model*, common::ProgressBarProvider*) override
    {
        ++steps;
        // Ends by its answer, not by a script, so a single step after the answer is enough to
        // empty the queue.
        return answered ? done() : pending();
    }
    bool supersedes(const model::Command&) const override { return false; }
    bool awaitsMessageLoop() const override { return !answered; }
};

// Runs the message loop until a call posted now has run; answers whether the model's queue
// was empty at that moment.
bool queueEmptyWhenPostedCallRuns(model::Model& model)
{
    bool ran = false, emptyThen = false;
    // The call writes to locals of this function, which is why the function waits for it before
    // returning.
    juce::MessageManager::callAsync(
        [&]
        {
            ran = true;
            emptyThen = !model.hasQueuedCommands();
        });
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
    // void.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return ran; }));
    return emptyThen;
}

TEST(ModelCommandRunner, AnArrivingAnswerStepsTheWaitingCommandBeforeTheTimersNextTick)
{
    for (const bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused runner" : "running runner");
        modeltest::TestModel model;
        model::ModelCommandRunner runner(model);
        runner.enable();
        auto command = std::make_unique<AnsweredCommand>();
        auto* pointer = command.get();
        queue(model, std::move(command));
        // Waits for the first step, so that the command is already waiting for its answer when the
        // answer comes.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return pointer->steps >= 1; }));
        ASSERT_TRUE(model.hasQueuedCommands());
        if (paused)
            runner.pause();

        // The answer comes: a slice is posted at once, ahead of a call posted after it, while
        // the 2 ms timer could not have ticked yet. A paused runner stays paused.
        pointer->answered = true;
        model.answerArrived();
        // The running runner has finished the command by then, and the pointer is no longer good.
        // The paused one has not stepped it, so the queue still holds it.
        EXPECT_EQ(queueEmptyWhenPostedCallRuns(model), !paused);
        if (paused)
        {
            EXPECT_FALSE(runner.isTimerRunning());
            // The answer is not lost by the pause: after resuming, the command is stepped and
            // ends.
            runner.resume();
            EXPECT_TRUE(testsupport::pumpUntil([&] { return !model.hasQueuedCommands(); }));
        }
    }
}

TEST(ModelCommandRunner, SlicesNeverNestInsideAStepThatRunsTheMessageLoop)
{
    modeltest::TestModel model;
    model::ModelCommandRunner runner(model);
    runner.enable();
    auto first = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::done});
    auto second = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done});
    auto* firstCommand = first.get();
    auto* secondCommand = second.get();
    bool nested = false;
    size_t secondStepsInLoop = 99, firstStepsInLoop = 99;
    firstCommand->onStep = [&](ScriptedCommand& c)
    {
        // The handler runs before the step is counted, so 0 means the first step. The second step
        // must not open another loop.
        if (c.steps != 0 || nested)
            return;
        nested = true;
        // A modal loop inside a step: timer ticks and posted slices come and must not run.
        queue(model, std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        // Copied here because both commands are deleted before the final checks. The second is
        // still queued at this point, so its pointer is good.
        secondStepsInLoop = secondCommand->steps;
        firstStepsInLoop = c.steps;
    };
    queue(model, std::move(first));
    queue(model, std::move(second));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !model.hasQueuedCommands(); }));
    EXPECT_TRUE(nested);
    EXPECT_EQ(secondStepsInLoop, 0u);
    // The step in progress has not been counted yet. Any other value would mean that the command
    // was stepped again from inside its own step.
    EXPECT_EQ(firstStepsInLoop, 0u);
}
} // namespace
