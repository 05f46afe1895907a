/*
 * Pins down how commands advance: execute() runs one step and returns a status, and the caller
 * repeats it until the command is done or has failed. Small scripted commands log what they run,
 * so the tests can compare the order of steps as well as the final status. Asynchronous commands
 * are covered first, with their continuations and inputs, then sequences and batches, which own
 * child commands and pass the model on to them. Raw pointers to children or inputs are taken
 * before ownership moves and are valid only while the new owner keeps the object.
 */
#include "TestCommands.h"

#include "model/CommandBatch.h"
#include "model/CommandSequenceCommand.h"

#include <gtest/gtest.h>

using modeltest::ScriptedCommand;
using modeltest::Status;

namespace
{
// An input that the test ends by hand.
class ManualInput : public model::edition::Input
{
public:
    // The counter belongs to the test and must outlive the input, which only keeps the pointer.
    explicit ManualInput(Completion completion, int* startsCounter)
        : Input(std::move(completion)), starts(startsCounter)
    {
    }
    // Starting only counts. The input stays open until the test calls done() on it, so a test can
    // look at the command while it waits.
    void start() override { ++*starts; }

private:
    int* starts;
};

// Records the steps it runs; the script decides what each step does.
class StepsCommand : public model::ASyncCommand
{
public:
    std::vector<juce::String> log;
    // Left empty, the command finishes in its first step. The command is passed in so that the
    // script can call then(), pending() or waitForInput() on it.
    std::function<Status(StepsCommand&)> first;

    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override
    {
        log.push_back("start");
        return first ? first(*this) : done();
    }
};

// Keeps the event kinds in order of arrival; in the input test 1 comes when the input opens and 2
// when it ends.
struct InputEvents : common::Observer<model::CommandInputEvent>
{
    void observe(const model::CommandInputEvent& event) override { kinds.push_back(event.kind); }
    std::vector<int> kinds;
};

// A sequence whose start runs the children it is given, one after another.
class TwoChildSequence : public model::CommandSequenceCommand
{
public:
    std::unique_ptr<model::Command> firstChild, secondChild;
    std::vector<juce::String> log;
    bool overrideFailure = false;

    bool supersedes(const model::Command&) const override { return false; }

protected:
    Status start() override
    {
        // Each child is moved out of its member only when its turn comes, so the second one stays
        // untouched if the first fails. The completion returns the status of the next
        // runSubCommand call, which lets the second child start within the step that ended the
        // first.
        return runSubCommand(std::move(firstChild),
                             [this](const model::Command&)
                             {
                                 log.push_back("first done");
                                 return runSubCommand(std::move(secondChild),
                                                      [this](const model::Command&)
                                                      {
                                                          log.push_back("second done");
                                                          return done();
                                                      });
                             });
    }

    Status onSubCommandFailed(const model::Command& child) override
    {
        // The base handler makes the sequence fail with the child's text. Returning done() instead
        // ends the whole sequence as a success, without going on to the second child.
        if (!overrideFailure)
            return CommandSequenceCommand::onSubCommandFailed(child);
        log.push_back("recovered from " + child.getErrorText());
        return done();
    }
};
} // namespace

TEST(Command, StatusesAndFailure)
{
    ScriptedCommand command({Status::done});
    // The numbers behind the names are fixed here, so reordering the enumeration or inserting a
    // value in the middle fails this test.
    EXPECT_EQ(command.getStatus(), Status::notRun);
    EXPECT_EQ(static_cast<int>(Status::notRun), 0);
    EXPECT_EQ(static_cast<int>(Status::done), 1);
    EXPECT_EQ(static_cast<int>(Status::failed), 2);
    EXPECT_EQ(static_cast<int>(Status::pending), 3);
    EXPECT_EQ(static_cast<int>(Status::cancelled), 4);
    EXPECT_EQ(static_cast<int>(Status::waitingForInput), 5);

    EXPECT_EQ(command.failed("Timeout"), Status::failed);
    EXPECT_EQ(command.getStatus(), Status::failed);
    EXPECT_EQ(command.getErrorText(), "Timeout");
    // Cancelling replaces even a final status: the command had already failed and now reads as
    // cancelled.
    command.cancel();
    EXPECT_EQ(command.getStatus(), Status::cancelled);
    EXPECT_EQ(command.getTypeName(), "modeltest::ScriptedCommand");
}

