/*
 * Checks a model's command queue without a runner: commands go in through transactions, which also
 * step them and report their ends to observers. It covers the order of the queue, superseding,
 * blocking, failures and the announcing of pending work. The execution contexts are tested beside
 * it: the model keeps them in a queue of their own, with one active at a time, and an active
 * context can supply the progress provider that commands run with. A finished context is deleted
 * later by the message loop, so those tests pump messages before they end. The last parts cover
 * the lookup of components by model and the moment a command is deleted.
 */
#include "TestCommands.h"

#include "model/CommandQueueTransaction.h"
#include "model/ComponentModelService.h"
#include "model/DefaultComponentModelService.h"
#include "model/ExecutionContext.h"
#include "model/ProgressProviderRegistration.h"

#include "common/ServiceRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using modeltest::EndRecorder;
using modeltest::ScriptedCommand;
using modeltest::Status;

namespace
{
// The last argument lets the command supersede one with the same key: a new send(7) removes a
// send(7) at the front, but not a send(1).
std::unique_ptr<ScriptedCommand> send(int key, std::vector<Status> script = {Status::done})
{
    return std::make_unique<ScriptedCommand>(std::move(script), key, true);
}

// Counts announcements, not commands: two commands pushed in one transaction add 1.
struct PendingCounter : common::Observer<model::CommandPendingEvent>
{
    void observe(const model::CommandPendingEvent&) override { ++count; }
    int count = 0;
};

// Notes its activation and its deletion.
class RecordingContext : public model::ExecutionContext
{
public:
    // The journal is kept by reference and written to by the destructor, so it must outlive the
    // context.
    RecordingContext(model::Model& m, std::vector<juce::String>& journal, juce::String contextName)
        : ExecutionContext(m, {"overall", "detail"}), log(journal), name(std::move(contextName))
    {
    }
    ~RecordingContext() override { log.push_back(name + " deleted"); }
    // Replaces the base class's activation without calling it; the tests using this class look at
    // the order of activations and deletions.
    void activate() override { log.push_back(name + " active"); }

private:
    std::vector<juce::String>& log;
    juce::String name;
};

// A context that shows progress: its provider is the model's while it is active.
class ProgressContext : public model::ExecutionContext
{
public:
    explicit ProgressContext(model::Model& m) : ExecutionContext(m, {"overall"}) {}
    void activate() override
    {
        // The base class goes first, then the provider is registered. It stays the model's current
        // one until finish() drops the registration.
        ExecutionContext::activate();
        registration = std::make_unique<model::ProgressProviderRegistration>(*getModel(), provider);
    }
    void finish() override
    {
        // Must come before the base class's finish(), which activates the next context at once.
        // Otherwise that context would register its provider while this one was still registered.
        registration.reset();
        ExecutionContext::finish();
    }
    common::DefaultProgressBarProvider provider;

private:
    // Declared after the provider, so it is destroyed first and never refers to a provider that is
    // already gone.
    std::unique_ptr<model::ProgressProviderRegistration> registration;
};
} // namespace

TEST(Model, QueuesInOrderAsPending)
{
    modeltest::TestModel model;
    auto transaction = model.beginTransaction();
    auto first = send(1);
    auto* firstPointer = first.get();
    transaction->push(std::move(first));
    transaction->push(send(2));
    EXPECT_EQ(model.getNumQueuedCommands(), 2u);
    EXPECT_EQ(model.getFrontCommand(), firstPointer);
    // A queued command counts as pending before its first step.
    EXPECT_EQ(firstPointer->getStatus(), Status::pending);
}

TEST(Model, ReleasingATransactionThatQueuedAnnouncesPendingWork)
{
    modeltest::TestModel model;
    PendingCounter counter;
    model.addObserver(&counter);
    // A transaction that queued nothing is released silently.
    model.beginTransaction().reset();
    EXPECT_EQ(counter.count, 0);
    {
        auto transaction = model.beginTransaction();
        transaction->push(send(1));
        transaction->push(send(2));
        // Nothing is announced while the transaction is open, so the two commands share the one
        // announcement made at its release.
        EXPECT_EQ(counter.count, 0);
    }
    EXPECT_EQ(counter.count, 1);
    {
        auto transaction = model.beginTransaction();
        // The command below goes straight to the model, past the transaction. Marking the
        // transaction as pushed makes its release announce the work all the same.
        transaction->setPushed();
        model.enqueueCommand(send(3));
    }
    EXPECT_EQ(counter.count, 2);
}

