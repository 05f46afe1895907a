// Launching commands in a modal execution context: the progress window around the command,
// contexts of one model one after another, launches without a window, the completion handler
// and the failure box above the progress window.
#include "OperationsTestSupport.h"

#include "remote/FailureBox.h"
#include "remote/ProgressCategories.h"

#include "DialogTestSupport.h"
#include "gui/ProgressBarComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::ModalExecutionContext;

// Holds what one launch leaves for a test to inspect. The handler and the log write into it while
// messages are pumped, long after launch() has returned, so a Launch must outlive the command it
// started.
struct Launch
{
    std::shared_ptr<GatedCommand::Gate> gate = std::make_shared<GatedCommand::Gate>();
    CommandLog log;
    // Not owned: the context belongs to the model's side once it is launched, so this pointer may
    // be followed only until that context finishes.
    ModalExecutionContext* context = nullptr;
    // launch() leaves this unset; a test fills it from the context. It turns null by itself when
    // the window is deleted, which is how the tests notice the closing.
    juce::Component::SafePointer<juce::Component> window;
    // A list instead of a single status, so that a handler which runs twice, or not at all, shows
    // up in the comparison.
    std::vector<Status> handled;
    bool windowShownDuringHandler = false;
};

// Launches a gated command in a new context of the model and remembers the context.
void launch(model::Model& model, Launch& run, const juce::StringArray& categories, const juce::String& title,
            bool noWindow = false, std::function<void()> onCreate = {})
{
    auto context = std::make_unique<ModalExecutionContext>(model, categories);
    // Taken before the std::move below, which leaves the unique_ptr empty.
    run.context = context.get();
    model::ExecutionContextOptions options{title, nullptr};
    options.hideProgress = noWindow;
    // The command is created before this call returns, so onCreate has already run when launch()
    // ends. The handler runs later, from the message loop.
    ModalExecutionContext::execute<GatedCommand>(
        std::move(context), options,
        [&run](const GatedCommand& command)
        {
            run.handled.push_back(command.getStatus());
            // The null check covers launches without a window as well as a window that has already
            // gone; in both cases the flag becomes false.
            run.windowShownDuringHandler = run.window != nullptr && run.window->isShowing();
        },
        run.gate, run.log, std::move(onCreate));
}

void openGate(Launch& run, Status outcome = Status::done)
{
    // Set before the gate opens, so that a command which finds the gate open also finds the status
    // it has to end with.
    run.gate->outcome = outcome;
    run.gate->open = true;
}

// Members are destroyed in reverse order, so the model goes first, while the box script and the
// dialog resources still exist for any window it takes down.
class ModalLaunch : public ::testing::Test
{
protected:
    guitest::DialogResources resources;
    gui::BoxScript script;
    RunningModel unit;
};

