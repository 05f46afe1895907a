/*
 * Starts component moves from a list in 40 ms ticks and leaves the motion itself to a
 * juce::ComponentAnimator. start() first ends the previous run through stop(), which still reads
 * the previous list, so that list must be alive then too.
 */
#include "utility/ComponentAnimatorExtended.h"

namespace utility
{
ComponentAnimatorExtended::~ComponentAnimatorExtended()
{
    stopTimer();
}

void ComponentAnimatorExtended::start(std::vector<Step>& newSteps)
{
    stop();
    clock = 0;
    steps = &newSteps;
    // Numbers each run, so that code after a callback can tell whether the callback started
    // another.
    const auto run = ++runs;
    // A list whose steps all start at once is finished by this first tick: the timer is then
    // not started, so the completion callback runs once.
    if (!tick() && run == runs)
        startTimer(interval);
}

void ComponentAnimatorExtended::stop()
{
    if (isTimerRunning())
        stopTimer();
    if (steps != nullptr)
        for (auto& s : *steps)
            if (s.component != nullptr)
                s.component->setAlpha(s.finalAlpha);
    animator.cancelAllAnimations(true);
}

void ComponentAnimatorExtended::timerCallback()
{
    tick();
}

bool ComponentAnimatorExtended::tick()
{
    bool waiting = false;
    if (steps != nullptr)
        for (auto& s : *steps)
        {
            // Each tick takes the start times of its own window: at clock 80, those from 80 to
            // 119.
            if (s.startTimeMs >= clock && s.startTimeMs < clock + interval)
            {
                if (s.component != nullptr && s.targetBounds != nullptr)
                    animator.animateComponent(s.component, *s.targetBounds, s.finalAlpha, s.durationMs, s.useProxy,
                                              s.startSpeed, s.endSpeed);
            }
            else if (s.startTimeMs >= clock + interval)
            {
                waiting = true;
            }
        }

    if (waiting)
    {
        clock += interval;
        return false;
    }
    stopTimer();
    const auto run = runs;
    if (onFinished)
        onFinished();
    // If onFinished started a new run, the clock already belongs to that run and is left alone.
    if (run == runs)
        clock += interval;
    return true;
}
} // namespace utility