TEST(Model, ANewCommandSupersedesOnlyTheFront)
{
    modeltest::TestModel model;
    EndRecorder ends;
    auto transaction = model.beginTransaction();
    auto old = send(7);
    auto* oldPointer = old.get();
    transaction->push(std::move(old), &ends);
    // The same key as the front, so the older command is cancelled and only the new one is left.
    transaction->push(send(7));
    EXPECT_EQ(model.getNumQueuedCommands(), 1u);
    ASSERT_EQ(ends.ends.size(), 1u);
    // Only the address is compared. The old command has been deleted by now, so the pointer must
    // not be followed.
    EXPECT_EQ(ends.ends[0].command, oldPointer);
    EXPECT_EQ(ends.ends[0].status, Status::cancelled);
    EXPECT_TRUE(ends.ends[0].error.isEmpty());

    // Behind another command, an older send stays queued.
    modeltest::TestModel other;
    auto t = other.beginTransaction();
    t->push(send(1));
    t->push(send(7));
    t->push(send(7));
    // The front has key 1, which a send with key 7 does not supersede. The search stops there, so
    // both sends with key 7 stay.
    EXPECT_EQ(other.getNumQueuedCommands(), 3u);
}

TEST(Model, SupersedingRepeatsWhileTheFrontIsSuperseded)
{
    modeltest::TestModel model;
    auto transaction = model.beginTransaction();
    // Two sends for one parameter at the front (the second queued behind the first while
    // the queue was blocked), then a third supersedes both.
    {
        model::Model::ExecutionBlocker blocker(model);
        transaction->push(send(7));
        transaction->push(send(7));
        EXPECT_EQ(model.getNumQueuedCommands(), 2u); // nothing is superseded while blocked
    }
    // The first send is removed, which brings the second to the front; that one is removed as
    // well, and the queue goes from two commands to one.
    transaction->push(send(7));
    EXPECT_EQ(model.getNumQueuedCommands(), 1u);
}

TEST(Model, StepsTheFrontAndDeletesItAfterItsEndEvent)
{
    modeltest::TestModel model;
    EndRecorder ends;
    auto transaction = model.beginTransaction();
    transaction->push(send(1, {Status::pending, Status::pending, Status::done}), &ends);
    transaction->push(send(2, {Status::failed}), &ends);

    // One call makes one step: two pending steps and a done one take three calls, and the end is
    // reported by the third.
    EXPECT_EQ(transaction->executeNext(false), Status::pending);
    EXPECT_EQ(transaction->executeNext(false), Status::pending);
    EXPECT_TRUE(ends.ends.empty());
    EXPECT_EQ(transaction->executeNext(false), Status::done);
    ASSERT_EQ(ends.ends.size(), 1u);
    EXPECT_EQ(ends.ends[0].status, Status::done);
    // The finished command has left the queue within the same call, so the next call steps the
    // second command.
    EXPECT_EQ(model.getNumQueuedCommands(), 1u);

    EXPECT_EQ(transaction->executeNext(false), Status::failed);
    ASSERT_EQ(ends.ends.size(), 2u);
    EXPECT_EQ(ends.ends[1].error, "step 1 failed");
    EXPECT_FALSE(model.hasQueuedCommands());
    // An empty queue is not an error; the call answers notRun.
    EXPECT_EQ(transaction->executeNext(false), Status::notRun);
}

TEST(Model, CommandsRunWithTheTransactionsProvider)
{
    modeltest::TestModel model;
    auto command = send(1);
    auto* pointer = command.get();
    // The check is made inside the step, while the provider is in use, and so it runs during
    // executeNext() below.
    pointer->onStep = [&](ScriptedCommand& c) { EXPECT_EQ(c.lastProvider, &model.getDefaultProgressProvider()); };
    auto transaction = model.beginTransaction();
    transaction->push(std::move(command));
    EXPECT_EQ(&transaction->getProgressProvider(), &model.getDefaultProgressProvider());
    transaction->executeNext(false);

    common::DefaultProgressBarProvider other;
    {
        model::ProgressProviderRegistration registration(model, other);
        // The temporary transaction lives to the end of the statement, long enough for its
        // provider's address to be compared.
        EXPECT_EQ(&model.beginTransaction()->getProgressProvider(), &other);
    }
    // The model's default provider is only a fallback: with nothing registered, transactions use
    // it, but it is not reported as the current one.
    EXPECT_EQ(model.getCurrentProgressProvider(), nullptr);
}

