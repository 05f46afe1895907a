// The progress bar, the progress component as a provider, the progress window and the bar
// of the background loader.
#include "DialogTestSupport.h"

#include "common/AsyncURILoader.h"
#include "gui/AsyncLoaderProgressComponent.h"
#include "gui/BoxScript.h"
#include "gui/ProgressBarComponent.h"
#include "gui/ProgressComponent.h"
#include "gui/ProgressWindow.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProgressBarComponent, MovesInWholePercents)
{
    gui::ProgressBarComponent bar;
    EXPECT_EQ(bar.getValue(), 0.0);
    // Both ends count: 0 to 2 makes three steps. One step is 33.3 percent and shows as 0.33; two
    // are 66.7 and show as 0.66, because the fraction is cut off and not rounded.
    bar.start(0, 2, "Moving presets...");
    EXPECT_EQ(bar.getValue(), 0.0);
    EXPECT_EQ(bar.getLabel().getText(), "Moving presets...");
    const double expected[] = {0.33, 0.66, 1.0};
    for (double value : expected)
    {
        bar.increment();
        EXPECT_DOUBLE_EQ(bar.getValue(), value);
    }
    EXPECT_EQ(bar.getBar().getShownText(), "100%");
    // The message can change without a new start, even when the bar is already full.
    bar.setMessage("Refreshing presets...");
    EXPECT_EQ(bar.getLabel().getText(), "Refreshing presets...");
}

TEST(ProgressBarComponent, ShownFlagShowsAndHides)
{
    gui::ProgressBarComponent bar;
    bar.setVisible(true);
    {
        // The bar was made visible just before, so this proves that the flag hides it at once and
        // that the ScopedShow below is what brings it back.
        bar.setShown(false);
        EXPECT_FALSE(bar.isVisible());
        // Shows the bar when constructed and hides it when destroyed. The inner block exists to
        // end that lifetime before the last check.
        common::ProgressBar::ScopedShow show(bar, 4, "Working");
        EXPECT_TRUE(bar.isVisible());
    }
    EXPECT_FALSE(bar.isVisible());
}

TEST(ProgressBarComponent, AnUpdateOnAShownWindowDrawsAtOnce)
{
    gui::ProgressComponent progress;
    auto* bar = progress.createProgressBar("overall");
    // Gives the component a native window, without which nothing could be drawn at once. It is
    // taken off the desktop again at the end of the test.
    progress.addToDesktop(0);
    progress.setVisible(true);
    // createProgressBar returns only the general bar interface; the repaint count belongs to the
    // component, which is reached through getBars.
    auto* component = progress.getBars()[0];
    bar->start(0, 9, "Working");
    // The first update of a window that has not drawn yet is drawn at once, not on the next
    // message-loop turn: the message thread may be held by the command runner.
    EXPECT_EQ(component->getForcedRepaintCount(), 1);
    progress.removeFromDesktop();
}

TEST(ProgressComponent, StacksItsBarsInCreationOrderAndFindsThemByCategory)
{
    gui::ProgressComponent progress;
    EXPECT_EQ(progress.getBounds(), juce::Rectangle<int>(0, 0, 300, 100));
    auto* overall = progress.createProgressBar("overall");
    auto* detail = progress.createProgressBar("detail");
    ASSERT_EQ(progress.getBars().size(), 2u);
    EXPECT_EQ(&progress.getProgressBar("overall"), overall);
    EXPECT_EQ(&progress.getProgressBar("detail"), detail);
    // The cast to the base class makes both sides the same pointer type, so the comparison is
    // about the object.
    EXPECT_EQ(static_cast<common::ProgressBar*>(progress.getBars()[1]), detail);
    EXPECT_LT(progress.getBars()[0]->getY(), progress.getBars()[1]->getY());
    // Two bars of 50 fill the component's height of 100.
    EXPECT_EQ(progress.getBars()[0]->getHeight(), 50);
    EXPECT_EQ(progress.getBars()[0]->getWidth(), 300);
    // A name asked for twice keeps its one bar.
    EXPECT_EQ(progress.createProgressBar("detail"), detail);
    EXPECT_EQ(progress.getBars().size(), 2u);
    // A category nobody shows gets a bar that draws nothing.
    auto& other = progress.getProgressBar("download");
    // A failed cast proves that the returned bar is not one of the drawn components. It still
    // takes start and increment, so callers need no check for categories that are not shown.
    EXPECT_EQ(dynamic_cast<gui::ProgressBarComponent*>(&other), nullptr);
    other.start(3);
    other.increment();
}

TEST(ProgressComponent, TheProviderDeletesEachBarOnce)
{
    // Under AddressSanitizer a second delete of a bar, or a bar left in the component's
    // children after its delete, fails this test.
    common::ProgressBar::WeakReference overall, detail;
    {
        juce::Component window;
        auto progress = std::make_unique<gui::ProgressComponent>();
        window.addAndMakeVisible(*progress);
        overall = progress->createProgressBar("overall")->getWeakReference();
        detail = progress->createProgressBar("detail")->getWeakReference();
        // The reference must be alive here, or finding it null after the delete would prove
        // nothing.
        ASSERT_NE(overall.get(), nullptr);
        // Destroyed while its parent is still alive, so the parent must have lost the child rather
        // than keep a dangling pointer.
        progress.reset();
        EXPECT_EQ(window.getNumChildComponents(), 0);
    }
    EXPECT_EQ(overall.get(), nullptr);
    EXPECT_EQ(detail.get(), nullptr);
}

