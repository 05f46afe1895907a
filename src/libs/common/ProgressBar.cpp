/*
 * Keeps an operation's step counts and message and brings the reactions to the thread that created
 * the bar. The counters are atomics written at once by the calling thread, so getters may show a
 * new value before its reaction has run. Queued reactions carry a weak reference, which is how
 * late ones are dropped.
 */
#include "common/ProgressBar.h"

#include "common/ProgressBarRefreshingService.h"
#include "common/ServiceRegistry.h"

#include <juce_events/juce_events.h>

namespace common
{
ProgressBar::ProgressBar()
    : ownerThread(juce::Thread::getCurrentThreadId()),
      refreshingService(ServiceRegistry::getInstance().getService<ProgressBarRefreshingService>(
          "common::ProgressBarRefreshingService")),
      anchor(std::make_shared<WeakReference::Anchor>(this))
{
}

ProgressBar::~ProgressBar()
{
    // The references share the anchor and keep it alive after the bar, so a queued update finds
    // null here instead of a dangling pointer.
    anchor->bar = nullptr;
}

void ProgressBar::start(int firstStep, int lastStep, const juce::String& text)
{
    first = firstStep;
    last = lastStep;
    started_ = 1;
    // Both ends count, so 0 to 10 is 11 steps. The 64-bit difference cannot overflow, and a
    // reversed range gives 0.
    stepCount = static_cast<int>(juce::jlimit<juce::int64>(0, std::numeric_limits<int>::max(),
                                                           static_cast<juce::int64>(lastStep) - firstStep + 1));
    currentStep = 0;
    active = true;
    {
        std::lock_guard<std::mutex> lock(messageLock);
        message = text;
    }
    runOnOwnerThread([this] { started(); });
}

void ProgressBar::increment()
{
    ++currentStep;
    runOnOwnerThread([this] { progressed(); });
}

void ProgressBar::setMessage(const juce::String& text)
{
    runOnOwnerThread([this, text] { messageChanged(1, text); });
}

void ProgressBar::setShown(bool shouldBeShown)
{
    shown = shouldBeShown;
    shownChanged();
}

juce::String ProgressBar::getMessage() const
{
    std::lock_guard<std::mutex> lock(messageLock);
    return message;
}

int ProgressBar::getPercent() const
{
    // A bar that was never started (or started with an empty range) has done nothing yet.
    const auto count = stepCount.load();
    if (count <= 0)
        return 0;
    // Widened before multiplying; 3 of 11 steps give 300 / 11 = 27. Increments past the last step
    // stay at 100.
    const auto percent = static_cast<juce::int64>(currentStep.load()) * 100 / count;
    return static_cast<int>(juce::jlimit<juce::int64>(0, 100, percent));
}

bool ProgressBar::isOwnerThreadCurrent() const
{
    return juce::Thread::getCurrentThreadId() == ownerThread;
}

void ProgressBar::runOnOwnerThread(Update update)
{
    if (isOwnerThreadCurrent())
    {
        update();
        return;
    }

    auto reference = getWeakReference();
    // The service is given a copy, because the update is still needed below when post refuses it.
    if (refreshingService != nullptr && refreshingService->post(reference, update))
        return;

    juce::MessageManager::callAsync(
        [reference, update = std::move(update)]
        {
            if (reference.get() != nullptr)
                update();
        });
}

ProgressBar::ScopedShow::ScopedShow(ProgressBar& b, int count, const juce::String& text) : bar(b), wasShown(b.isShown())
{
    bar.start(0, count, text);
    bar.shown = true;
    bar.shownChanged();
}

ProgressBar::ScopedShow::~ScopedShow()
{
    bar.shown = wasShown;
    bar.shownChanged();
}
} // namespace common
