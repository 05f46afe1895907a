#pragma once

#include "model/CommandInputEvent.h"
#include "model/CommandPendingEvent.h"

#include "common/ProgressBarRefreshingService.h"
#include "common/Subject.h"
#include "common/Timer.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <list>
#include <memory>

namespace model
{
class Model;

// Runs a model's queue on the message thread: a 2 ms timer runs slices of command steps,
// each slice stopping after 50 ms, so long operations never freeze the user interface. A slice
// also ends at once after a step of a command that waits for the message loop (a unit's
// answer), so that the answer is delivered instead of waiting behind steps that change nothing;
// when that answer arrives (Model::answerArrived) a slice is posted at once, so the command goes
// on without waiting for the timer's next tick. The timer starts no slice before the loop has
// run after such an end.
// The timer ticks only while commands are queued, the runner is enabled and no command
// waits for the user. Progress that other threads post during a slice is applied between
// the steps (common::ProgressBarRefreshingService).
//
// A command queued while the runner is idle does not wait for the timer's next tick: a slice
// is posted to the message loop at once (a knob's change reaches the unit without the tick's
// delay). Slices never nest: a slice started while one runs (from a modal loop inside a step)
// returns at once.
class ModelCommandRunner : public common::Observer<CommandPendingEvent>, public common::Observer<CommandInputEvent>
{
public:
    // Monotonic time in units of 100 ns.
    using Clock = std::function<juce::int64()>;

    static constexpr int timerPeriodMs = 2;
    static constexpr juce::int64 sliceLength = 500000; // 50 ms

    explicit ModelCommandRunner(Model& model);
    ~ModelCommandRunner() override;

    // Enabling allows the timer to start; it starts nothing by itself.
    void enable() { enabled = true; }
    void disable() { enabled = false; }
    bool isEnabled() const { return enabled; }
    bool isWaitingForInput() const { return waitingForInput; }
    bool isTimerRunning() const { return timer.isTimerRunning(); }
    bool isInSlice() const { return inSlice; }

    // Called in order after every step.
    void addStepListener(std::function<void()> listener);

    void pause();
    void resume();

    // One slice: steps of the front commands until the queue is empty or 50 ms have passed.
    void runSlice();

    // Replaces the clock that measures slices (tests drive it by hand).
    void setClock(Clock newClock);
    static juce::int64 systemClock();

    void observe(const CommandPendingEvent& event) override;
    void observe(const CommandInputEvent& event) override;

private:
    void ensureTimerRunning();

    // Runs one slice as soon as the message loop gets to it.
    class ImmediateSlice : public juce::AsyncUpdater
    {
    public:
        explicit ImmediateSlice(ModelCommandRunner& r) : runner(r) {}
        void handleAsyncUpdate() override { runner.runSlice(); }

    private:
        ModelCommandRunner& runner;
    };

    Model& model;
    bool enabled = false;
    bool waitingForInput = false;
    common::Timer timer;
    common::ProgressBarRefreshingService* refreshingService;
    std::list<std::function<void()>> stepListeners;
    Clock clock;
    bool inSlice = false;
    // Set while a slice that ended for the message loop waits for the loop to run (shared with
    // the message that clears it, which may outlive the runner).
    std::shared_ptr<bool> awaitingLoop = std::make_shared<bool>(false);
    ImmediateSlice immediateSlice{*this};
};
} // namespace model