TEST(Model, AThrowingStepFailsOnlyThatCommand)
{
    modeltest::TestModel model;
    EndRecorder ends;
    auto transaction = model.beginTransaction();
    transaction->push(std::make_unique<modeltest::ThrowingCommand>(), &ends);
    transaction->push(send(2), &ends);
    // The exception stops inside executeNext() and comes back as a status, with its text as the
    // error in the end event.
    EXPECT_EQ(transaction->executeNext(false), Status::failed);
    ASSERT_EQ(ends.ends.size(), 1u);
    EXPECT_EQ(ends.ends[0].error, "device table is corrupt");
    EXPECT_EQ(transaction->executeNext(false), Status::done);
    EXPECT_FALSE(model.hasQueuedCommands());
}

TEST(Model, ACommandQueuedDuringTheFrontsStepDoesNotSupersedeIt)
{
    modeltest::TestModel model;
    EndRecorder ends;
    auto transaction = model.beginTransaction();
    auto front = send(7, {Status::pending, Status::done});
    front->onStep = [&](ScriptedCommand& c)
    {
        // The handler runs before the step is counted, so this queues one command, during the
        // first step.
        if (c.steps == 0)
            model.enqueueCommand(send(7));
    };
    auto* frontPointer = front.get();
    transaction->push(std::move(front), &ends);
    EXPECT_EQ(transaction->executeNext(false), Status::pending);
    // Outside a step the new command would supersede the front, which has the same key. Here the
    // front is running, and removing it would delete the command in the middle of its own step.
    EXPECT_EQ(model.getNumQueuedCommands(), 2u);
    EXPECT_EQ(model.getFrontCommand(), frontPointer);
    EXPECT_TRUE(ends.ends.empty());
}

TEST(Model, FullExecutionRunsToTheEndAndRefusesUserInput)
{
    modeltest::TestModel model;
    EndRecorder ends;
    auto transaction = model.beginTransaction();
    transaction->push(send(1, {Status::pending, Status::pending, Status::done}), &ends);
    transaction->push(send(2, {Status::pending, Status::waitingForInput}), &ends);
    // Steps the queue until it is empty. The second command asks for user input after one pending
    // step and is failed for it, so the call still comes to an end.
    transaction->executeAll();
    EXPECT_FALSE(model.hasQueuedCommands());
    ASSERT_EQ(ends.ends.size(), 2u);
    EXPECT_EQ(ends.ends[0].status, Status::done);
    EXPECT_EQ(ends.ends[1].status, Status::failed);
    EXPECT_EQ(ends.ends[1].error, "Full execution cannot use user input");
}

TEST(ExecutionBlocker, HoldsTheQueueAndAnnouncesItsEnd)
{
    modeltest::TestModel model;
    PendingCounter counter;
    model.addObserver(&counter);
    auto transaction = model.beginTransaction();
    auto command = send(1);
    auto* pointer = command.get();
    transaction->push(std::move(command));
    {
        model::Model::ExecutionBlocker blocker(model);
        EXPECT_TRUE(blocker.isActive());
        EXPECT_TRUE(model.isExecutionBlocked());
        // Blocked, the call does not step the front, and its return value alone does not show that
        // nothing ran. The step count does.
        EXPECT_EQ(transaction->executeNext(false), Status::pending); // the front's status, not run
        EXPECT_EQ(pointer->steps, 0u);
        {
            model::Model::ExecutionBlocker nested(model);
        }
        // Blocks add up: the end of the inner one neither frees the queue nor announces anything.
        EXPECT_TRUE(model.isExecutionBlocked()); // the outer block still holds
        EXPECT_EQ(counter.count, 0);
    }
    EXPECT_FALSE(model.isExecutionBlocked());
    // The transaction is still open, so this announcement comes from the end of the outer block
    // and not from a release.
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(transaction->executeNext(false), Status::done);
}

// A box keeping the queue blocked may stay open after its unit, and the model, have gone.
TEST(ExecutionBlocker, OutlivingItsModelEndsWithoutTouchingIt)
{
    auto model = std::make_unique<modeltest::TestModel>();
    auto blocker = std::make_shared<model::Model::ExecutionBlocker>(*model);
    EXPECT_TRUE(model->isExecutionBlocked());
    // The model goes first here, the reverse of what scopes would do, which is why both objects
    // are on the heap.
    model.reset();
    blocker.reset(); // under AddressSanitizer, a write to the freed model fails here
}

