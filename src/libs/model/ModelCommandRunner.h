#pragma once

#include "model/CommandInputEvent.h"
#include "model/CommandPendingEvent.h"

#include "common/ProgressBarRefreshingService.h"
#include "common/Subject.h"
#include "common/Timer.h"

#include <functional>
#include <list>

namespace model
{
class Model;

// Runs a model's queue on the message thread: a 2 ms timer runs slices of command steps,
// each slice stopping after 50 ms, so long operations never freeze the user interface.
// The timer ticks only while commands are queued, the runner is enabled and no command
// waits for the user. Progress that other threads post during a slice is applied between
// the steps (common::ProgressBarRefreshingService).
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

    Model& model;
    bool enabled = false;
    bool waitingForInput = false;
    common::Timer timer;
    common::ProgressBarRefreshingService* refreshingService;
    std::list<std::function<void()>> stepListeners;
    Clock clock;
};
} // namespace model