TEST_F(ModalLaunch, ShowsTheProgressWindowUntilTheCommandHasEnded)
{
    script.leaveOpen();
    Launch run;
    launch(unit.model, run, remote::progress::overallAndDetail(), "Sending cabinets");
    ASSERT_EQ(run.log.created, 1);
    // The queue was empty, so the context is activated within the launch itself; nothing has been
    // pumped yet.
    EXPECT_EQ(unit.model.getActiveExecutionContext(), run.context);
    EXPECT_EQ(run.context->getActivationCount(), 1);
    ASSERT_NE(run.context->getOptions(), nullptr);
    EXPECT_EQ(run.context->getOptions()->title, "Sending cabinets");
    EXPECT_EQ(unit.model.getCurrentProgressProvider(), &run.context->getProgressComponent());
    EXPECT_EQ(run.context->getProgressComponent().getBars().size(), 2u);
    run.window = run.context->getWindow();
    ASSERT_NE(run.window, nullptr);
    EXPECT_TRUE(run.window->isCurrentlyModal(false));

    // Waits for a second step, so the loop below checks a command that keeps running behind the
    // closed gate and not just its first report.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 1 && run.log.steps >= 2; }));
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Sending cabinets");
    // Every step reports into the context's bars.
    for (auto* provider : run.log.providers)
        EXPECT_EQ(provider, &run.context->getProgressComponent());
    EXPECT_TRUE(run.handled.empty());

    openGate(run);
    // Both conditions need the message loop: the window closes and the command is deleted only
    // after the gate has been seen open.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return run.window == nullptr && run.log.deleted == 1; }));
    EXPECT_EQ(run.handled, std::vector<Status>{Status::done});
    // Recorded inside the handler. The window is gone by now, so only this flag can tell that it
    // was still showing then.
    EXPECT_TRUE(run.windowShownDuringHandler);
    EXPECT_EQ(unit.model.getActiveExecutionContext(), nullptr);
    EXPECT_EQ(unit.model.getCurrentProgressProvider(), nullptr);
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(ModalLaunch, ASecondLaunchQueuesItsCommandAtOnceAndOpensItsWindowAfterTheFirst)
{
    script.leaveOpen().leaveOpen();
    Launch first, second;
    launch(unit.model, first, remote::progress::overallOnly(), "Moving presets");
    // Fetched before the second launch, because the callback below has to ask for the transactions
    // of this provider while the second command is being created.
    auto& firstProgress = first.context->getProgressComponent();
    int transactionsAtCreation = -1;
    launch(unit.model, second, remote::progress::overallOnly(), "Deleting cabinets", false,
           [&] { transactionsAtCreation = unit.model.getOpenTransactionCount(firstProgress); });
    // The second launch's transaction was bound to the running context's provider and has ended.
    EXPECT_EQ(transactionsAtCreation, 1);
    EXPECT_EQ(unit.model.getOpenTransactionCount(firstProgress), 0);
    // Both commands are queued although only the first context is active: queueing a command does
    // not wait for its context's turn.
    EXPECT_EQ(unit.model.getNumQueuedCommands(), 2u);
    EXPECT_EQ(unit.model.getNumExecutionContexts(), 2u);
    EXPECT_EQ(second.context->getActivationCount(), 0);
    EXPECT_EQ(second.context->getWindow(), nullptr);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 1 && first.log.steps >= 2; }));
    // That something does not happen cannot be waited for, so the loop runs on for a while to give
    // a premature second window or step the chance to appear.
    testsupport::pumpFor(50);
    EXPECT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(second.log.steps, 0);

    openGate(first);
    // A step of the second command is awaited too, since providers.back() below needs at least one
    // entry.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 2 && second.log.steps >= 1; }));
    EXPECT_EQ(script.getShown()[1].title, "Deleting cabinets");
    EXPECT_EQ(first.handled, std::vector<Status>{Status::done});
    EXPECT_EQ(unit.model.getActiveExecutionContext(), second.context);
    EXPECT_EQ(second.log.providers.back(), &second.context->getProgressComponent());

    openGate(second, Status::cancelled);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return second.log.deleted == 1 && unit.model.getNumExecutionContexts() == 0; }));
    EXPECT_EQ(second.handled, std::vector<Status>{Status::cancelled});
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

// What a context sees of the model when it is activated, and when it is deleted.
class RecordingContext : public ModalExecutionContext
{
public:
    // Kept outside the context, because the test reads these values after the context has been
    // deleted.
    struct Seen
    {
        bool activated = false;
        bool providerWasNone = false;
        size_t contextsQueued = 0;
        bool earlierWindowClosed = false;
        bool earlierDeleted = false;
        bool deleted = false;
    };

    // Give earlier and earlierContext together or not at all: activate() tests only the first
    // before it may follow the second.
    RecordingContext(model::Model& model, Seen& seen, const Seen* earlier = nullptr,
                     const ModalExecutionContext* earlierContext = nullptr)
        : ModalExecutionContext(model, remote::progress::overallOnly()), seen(seen), earlier(earlier),
          earlierContext(earlierContext)
    {
    }
    ~RecordingContext() override { seen.deleted = true; }

