/*
 * Tests the progress bar, the provider that hands out bars by category, and the service that
 * collects bar updates to run them later. A recording subclass turns each protected reaction into
 * a line of text, so the tests can compare whole sequences of calls. The service tests follow an
 * update from post into the pending queue and on to refresh or setCollecting, which run it if its
 * bar still exists. The last test links the two sides: a bar looks up the service in the registry.
 */
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultProgressBarRefreshingService.h"
#include "common/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records its reactions and whether each ran on the owner thread.
class RecordingBar : public common::ProgressBar
{
public:
    explicit RecordingBar(std::vector<juce::String>* sharedLog = nullptr) : log(sharedLog) {}

    std::vector<juce::String> calls;
    // Each reaction is and-ed into this flag, so a single one on another thread leaves it false
    // for good.
    bool allOnOwnerThread = true;

protected:
    void messageChanged(int kind, const juce::String& text) override
    {
        record("message " + juce::String(kind) + " " + text);
    }
    // The percent is read inside the reaction, so the step must already be counted by then: the
    // first of ten increments logs 10, not 0.
    void progressed() override { record("progressed " + juce::String(getPercent())); }
    void started() override { record("started"); }
    void shownChanged() override { record(isShown() ? "shown" : "hidden"); }

private:
    void record(const juce::String& call)
    {
        allOnOwnerThread = allOnOwnerThread && isOwnerThreadCurrent();
        calls.push_back(call);
        if (log != nullptr)
            log->push_back(call);
    }

    // Not owned and may be null; a vector passed in must outlive the bar.
    std::vector<juce::String>* log;
};

// One row holds the range given to start, the number of increments, and the step count and percent
// expected afterwards.
struct PercentCase
{
    int first, last, increments, stepCount, percent;
};
} // namespace

TEST(ProgressBar, FieldsAfterConstruction)
{
    RecordingBar bar;
    EXPECT_TRUE(bar.isShown());
    EXPECT_FALSE(bar.isActive());
    EXPECT_FALSE(bar.isStarted());
    EXPECT_EQ(bar.getStepCount(), 0);
    EXPECT_EQ(bar.getCurrentStep(), 0);
    EXPECT_TRUE(bar.getMessage().isEmpty());
    EXPECT_TRUE(bar.isOwnerThreadCurrent());
    EXPECT_TRUE(bar.calls.empty());
}

TEST(ProgressBar, PercentFollowsTheSteps)
{
    // Both ends of a range count as steps, so 0..9 has 10 of them and 5 increments give 50. For
    // 4..1 the plain sum 1 - 4 + 1 would be -2, but the bar must report 0 steps.
    const PercentCase cases[] = {
        {0, 9, 5, 10, 50}, {5, 5, 1, 1, 100}, {0, 9, 0, 10, 0},
        {0, 2, 1, 3, 33},  {0, 0, 3, 1, 100}, // more increments than steps stay at 100
        {4, 1, 2, 0, 0},                      // a reversed range has no steps: 0 instead of a division by zero
        {3, 2, 1, 0, 0},                      // an empty range, likewise
    };
    for (const auto& c : cases)
    {
        RecordingBar bar;
        bar.start(c.first, c.last);
        for (int i = 0; i < c.increments; ++i)
            bar.increment();
        EXPECT_EQ(bar.getStepCount(), c.stepCount) << c.first << ".." << c.last;
        EXPECT_EQ(bar.getPercent(), c.percent) << c.first << ".." << c.last << " +" << c.increments;
    }
}

TEST(ProgressBar, PercentIsZeroBeforeStart)
{
    RecordingBar bar;
    // Without a start the step count is 0, so this increment must not lead to a division by it.
    bar.increment();
    EXPECT_EQ(bar.getPercent(), 0);
}

TEST(ProgressBar, StartStoresRangeAndMessageAndReacts)
{
    RecordingBar bar;
    bar.start(2, 11, "Sending");
    EXPECT_EQ(bar.getFirst(), 2);
    EXPECT_EQ(bar.getLast(), 11);
    EXPECT_EQ(bar.getStepCount(), 10);
    EXPECT_TRUE(bar.isActive());
    EXPECT_TRUE(bar.isStarted());
    EXPECT_EQ(bar.getMessage(), "Sending");
    bar.increment();
    // The text passed to start is stored without a call to messageChanged, so no message entry
    // appears here.
    EXPECT_EQ(bar.calls, (std::vector<juce::String>{"started", "progressed 10"}));
    EXPECT_TRUE(bar.allOnOwnerThread);

    // A single number is the last step, and the first is then 0. Starting again also resets the
    // current step and drops the earlier message.
    bar.start(4);
    EXPECT_EQ(bar.getFirst(), 0);
    EXPECT_EQ(bar.getLast(), 4);
    EXPECT_EQ(bar.getCurrentStep(), 0);
    EXPECT_TRUE(bar.getMessage().isEmpty());
}

TEST(ProgressBar, SetMessageReactsWithoutStoringTheMessage)
{
    RecordingBar bar;
    bar.start(0, 1, "first");
    bar.setMessage("second");
    EXPECT_EQ(bar.getMessage(), "first");
    // The reaction receives the new text, with kind 1 when the caller names none, while getMessage
    // still returns the text given to start.
    EXPECT_EQ(bar.calls.back(), "message 1 second");
}

TEST(ProgressBar, SetShownStoresAndReacts)
{
    RecordingBar bar;
    bar.setShown(false);
    EXPECT_FALSE(bar.isShown());
    EXPECT_EQ(bar.calls, (std::vector<juce::String>{"hidden"}));
}