TEST(ExecutionContext, OneActiveAtATimeAndDeletedAfterTheCurrentCall)
{
    modeltest::TestModel model;
    // Destroyed before the model, as it is declared after it. Both contexts write to it when they
    // are deleted, so they have to be gone before the test ends.
    std::vector<juce::String> log;
    auto first = std::make_unique<RecordingContext>(model, log, "first");
    auto* firstPointer = first.get();
    model.pushExecutionContext(std::move(first));
    model.pushExecutionContext(std::make_unique<RecordingContext>(model, log, "second"));
    // The first context is activated by being pushed. The second has to wait until the first
    // finishes.
    EXPECT_EQ(log, (std::vector<juce::String>{"first active"}));
    EXPECT_EQ(model.getActiveExecutionContext(), firstPointer);
    EXPECT_EQ(firstPointer->getProgressCategories(), juce::StringArray({"overall", "detail"}));
    EXPECT_EQ(firstPointer->getModel(), &model);
    EXPECT_EQ(firstPointer->getOptions(), nullptr);

    firstPointer->finish();
    // finish() activates the next context before it returns, while the deletion of the first is
    // left to the message loop.
    EXPECT_EQ(log, (std::vector<juce::String>{"first active", "second active"}));
    // The finished context is no longer counted, although it has not been deleted yet.
    EXPECT_EQ(model.getNumExecutionContexts(), 1u);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.back(), "first deleted");

    model.getActiveExecutionContext()->finish();
    EXPECT_EQ(model.getActiveExecutionContext(), nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log.back(), "second deleted");
}

TEST(ExecutionContext, ItsProviderServesTheCommandsWhileActive)
{
    modeltest::TestModel model;
    auto context = std::make_unique<ProgressContext>(model);
    auto* pointer = context.get();
    model.pushExecutionContext(std::move(context));
    EXPECT_EQ(model.getCurrentProgressProvider(), &pointer->provider);

    auto command = send(1);
    common::ProgressBarProvider* used = nullptr;
    // Notes the provider during the step, to be compared after the transaction has ended.
    command->onStep = [&](ScriptedCommand& c) { used = c.lastProvider; };
    {
        auto transaction = model.beginTransaction();
        transaction->push(std::move(command));
        transaction->executeNext(false);
    }
    EXPECT_EQ(used, &pointer->provider);

    // Takes back the registration at once, so no provider is current even before the context is
    // deleted.
    pointer->finish();
    EXPECT_EQ(model.getCurrentProgressProvider(), nullptr);
    // Lets the message loop delete the finished context while the model is still there.
    EXPECT_TRUE(modeltest::drainMessageQueue());
}

TEST(ExecutionContext, CompletionObserverHearsTheCommandsEnd)
{
    modeltest::TestModel model;
    auto context = std::make_unique<ProgressContext>(model);
    Status heard = Status::notRun;
    context->getCompletionObserver().setCallback([&](const model::CommandExecutionEvent& e)
                                                 { heard = e.command->getStatus(); });
    // Part of the context, which the model owns from the next line on. The pointer stays good
    // because the context is not finished in this test.
    auto* observer = &context->getCompletionObserver();
    model.pushExecutionContext(std::move(context));
    auto transaction = model.beginTransaction();
    transaction->push(send(1), observer);
    transaction->executeNext(false);
    // The event comes when the command already has its final status. Had no event come, this would
    // still be notRun.
    EXPECT_EQ(heard, Status::done);
}

TEST(ExecutionContext, CountsItsActivationUntilItFinishes)
{
    modeltest::TestModel model;
    auto first = std::make_unique<ProgressContext>(model);
    auto second = std::make_unique<ProgressContext>(model);
    auto* firstPointer = first.get();
    auto* secondPointer = second.get();
    model.pushExecutionContext(std::move(first));
    model.pushExecutionContext(std::move(second));
    EXPECT_EQ(firstPointer->getActivationCount(), 1);
    EXPECT_EQ(secondPointer->getActivationCount(), 0);
    firstPointer->finish();
    // Reading a finished context is possible here because no message has been handled since, and
    // its deletion waits for one.
    EXPECT_EQ(firstPointer->getActivationCount(), 0);
    EXPECT_EQ(secondPointer->getActivationCount(), 1);
    secondPointer->finish();
    EXPECT_EQ(secondPointer->getActivationCount(), 0);
    EXPECT_TRUE(modeltest::drainMessageQueue());
}

