#include "model/ModelCommandRunner.h"

#include "model/CommandQueueTransaction.h"
#include "model/Model.h"

#include "common/ServiceRegistry.h"

namespace model
{
namespace
{
// Collects progress posted from other threads for the duration of a slice; switched off
// again however the slice ends.
class ScopedCollecting
{
public:
    explicit ScopedCollecting(common::ProgressBarRefreshingService* s) : service(s)
    {
        if (service != nullptr)
            service->setCollecting(true);
    }
    ~ScopedCollecting()
    {
        if (service != nullptr)
            service->setCollecting(false);
    }
    ScopedCollecting(const ScopedCollecting&) = delete;
    ScopedCollecting& operator=(const ScopedCollecting&) = delete;

private:
    common::ProgressBarRefreshingService* service;
};
} // namespace

ModelCommandRunner::ModelCommandRunner(Model& m)
    : model(m), timer(
                    [this]
                    {
                        // The framework calls a timer again at once when its period passed during
                        // the callback: a slice ended for the message loop waits until it has run.
                        if (!*awaitingLoop)
                            runSlice();
                    }),
      refreshingService(common::ServiceRegistry::getInstance().getService<common::ProgressBarRefreshingService>(
          "common::ProgressBarRefreshingService")),
      clock(&ModelCommandRunner::systemClock)
{
    model.addObserver(static_cast<common::Observer<CommandPendingEvent>*>(this));
    model.getInputSubject().addObserver(static_cast<common::Observer<CommandInputEvent>*>(this));
}

ModelCommandRunner::~ModelCommandRunner()
{
    immediateSlice.cancelPendingUpdate();
    timer.stopTimer();
}

void ModelCommandRunner::addStepListener(std::function<void()> listener)
{
    stepListeners.push_back(std::move(listener));
}

void ModelCommandRunner::pause()
{
    immediateSlice.cancelPendingUpdate();
    timer.stopTimer();
}

void ModelCommandRunner::resume()
{
    if (enabled && !waitingForInput)
        ensureTimerRunning();
}

void ModelCommandRunner::setClock(Clock newClock)
{
    clock = newClock ? std::move(newClock) : Clock(&ModelCommandRunner::systemClock);
}

juce::int64 ModelCommandRunner::systemClock()
{
    const auto ticks = juce::Time::getHighResolutionTicks();
    const auto perSecond = juce::Time::getHighResolutionTicksPerSecond();
    return static_cast<juce::int64>(static_cast<double>(ticks) * 10000000.0 / static_cast<double>(perSecond));
}

void ModelCommandRunner::ensureTimerRunning()
{
    if (enabled && !waitingForInput && !timer.isTimerRunning())
        timer.startTimer(timerPeriodMs);
}

void ModelCommandRunner::runSlice()
{
    if (inSlice || !model.hasQueuedCommands() || model.isExecutionBlocked())
        return;
    const juce::ScopedValueSetter<bool> sliceEnd(inSlice, true);

    auto transaction = model.beginTransaction();
    const auto start = clock();
    {
        ScopedCollecting collecting(refreshingService);
        bool timerSeenTo = false;
        do
        {
            // A context that ended during the slice has taken its provider away (and will be
            // deleted): the next command reports to the provider in effect now.
            common::ProgressBarProvider* inEffect = model.getCurrentProgressProvider();
            if (inEffect == nullptr)
                inEffect = &model.getDefaultProgressProvider();
            if (&transaction->getProgressProvider() != inEffect)
                transaction = model.beginTransaction();
            auto* const stepped = model.getFrontCommand();
            const auto status = transaction->executeNext(false);
            for (auto& listener : stepListeners)
                if (listener)
                    listener();

            if (refreshingService != nullptr && refreshingService->refresh() && !timerSeenTo)
            {
                ensureTimerRunning();
                timerSeenTo = true;
            }

            // A command that waits for the message loop (a unit's answer) cannot move before the
            // loop has run: the slice ends, and the timer's next tick steps it again.
            const bool waitsForLoop = status == Command::Status::pending && model.getFrontCommand() == stepped &&
                                      stepped != nullptr && stepped->awaitsMessageLoop();
            if (waitsForLoop && !*awaitingLoop)
            {
                *awaitingLoop = true;
                juce::MessageManager::callAsync([flag = awaitingLoop] { *flag = false; });
            }
            if (waitsForLoop || clock() - start > sliceLength)
            {
                if (!timerSeenTo && model.hasQueuedCommands())
                    ensureTimerRunning();
                break;
            }
        } while (model.hasQueuedCommands());

        if (!model.hasQueuedCommands())
            timer.stopTimer();
    }
    transaction.reset();
}

void ModelCommandRunner::observe(const CommandPendingEvent& event)
{
    if (event.kind == CommandPendingEvent::answerArrived)
    {
        // The command at the front may move now. Posted rather than run here: the answer is
        // being announced, and a step could delete the observer announcing it. A running slice
        // goes on by itself; a paused, disabled or waiting runner is left alone.
        if (!inSlice && enabled && !waitingForInput && timer.isTimerRunning())
            immediateSlice.triggerAsyncUpdate();
        return;
    }
    // Idle: no slice runs and the timer is stopped, so the first step would wait for a tick.
    const bool idle = !inSlice && !timer.isTimerRunning();
    ensureTimerRunning();
    if (idle && timer.isTimerRunning())
        immediateSlice.triggerAsyncUpdate();
}

void ModelCommandRunner::observe(const CommandInputEvent& event)
{
    if (event.kind == CommandInputEvent::waiting)
    {
        waitingForInput = true;
        immediateSlice.cancelPendingUpdate();
        timer.stopTimer();
    }
    else if (event.kind == CommandInputEvent::ended)
    {
        waitingForInput = false;
        ensureTimerRunning();
    }
}
} // namespace model