    // Takes all its readings before calling the base class, whose activation makes this context's
    // own provider the current one; read afterwards, providerWasNone would be false.
    void activate() override
    {
        seen.activated = true;
        seen.providerWasNone = getModel()->getCurrentProgressProvider() == nullptr;
        seen.contextsQueued = getModel()->getNumExecutionContexts();
        if (earlier != nullptr)
        {
            seen.earlierDeleted = earlier->deleted;
            // The deleted flag is tested first, so a context that no longer exists is never asked
            // for its window.
            seen.earlierWindowClosed = earlier->deleted || earlierContext->getWindow() == nullptr;
        }
        ModalExecutionContext::activate();
    }

private:
    Seen& seen;
    const Seen* earlier;
    const ModalExecutionContext* earlierContext;
};

// The end of a context, in order: its provider is withdrawn and its window closed, it leaves
// the queue, the next one is activated, and only then (posted) is it deleted; the handler runs
// while its window still shows.
TEST_F(ModalLaunch, AFinishingContextClosesItsWindowAndLeavesTheQueueBeforeTheNextIsActivated)
{
    script.leaveOpen().leaveOpen();
    RecordingContext::Seen firstSeen, secondSeen;
    auto gate = std::make_shared<GatedCommand::Gate>();
    CommandLog firstLog, secondLog;
    auto firstContext = std::make_unique<RecordingContext>(unit.model, firstSeen);
    auto* first = firstContext.get();
    bool windowShownInHandler = false;
    ModalExecutionContext::execute<GatedCommand>(
        std::move(firstContext), {"Moving presets", nullptr},
        [&](const GatedCommand&)
        { windowShownInHandler = first->getWindow() != nullptr && first->getWindow()->isShowing(); },
        gate, firstLog, nullptr);
    auto secondGate = std::make_shared<GatedCommand::Gate>();
    // Opened in advance, so the second command ends on its own once it gets its turn and the test
    // has to open only the first gate.
    secondGate->open = true;
    ModalExecutionContext::execute<GatedCommand>(
        std::make_unique<RecordingContext>(unit.model, secondSeen, &firstSeen, first), {"Deleting cabinets", nullptr},
        {}, secondGate, secondLog, nullptr);
    EXPECT_TRUE(firstSeen.activated);
    EXPECT_TRUE(firstSeen.providerWasNone);
    // The count is 1 and not 0 because a context is already in the queue when it is activated.
    EXPECT_EQ(firstSeen.contextsQueued, 1u);
    EXPECT_FALSE(secondSeen.activated);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 1; }));
    gate->open = true;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return secondSeen.deleted; }));
    EXPECT_TRUE(windowShownInHandler);
    EXPECT_TRUE(secondSeen.activated);
    EXPECT_TRUE(secondSeen.providerWasNone);
    // Again 1: had the first context still been queued at this moment, the count would be 2.
    EXPECT_EQ(secondSeen.contextsQueued, 1u);
    EXPECT_TRUE(secondSeen.earlierWindowClosed);
    // With the deletion still to come, the closed window above was read from the living first
    // context and not inferred from its deletion.
    EXPECT_FALSE(secondSeen.earlierDeleted);
    EXPECT_TRUE(firstSeen.deleted);
    EXPECT_EQ(unit.model.getCurrentProgressProvider(), nullptr);
}