TEST(ProgressBar, ScopedShowStartsShowsAndRestores)
{
    RecordingBar bar;
    bar.setShown(false);
    // Hiding the bar was logged as well; clearing the log leaves only what ScopedShow causes.
    bar.calls.clear();
    {
        // The 7 is the last step, so 0..7 makes 8 steps. The inner block ends the object's life
        // before the checks below, because its destructor is what hides the bar again.
        common::ProgressBar::ScopedShow show(bar, 7, "Backup");
        EXPECT_TRUE(bar.isShown());
        EXPECT_EQ(bar.getStepCount(), 8);
        EXPECT_EQ(bar.getMessage(), "Backup");
    }
    EXPECT_FALSE(bar.isShown());
    EXPECT_EQ(bar.calls, (std::vector<juce::String>{"started", "shown", "hidden"}));
}

TEST(DefaultProgressBarProvider, UnregisteredCategoryGivesTheSameDoNothingBar)
{
    common::DefaultProgressBarProvider provider;
    auto& a = provider.getProgressBar("overall");
    auto& b = provider.getProgressBar("overall");
    auto& c = provider.getProgressBar("detail");
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_NE(dynamic_cast<common::DefaultProgressBarProvider::NullProgressBar*>(&a), nullptr);
    // A bar without reactions still counts: 1 of the 4 steps in 0..3 is 25 percent.
    a.start(0, 3, "anything");
    a.increment();
    EXPECT_EQ(a.getPercent(), 25);
}

TEST(DefaultProgressBarProvider, FirstRegisteredBarStays)
{
    common::DefaultProgressBarProvider provider;
    auto first = std::make_unique<RecordingBar>();
    // Taken before the move, because the unique_ptr is null afterwards.
    auto* firstBar = first.get();
    EXPECT_TRUE(provider.registerProgressBar(std::move(first), "overall"));
    EXPECT_FALSE(provider.registerProgressBar(std::make_unique<RecordingBar>(), "overall"));
    EXPECT_EQ(&provider.getProgressBar("overall"), firstBar);
    EXPECT_TRUE(provider.hasRegisteredBar("overall"));
    EXPECT_FALSE(provider.hasRegisteredBar("Overall")); // names are case-sensitive
    EXPECT_NE(&provider.getProgressBar("Overall"), firstBar);
}

TEST(DefaultProgressBarRefreshingService, RefreshWithNothingCollectedIsFalse)
{
    common::DefaultProgressBarRefreshingService service;
    EXPECT_FALSE(service.refresh());
    service.setCollecting(true);
    EXPECT_FALSE(service.refresh());
    EXPECT_FALSE(service.checkPending());
}

TEST(DefaultProgressBarRefreshingService, DeclinesWhileNotCollecting)
{
    common::DefaultProgressBarRefreshingService service;
    RecordingBar bar;
    EXPECT_FALSE(service.isCollecting());
    // False tells the caller that the update was not queued, so no later refresh will run it.
    EXPECT_FALSE(service.post(bar.getWeakReference(), [] {}));
    EXPECT_EQ(service.getNumPending(), 0u);
}

TEST(DefaultProgressBarRefreshingService, RunsCollectedUpdatesInPostingOrder)
{
    common::DefaultProgressBarRefreshingService service;
    RecordingBar bar;
    std::vector<int> order;
    service.setCollecting(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(service.post(bar.getWeakReference(), [&order, i] { order.push_back(i); }));
    // Posting only queues. The refresh below runs the updates and empties the queue, which is why
    // the one after it returns false.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(service.refresh());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(service.refresh());
}

TEST(DefaultProgressBarRefreshingService, DropsUpdatesOfDestroyedBarsButCountsThem)
{
    common::DefaultProgressBarRefreshingService service;
    bool ran = false;
    service.setCollecting(true);
    {
        // The bar is destroyed before the refresh, so its weak reference no longer leads to an
        // object and the update is skipped.
        RecordingBar bar;
        service.post(bar.getWeakReference(), [&ran] { ran = true; });
    }
    // The result says that updates were pending, not that one of them ran.
    EXPECT_TRUE(service.refresh());
    EXPECT_FALSE(ran);
}

TEST(DefaultProgressBarRefreshingService, SwitchingRunsWhatIsPending)
{
    common::DefaultProgressBarRefreshingService service;
    RecordingBar bar;
    int runs = 0;
    service.setCollecting(true);
    service.post(bar.getWeakReference(), [&runs] { ++runs; });
    // Posted after the last refresh of a slice: applied when the slice ends.
    service.setCollecting(false);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(service.getNumPending(), 0u);
    EXPECT_FALSE(service.isCollecting());

    service.setCollecting(true);
    service.post(bar.getWeakReference(), [&runs] { ++runs; });
    // Collecting is already on here, yet the pending update runs, so the flush does not depend on
    // the state changing.
    service.setCollecting(true);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(service.isCollecting());
}

TEST(ProgressBar, FindsTheRegisteredRefreshingServiceAtConstruction)
{
    // Holds the registration made below, so that the pointer to a service on this test's stack
    // does not stay in the base scope.
    common::ScopedServiceScope scope;
    RecordingBar before;
    common::DefaultProgressBarRefreshingService service;
    common::ServiceRegistry::getInstance().registerService<common::ProgressBarRefreshingService>(
        "common::ProgressBarRefreshingService", &service, false);
    RecordingBar after;
    // Registering a service does not reach a bar that already exists, so the service has to be
    // registered before the bars that should use it.
    EXPECT_EQ(before.getRefreshingService(), nullptr);
    EXPECT_EQ(after.getRefreshingService(), &service);
}