TEST(ASyncCommand, FirstStepStartsThenContinuationsRun)
{
    modeltest::TestModel model;
    common::DefaultProgressBarProvider provider;
    StepsCommand command;
    // Each then() stores the next step and returns pending, so three nested steps take three
    // execute() calls: pending, pending, done.
    command.first = [](StepsCommand& c)
    {
        return c.then(
            [&c]
            {
                c.log.push_back("second");
                return c.then(
                    [&c]
                    {
                        c.log.push_back("third");
                        return c.done();
                    });
            });
    };
    EXPECT_EQ(command.execute(&model, &provider), Status::pending);
    EXPECT_TRUE(command.isStarted());
    EXPECT_EQ(command.getStatus(), Status::pending);
    // Between steps: the model stays, the provider goes.
    EXPECT_EQ(command.getModel(), &model);
    EXPECT_EQ(command.getProgressProvider(), nullptr);
    // This call passes no model, yet the second step runs and the model of the first call is kept.
    EXPECT_EQ(command.execute(nullptr, &provider), Status::pending);
    EXPECT_EQ(command.getModel(), &model);
    EXPECT_EQ(command.execute(&model, &provider), Status::done);
    EXPECT_EQ(command.log, (std::vector<juce::String>{"start", "second", "third"}));
}

TEST(ASyncCommand, TheFirstStepAlwaysStarts)
{
    modeltest::TestModel model;
    StepsCommand command;
    bool continuationRan = false;
    // A continuation stored before the first execute() is not run: the first call goes to start(),
    // which finishes the command.
    command.then(
        [&]
        {
            continuationRan = true;
            return command.done();
        });
    EXPECT_EQ(command.execute(&model, nullptr), Status::done);
    EXPECT_EQ(command.log, (std::vector<juce::String>{"start"}));
    EXPECT_FALSE(continuationRan);
}

TEST(ASyncCommand, HoldsTheProviderOnlyDuringAStep)
{
    modeltest::TestModel model;
    common::DefaultProgressBarProvider provider;
    StepsCommand command;
    common::ProgressBarProvider* seen = nullptr;
    // The script notes the provider from inside the step, the only time it is expected to be set;
    // after execute() returns it is null again.
    command.first = [&](StepsCommand& c)
    {
        seen = c.getProgressProvider();
        return c.done();
    };
    command.execute(&model, &provider);
    EXPECT_EQ(seen, &provider);
    EXPECT_EQ(command.getProgressProvider(), nullptr);
}

TEST(ASyncCommand, WaitsForInputAndRunsItsCompletion)
{
    modeltest::TestModel model;
    InputEvents events;
    model.getInputSubject().addObserver(&events);
    int starts = 0;
    ManualInput* input = nullptr;
    StepsCommand command;
    command.first = [&](StepsCommand& c)
    {
        auto owned = std::make_unique<ManualInput>(
            [&c]
            {
                c.log.push_back("answered");
                return c.done();
            },
            &starts);
        // The pointer is taken before the input is moved into the command and is used only while
        // the input is pending. By the end getPendingInput() is null, so the pointer must not be
        // followed after the last execute().
        input = owned.get();
        return c.waitForInput(std::move(owned));
    };

    EXPECT_EQ(command.execute(&model, nullptr), Status::waitingForInput);
    EXPECT_EQ(command.getStatus(), Status::waitingForInput);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(input->getModel(), &model);
    EXPECT_EQ(events.kinds, (std::vector<int>{1}));

    // While the input is open, steps answer 5 and do nothing.
    EXPECT_EQ(command.execute(&model, nullptr), Status::waitingForInput);
    EXPECT_EQ(command.log, (std::vector<juce::String>{"start"}));

    // Ending the input sends the second event at once. The command itself still needs another
    // execute() to report done.
    input->done();
    EXPECT_EQ(events.kinds, (std::vector<int>{1, 2}));
    EXPECT_EQ(command.execute(&model, nullptr), Status::done);
    EXPECT_EQ(command.log, (std::vector<juce::String>{"start", "answered"}));
    EXPECT_EQ(command.getPendingInput(), nullptr);
}

TEST(ASyncCommand, PendingWithoutAContinuationIsAnError)
{
    modeltest::TestModel model;
    StepsCommand command;
    // Returning pending() directly, without then(), leaves no step stored. The first call cannot
    // tell and reports pending; the fault shows on the call after it.
    command.first = [](StepsCommand& c) { return c.pending(); };
    EXPECT_EQ(command.execute(&model, nullptr), Status::pending);
    // The next call has no step to run: the command fails clearly, it does not throw.
    Status next = Status::pending;
    EXPECT_NO_THROW(next = command.execute(&model, nullptr));
    EXPECT_EQ(next, Status::failed);
    EXPECT_EQ(command.getStatus(), Status::failed);
    EXPECT_EQ(command.getErrorText(), "Pending without a next step");
}