TEST(ProgressWindow, GeometryAroundItsContent)
{
    guitest::DialogResources resources;
    juce::Component content;
    // The width of 123 is meant to be overridden: the window stretches the content to its own
    // width less 25 pixels on each side. The height of 400 is kept and decides how tall the window
    // becomes.
    content.setSize(123, 400);
    gui::ProgressWindow window(guitest::dialogFolder, "Moving presets", &content, nullptr);
    EXPECT_EQ(window.getWidth(), guitest::progressTopWidth);
    EXPECT_EQ(content.getBounds(),
              juce::Rectangle<int>(25, guitest::progressTopHeight + 40, guitest::progressTopWidth - 50, 400));
    EXPECT_EQ(window.getBottomImage().getY(), guitest::progressTopHeight + 40 + 400);
    EXPECT_EQ(window.getHeight(), guitest::progressTopHeight + 40 + 400 + guitest::progressBottomHeight);
    EXPECT_EQ(window.getTitleLabel().getBounds(),
              juce::Rectangle<int>(0, guitest::progressTopHeight, guitest::progressTopWidth, 40));
}

TEST(ProgressWindow, EscapeDoesNotCloseItAndTheContentOutlivesIt)
{
    guitest::DialogResources resources;
    gui::ProgressComponent progress;
    progress.createProgressBar("overall");
    gui::BoxScript script;
    bool openAfterEscape = false;
    // The script answers announcements in order: the first gets Escape, the second runs this
    // function. It can therefore look at the window after Escape had its chance to close it.
    script.escape().then(
        [&](gui::ModalBox& box)
        {
            // With false, the window counts as modal even if another modal component lies on top
            // of it.
            openAfterEscape = box.getBoxComponent().isCurrentlyModal(false);
            // 7 differs from the initial -1 and from 0, so the result shows that this call closed
            // the window and Escape did not.
            box.getBoxComponent().exitModalState(7);
        });
    int result = -1;
    auto* window = new gui::ProgressWindow(guitest::dialogFolder, "Moving presets", &progress, nullptr);
    // The last argument has the window deleted once it is dismissed, which is why it is created
    // with plain new and never deleted here.
    window->enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }), true);
    // Looked at again after the Escape.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<gui::ProgressWindow>(window)]
        {
            // The window may already be gone when this runs; the safe pointer is null then.
            // Otherwise the second announcement triggers the script's second answer.
            if (safe != nullptr)
                gui::boxseam::announce(*safe);
        });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return result != -1; }));
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Moving presets");
    // The result can arrive before the window is deleted, so the test waits until the content has
    // lost its parent. Only then does the bar count show that the content survived.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return progress.getParentComponent() == nullptr; }));
    EXPECT_EQ(progress.getBars().size(), 1u);
}

// A loader whose events the test raises.
class ScriptedLoader : public common::AsyncURILoader
{
public:
    void load(const common::URIInfo&, common::Observer<common::URILoadedEvent>*) override {}
    common::Subject<common::AsyncURILoaderEvent>& getSubject() override { return subject; }
    int getPendingCount() const override { return pending; }

    void queued(int count)
    {
        // Set before notifying, so an observer that asks getPendingCount during the event gets the
        // number the event carries.
        pending = count;
        subject.notify({common::AsyncURILoaderEvent::queued, count});
    }
    // Counts down first: the event carries what is still pending, and 0 marks the end of the
    // batch.
    void delivered() { subject.notify({common::AsyncURILoaderEvent::delivered, --pending}); }

    int pending = 0;
    common::Subject<common::AsyncURILoaderEvent> subject;
};

// The share shown is what has arrived out of the batch's total. With 4 queued, one delivery makes
// 25% and three make 75%; the fourth leaves nothing pending, which hides the bar and resets both
// counters.
TEST(AsyncLoaderProgressComponent, CountsEachBatchAndHidesWhenItHasArrived)
{
    ScriptedLoader loader;
    gui::AsyncLoaderProgressComponent component(loader, "Downloading");
    component.setSize(200, 20);
    EXPECT_EQ(component.getBar().getBounds(), component.getLocalBounds());
    EXPECT_FALSE(component.getBar().isVisible());

    loader.queued(4);
    EXPECT_TRUE(component.getBar().isVisible());
    EXPECT_EQ(component.getBar().getShownText(), "Downloading 0%");
    loader.delivered();
    EXPECT_EQ(component.getBar().getShownText(), "Downloading 25%");
    loader.delivered();
    loader.delivered();
    EXPECT_EQ(component.getBar().getShownText(), "Downloading 75%");
    loader.delivered();
    EXPECT_FALSE(component.getBar().isVisible());
    EXPECT_EQ(component.getTotal(), 0);
    EXPECT_EQ(component.getLoaded(), 0);

    // A new batch while one runs starts again from 0 of its pending total.
    loader.queued(3);
    loader.delivered();
    // Two of the three were still pending. The total becomes 5, not 3 + 5, and the delivery
    // already counted is dropped, so the next one shows 1/5 or 20%.
    loader.queued(5);
    EXPECT_EQ(component.getTotal(), 5);
    EXPECT_EQ(component.getLoaded(), 0);
    loader.delivered();
    EXPECT_EQ(component.getBar().getShownText(), "Downloading 20%");
}

TEST(AsyncLoaderProgressComponent, StartsFromTheLoadersQueueAndLeavesItWhenDestroyed)
{
    ScriptedLoader loader;
    // Set directly, without an event, so the component can learn of the 2 only by asking the
    // loader when it is built.
    loader.pending = 2;
    {
        gui::AsyncLoaderProgressComponent component(loader, "Downloading");
        EXPECT_TRUE(component.getBar().isVisible());
        EXPECT_EQ(component.getTotal(), 2);
        EXPECT_TRUE(loader.subject.hasObservers());
    }
    // An observer left behind would be called after its destruction at the loader's next event.
    EXPECT_FALSE(loader.subject.hasObservers());
}
} // namespace
