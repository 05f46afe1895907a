#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace common
{
class ProgressBarRefreshingService;

// Progress of one long operation: a range of steps, the current step and a message.
// Operations drive a bar from any thread (often a unit's communication thread); whatever the
// bar does in reaction (drawing) runs on the thread that created it, normally the message
// thread. Only one operation drives a bar at a time, and the bar must outlive the calls
// made on it; updates still queued when it is destroyed are dropped.
class ProgressBar
{
public:
    using Update = std::function<void()>;

    // A reference that tells whether its bar still exists. Copies may be made and dropped
    // on any thread; get() is meant for the owner thread, where the bar is destroyed.
    class WeakReference
    {
    public:
        WeakReference() = default;
        ProgressBar* get() const { return anchor != nullptr ? anchor->bar.load() : nullptr; }

    private:
        friend class ProgressBar;
        struct Anchor
        {
            explicit Anchor(ProgressBar* b) : bar(b) {}
            std::atomic<ProgressBar*> bar;
        };
        explicit WeakReference(std::shared_ptr<Anchor> a) : anchor(std::move(a)) {}
        std::shared_ptr<Anchor> anchor;
    };

    // Shows a bar for the lifetime of the object: starts it at (0, count, message), shows it,
    // and puts the earlier shown state back at the end. Used on the owner thread.
    class ScopedShow
    {
    public:
        ScopedShow(ProgressBar& bar, int count, const juce::String& message);
        ~ScopedShow();
        ScopedShow(const ScopedShow&) = delete;
        ScopedShow& operator=(const ScopedShow&) = delete;

    private:
        ProgressBar& bar;
        bool wasShown;
    };

    ProgressBar();
    virtual ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void start(int first, int last, const juce::String& message);
    void start(int first, int last) { start(first, last, {}); }
    void start(int count) { start(0, count, {}); }
    void increment();
    // Tells the reactions about a new message; the stored message is the one given to start.
    void setMessage(const juce::String& message);
    // Stores the flag and reacts at once, on the calling thread.
    void setShown(bool shouldBeShown);

    bool isShown() const { return shown.load(); }
    juce::String getMessage() const;
    int getFirst() const { return first.load(); }
    int getLast() const { return last.load(); }
    int getStepCount() const { return stepCount.load(); }
    int getCurrentStep() const { return currentStep.load(); }
    bool isActive() const { return active.load(); }
    bool isStarted() const { return started_.load() != 0; }
    // Percent of the steps done, 0 to 100; 0 before a start with at least one step.
    int getPercent() const;

    bool isOwnerThreadCurrent() const;
    // Runs the update now on the owner thread; from another thread it is queued with the
    // refreshing service when that takes it, else in the message queue.
    void runOnOwnerThread(Update update);

    WeakReference getWeakReference() const { return WeakReference(anchor); }
    ProgressBarRefreshingService* getRefreshingService() const { return refreshingService; }

protected:
    // The reactions, run on the owner thread (shownChanged on the thread that changed it).
    // None does anything here: a bar overrides those it shows.
    virtual void messageChanged(int kind, const juce::String& message) {}
    virtual void progressed() {}
    virtual void started() {}
    virtual void shownChanged() {}

private:
    std::atomic<int> first{0}, last{0}, started_{0}, stepCount{0}, currentStep{0};
    std::atomic<bool> active{false};
    std::atomic<bool> shown{true};
    mutable std::mutex messageLock;
    juce::String message;
    const juce::Thread::ThreadID ownerThread;
    ProgressBarRefreshingService* const refreshingService;
    const std::shared_ptr<WeakReference::Anchor> anchor;
};
} // namespace common