// Transactions begun while a provider is current are counted against it until they end; the
// model's own provider is never counted, and a count outlives no transaction even when the
// provider stopped being the current one in between.
TEST(Model, CountsTheOpenTransactionsOfTheCurrentProvider)
{
    modeltest::TestModel model;
    EXPECT_EQ(model.getOpenTransactionCount(model.getDefaultProgressProvider()), 0);
    auto onDefault = model.beginTransaction();
    EXPECT_EQ(&onDefault->getProgressProvider(), &model.getDefaultProgressProvider());
    EXPECT_EQ(model.getOpenTransactionCount(model.getDefaultProgressProvider()), 0);

    // Declared before the transactions counted against it, so it outlives them.
    common::DefaultProgressBarProvider provider;
    auto registration = std::make_unique<model::ProgressProviderRegistration>(model, provider);
    auto first = model.beginTransaction();
    auto second = model.beginTransaction();
    EXPECT_EQ(&first->getProgressProvider(), &provider);
    EXPECT_EQ(model.getOpenTransactionCount(provider), 2);
    first.reset();
    EXPECT_EQ(model.getOpenTransactionCount(provider), 1);
    registration.reset();
    // The transaction remembers the provider it was begun with, so the count goes from 1 to 0
    // although that provider is no longer registered.
    second.reset();
    EXPECT_EQ(model.getOpenTransactionCount(provider), 0);
    onDefault.reset();
    EXPECT_EQ(model.getOpenTransactionCount(model.getDefaultProgressProvider()), 0);
}

TEST(Model, DestroyingTheModelDeletesWhatIsQueuedWithoutAnnouncing)
{
    // The recorder and the log live outside the block, so they can still be read after the model
    // is gone, and the context's destructor can still write to the log.
    EndRecorder ends;
    std::vector<juce::String> log;
    {
        modeltest::TestModel model;
        auto transaction = model.beginTransaction();
        transaction->push(send(1), &ends);
        transaction->push(send(2), &ends);
        transaction.reset();
        model.pushExecutionContext(std::make_unique<RecordingContext>(model, log, "context"));
    }
    EXPECT_TRUE(ends.ends.empty());
    // The context goes with the model itself: no finish() and no message loop are needed for its
    // deletion here.
    EXPECT_EQ(log, (std::vector<juce::String>{"context active", "context deleted"}));
}

TEST(ComponentModelService, MapsModelsToComponents)
{
    modeltest::TestModel a, b;
    juce::Component first, second;
    model::DefaultComponentModelService service;
    service.registerComponent(&a, &first);
    service.registerComponent(&a, &second); // the first entry stays
    EXPECT_EQ(service.getComponent(&a), &first);
    EXPECT_EQ(service.getComponent(&b), nullptr);

    // The static lookup goes through the service registry, so without a registered service it
    // answers null even for a model the local service knows.
    EXPECT_EQ(model::ComponentModelService::getComponentModel(&a), nullptr); // no service registered
    {
        common::ScopedServiceScope scope;
        common::ServiceRegistry::getInstance().registerService<model::ComponentModelService>(
            "model::ComponentModelService", &service, false);
        EXPECT_EQ(model::ComponentModelService::getComponentModel(&a), &first);
    }
    service.unregisterComponent(&a);
    // Only the first component had been kept, so one removal leaves the model without an entry.
    EXPECT_EQ(service.getComponent(&a), nullptr);
}

TEST(Model, ACommandIsDeletedRightAfterItsEndEvent)
{
    // Notes its own deletion in a flag that outlives it.
    class ProbeCommand : public ScriptedCommand
    {
    public:
        explicit ProbeCommand(bool& deletedFlag) : ScriptedCommand({Status::done}), deleted(deletedFlag) {}
        ~ProbeCommand() override { deleted = true; }

    private:
        bool& deleted;
    };

    // A command can leave the queue in two ways, by ending its own step or by being superseded,
    // and both must keep the same order of event and deletion.
    for (const bool superseded : {false, true})
    {
        modeltest::TestModel model;
        bool deleted = false;
        // Starts as false, so the test also fails when no end event comes at all.
        bool aliveDuringEvent = false;
        common::ObserverFunction<model::CommandExecutionEvent> end([&](const model::CommandExecutionEvent&)
                                                                   { aliveDuringEvent = !deleted; });
        auto transaction = model.beginTransaction();
        auto probe = std::make_unique<ProbeCommand>(deleted);
        probe->supersedesOwnKey = true;
        transaction->push(std::move(probe), &end);
        // The probe was made without a key of its own and matches key 0, so the new command
        // removes it without a step. In the other pass its single step is done and ends it.
        if (superseded)
            transaction->push(send(0));
        else
            transaction->executeNext(false);
        EXPECT_TRUE(aliveDuringEvent) << superseded;
        // Checked while the transaction and the model still exist, so the deletion cannot come
        // from their destruction.
        EXPECT_TRUE(deleted) << superseded;
    }
}