// A read-back or a waveform shows nothing, yet its progress goes to the context, not to the
// model's own provider, until the context finishes.
TEST_F(ModalLaunch, WithoutAWindowTheContextStillServesTheProgress)
{
    Launch run;
    // No categories and no window: the context has an empty set of bars but is still activated and
    // still becomes the current provider.
    launch(unit.model, run, remote::progress::none(), "", true);
    EXPECT_EQ(run.context->getWindow(), nullptr);
    EXPECT_EQ(unit.model.getCurrentProgressProvider(), &run.context->getProgressComponent());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return run.log.steps >= 2; }));
    for (auto* provider : run.log.providers)
        EXPECT_EQ(provider, &run.context->getProgressComponent());
    EXPECT_NE(run.log.providers.front(), &unit.model.getDefaultProgressProvider());

    openGate(run, Status::failed);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return run.log.deleted == 1; }));
    EXPECT_EQ(run.handled, std::vector<Status>{Status::failed});
    EXPECT_EQ(unit.model.getCurrentProgressProvider(), nullptr);
    EXPECT_EQ(unit.model.getNumExecutionContexts(), 0u);
    EXPECT_TRUE(script.getShown().empty());
}

TEST_F(ModalLaunch, AFailureBoxIsShownAboveTheProgressWindowWhichClosesAfterIt)
{
    ScopedSectionTexts texts;
    bool progressShownUnderBox = false;
    bool blockedDuringBox = false;
    // Captured by reference in the script below, before there is a window. It is assigned after
    // the launch, in time for the alert, which cannot appear until the gate opens.
    juce::Component::SafePointer<juce::Component> window;
    // The entries are used in the order in which boxes appear: the progress window is left open,
    // then the alert is answered by the callback.
    script.leaveOpen().then(
        [&](gui::ModalBox& box)
        {
            progressShownUnderBox = window != nullptr && window->isShowing();
            blockedDuringBox = unit.model.isExecutionBlocked();
            EXPECT_TRUE(box.pressButtonWithResult(0));
        });
    auto gate = std::make_shared<GatedCommand::Gate>();
    CommandLog log;
    auto context = std::make_unique<ModalExecutionContext>(unit.model, remote::progress::overallOnly());
    auto* contextPointer = context.get();
    ModalExecutionContext::execute<GatedCommand>(
        std::move(context), {"Deleting cabinets", nullptr},
        remote::failureBox<GatedCommand>(unit.model, ScopedSectionTexts::section), gate, log, nullptr);
    window = contextPointer->getWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 1; }));
    gate->outcome = Status::failed;
    gate->open = true;
    // The alert has been answered from within the script, so the progress window can close without
    // further help.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 2 && window == nullptr; }));
    const auto& box = script.getShown()[1];
    EXPECT_EQ(box.kind, "alert");
    EXPECT_EQ(box.title, "Deleting cabinets");
    // The part after the colon is the command's failure text; the same words end the message of
    // the IR deletion form in the next test.
    EXPECT_EQ(box.message, "The cabinets could not be deleted: unit refused the slot");
    EXPECT_EQ(box.icon, gui::boxicon::warning);
    EXPECT_TRUE(progressShownUnderBox);
    EXPECT_TRUE(blockedDuringBox);
    EXPECT_FALSE(unit.model.isExecutionBlocked());
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(script.getMismatchCount(), 0);
}