TEST(CommandSequenceCommand, RunsChildrenInTurn)
{
    modeltest::TestModel model;
    TwoChildSequence sequence;
    // The first child needs two steps and the second one. Call 1 leaves the first child pending;
    // call 2 finishes it, runs its completion and the second child, and ends the sequence.
    sequence.firstChild = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::done});
    sequence.secondChild = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done});
    // Used only while the first child is current; once the sequence has moved on, the child may be
    // gone.
    auto* first = static_cast<ScriptedCommand*>(sequence.firstChild.get());

    EXPECT_EQ(sequence.execute(&model, nullptr), Status::pending); // the first child is pending
    EXPECT_EQ(first->steps, 1u);
    EXPECT_EQ(first->lastModel, &model);
    EXPECT_EQ(sequence.getCurrentChild(), first);
    // The first child ends, and the second runs in the same step, once.
    EXPECT_EQ(sequence.execute(&model, nullptr), Status::done);
    EXPECT_EQ(sequence.log, (std::vector<juce::String>{"first done", "second done"}));
    EXPECT_EQ(sequence.getCurrentChild(), nullptr);
}

TEST(CommandSequenceCommand, AFailedChildFailsTheSequenceWithItsText)
{
    modeltest::TestModel model;
    TwoChildSequence sequence;
    sequence.firstChild = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::failed});
    sequence.secondChild = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done});
    EXPECT_EQ(sequence.execute(&model, nullptr), Status::failed);
    // The text comes from the scripted child, which failed in its first step. The log is empty
    // because completions are not run for a failed child, so the second child was never reached.
    EXPECT_EQ(sequence.getErrorText(), "step 1 failed");
    EXPECT_TRUE(sequence.log.empty());
}

TEST(CommandSequenceCommand, AFailureHandlerMayRecover)
{
    modeltest::TestModel model;
    TwoChildSequence sequence;
    sequence.overrideFailure = true;
    sequence.firstChild = std::make_unique<ScriptedCommand>(std::vector<Status>{Status::failed});
    EXPECT_EQ(sequence.execute(&model, nullptr), Status::done);
    // The missing "first done" shows that the handler takes the place of the completion, and the
    // missing "second done" that recovery ends the sequence.
    EXPECT_EQ(sequence.log, (std::vector<juce::String>{"recovered from step 1 failed"}));
}

TEST(CommandBatch, RunsMembersOneAfterAnother)
{
    modeltest::TestModel model;
    std::vector<std::unique_ptr<model::Command>> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
    model::CommandBatch batch(std::move(members), true);
    // A batch does not supersede even itself.
    EXPECT_FALSE(batch.supersedes(batch));
    // Unlike the sequence above, a batch gives each member a step of its own: the first two calls
    // report pending although their members are done, and only the last member's end makes the
    // batch done.
    EXPECT_EQ(batch.execute(&model, nullptr), Status::pending);
    EXPECT_EQ(batch.execute(&model, nullptr), Status::pending);
    EXPECT_EQ(batch.execute(&model, nullptr), Status::done);
    EXPECT_EQ(batch.getFinished().size(), 3u);
    EXPECT_EQ(batch.getNumRemaining(), 0u);
}

TEST(CommandBatch, AFailingMemberEndsTheBatch)
{
    modeltest::TestModel model;
    std::vector<std::unique_ptr<model::Command>> members;
    members.push_back(std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
    members.push_back(std::make_unique<ScriptedCommand>(std::vector<Status>{Status::pending, Status::failed}));
    members.push_back(std::make_unique<ScriptedCommand>(std::vector<Status>{Status::done}));
    // Moving the vector does not move the commands it points to, so this pointer stays good. It is
    // read after the failure, which relies on the batch still owning members that it never ran.
    auto* third = static_cast<ScriptedCommand*>(members[2].get());
    model::CommandBatch batch(std::move(members), false);
    EXPECT_EQ(batch.execute(&model, nullptr), Status::pending);
    EXPECT_EQ(batch.execute(&model, nullptr), Status::pending); // member pending
    EXPECT_EQ(batch.execute(&model, nullptr), Status::failed);
    // The 2 is the failing member's own second step, not its place in the batch: that member
    // answered pending in call 2 and failed in call 3.
    EXPECT_EQ(batch.getErrorText(), "step 2 failed");
    EXPECT_EQ(third->steps, 0u);
}