// The handlers of the operations show nothing on success; the user-IR deletion speaks its own
// fixed texts.
TEST_F(ModalLaunch, FailureHandlersShowNothingOnSuccessAndTheIRDeletionFormHasItsOwnTexts)
{
    // A null title means that no failure box is expected; the message is then not looked at.
    struct Case
    {
        Status outcome;
        bool irDeletion;
        const char* title;
        const char* message;
    };
    ScopedSectionTexts texts;
    const Case cases[] = {
        {Status::done, false, nullptr, nullptr},
        {Status::cancelled, false, nullptr, nullptr},
        {Status::done, true, nullptr, nullptr},
        {Status::failed, true, "IR deletion", "Failed to delete IR: unit refused the slot"},
    };
    for (const auto& c : cases)
    {
        gui::BoxScript boxes;
        // The second entry is there for the failure box and stays unused in the three cases that
        // show none.
        boxes.leaveOpen().press(0);
        auto gate = std::make_shared<GatedCommand::Gate>();
        gate->open = true;
        gate->outcome = c.outcome;
        CommandLog log;
        auto handler = c.irDeletion ? remote::irDeletionFailureBox<GatedCommand>(unit.model)
                                    : remote::failureBox<GatedCommand>(unit.model, ScopedSectionTexts::section);
        ModalExecutionContext::execute<GatedCommand>(
            std::make_unique<ModalExecutionContext>(unit.model, remote::progress::overallOnly()), {"Deleting", nullptr},
            handler, gate, log, nullptr);
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return log.deleted == 1 && unit.model.getNumExecutionContexts() == 0; }));
        // Pumps on after the end, so that a box appearing late would still be counted.
        testsupport::pumpFor(20);
        // The progress window always counts as one, so a failure makes 2 and the other outcomes 1.
        // Stopping here on a mismatch keeps index 1 below within the list.
        ASSERT_EQ(boxes.getShown().size(), c.title != nullptr ? 2u : 1u) << (int) c.outcome;
        if (c.title != nullptr)
        {
            EXPECT_EQ(boxes.getShown()[1].title, c.title);
            EXPECT_EQ(boxes.getShown()[1].message, c.message);
        }
    }
}

// An empty std::function would throw if called, so the launch has to do without it and still
// finish the context, withdraw the provider and leave no modal component.
TEST_F(ModalLaunch, AnEmptyHandlerOnlyFinishesTheContext)
{
    script.leaveOpen();
    auto gate = std::make_shared<GatedCommand::Gate>();
    gate->open = true;
    CommandLog log;
    ModalExecutionContext::execute<GatedCommand>(
        std::make_unique<ModalExecutionContext>(unit.model, remote::progress::overallOnly()),
        {"Moving presets", nullptr}, {}, gate, log, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.deleted == 1 && unit.model.getNumExecutionContexts() == 0; }));
    EXPECT_EQ(unit.model.getCurrentProgressProvider(), nullptr);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// A model that goes while its operation still runs takes the context, its window and its
// command with it; nothing is left on the screen or in the modal stack.
TEST_F(ModalLaunch, AModelDeletedDuringTheOperationTakesTheWindowWithIt)
{
    script.leaveOpen();
    // Declared outside the inner block, so the log and the window pointer can still be read after
    // the model has been destroyed.
    Launch run;
    {
        RunningModel doomed;
        launch(doomed.model, run, remote::progress::overallOnly(), "Connecting to the unit");
        run.window = run.context->getWindow();
        // Makes sure the command has really started, so that the model is destroyed in the middle
        // of the operation.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return run.log.steps >= 1; }));
    }
    // Checked before anything is pumped: the window goes during the model's destruction, not
    // through a later message.
    EXPECT_EQ(run.window, nullptr);
    EXPECT_EQ(run.log.deleted, 1);
    EXPECT_TRUE(run.handled.empty());
    // Lets messages that were posted before the destruction arrive, now that the context is gone.
    testsupport::pumpFor(20);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST(ModalExecutionContextFactory, MakesContextsOnItsModelWithOneBarPerCategory)
{
    model::ParameterSetModel model;
    remote::ModalExecutionContextFactory factory(model);
    auto context = factory.create(remote::progress::overallAndDetail());
    EXPECT_EQ(context->getModel(), &model);
    EXPECT_EQ(context->getProgressCategories(), juce::StringArray({"overall", "detail"}));
    // A reference into the context's component, valid as long as context is held.
    const auto& bars = context->getProgressComponent().getBars();
    ASSERT_EQ(bars.size(), 2u);
    // The launcher finds its bar by name before the launch.
    EXPECT_EQ(dynamic_cast<juce::Component*>(&context->getProgressComponent().getProgressBar("detail")),
              static_cast<juce::Component*>(bars[1]));
    // The temporary context lives until the end of the full expression, so its bars can be counted
    // without storing it.
    EXPECT_EQ(factory.create(remote::progress::none())->getProgressComponent().getBars().size(), 0u);
}
} // namespace
