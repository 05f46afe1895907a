/*
 * Moves and fades components along a speed curve, driven by a 20 ms timer on the animation clock.
 * animateComponent() records one task per component, and each tick advances every task by the time
 * really elapsed, dropping those that finish. Setting bounds or alpha can run foreign code that
 * changes the task list or deletes the component, so tasks are copied before such calls and looked
 * up again after them. The timer runs only while tasks remain.
 */
#include "utility/ClockedComponentAnimator.h"

#include <algorithm>

namespace utility
{
ClockedComponentAnimator::~ClockedComponentAnimator()
{
    stopTimer();
}

// The pointer leads into the vector, so it is valid only until a task is added or erased.
ClockedComponentAnimator::Task* ClockedComponentAnimator::find(juce::Component* component)
{
    for (auto& t : tasks)
        if (t.component.getComponent() == component)
            return &t;
    return nullptr;
}

void ClockedComponentAnimator::animateComponent(juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                                float finalAlpha, int milliseconds, double startSpeed, double endSpeed)
{
    if (component == nullptr)
        return;
    auto* task = find(component);
    if (task == nullptr)
    {
        tasks.push_back({});
        task = &tasks.back();
        task->component = component;
    }
    task->destination = finalBounds;
    task->destinationAlpha = finalAlpha;
    task->elapsedMs = 0;
    task->totalMs = std::max(1, milliseconds);
    task->lastProgress = 0;
    task->moving = finalBounds != component->getBounds();
    task->fading = finalAlpha != component->getAlpha();
    task->left = component->getX();
    task->top = component->getY();
    task->right = component->getRight();
    task->bottom = component->getBottom();
    task->alpha = component->getAlpha();
    // Scales the curve so that the whole distance comes to 1: the average over both halves is
    // (start + 2 * mid + end) / 4. With both speeds 0 the scale is 2, so the move starts at 0,
    // peaks at 2 and ends at 0.
    const double scale = 4.0 / (startSpeed + endSpeed + 2.0);
    task->startSpeed = std::max(0.0, startSpeed * scale);
    task->midSpeed = scale;
    task->endSpeed = std::max(0.0, endSpeed * scale);

    // A running timer keeps its lastTime; resetting it would lose the time other moves have spent
    // since the last tick.
    if (!isTimerRunning())
    {
        lastTime = getAnimationMillisecondCounter();
        startTimer(20);
    }
}

void ClockedComponentAnimator::cancelAnimation(juce::Component* component, bool moveToFinal)
{
    for (auto it = tasks.begin(); it != tasks.end(); ++it)
        if (it->component.getComponent() == component)
        {
            // Taken out of the list before finish(), whose setBounds() may call back into this
            // animator and change the list.
            auto task = *it;
            tasks.erase(it);
            if (moveToFinal)
                task.finish();
            break;
        }
    if (tasks.empty())
        stopTimer();
}

void ClockedComponentAnimator::cancelAllAnimations(bool moveToFinal)
{
    // The list is emptied and the timer stopped first, so moves that listeners start during
    // finish() are kept and keep ticking.
    auto all = std::move(tasks);
    tasks.clear();
    stopTimer();
    if (moveToFinal)
        for (auto& t : all)
            t.finish();
}

bool ClockedComponentAnimator::isAnimating(juce::Component* component) const
{
    return std::any_of(tasks.begin(), tasks.end(),
                       [component](const Task& t) { return t.component.getComponent() == component; });
}

juce::Rectangle<int> ClockedComponentAnimator::getComponentDestination(juce::Component* component) const
{
    for (auto& t : tasks)
        if (t.component.getComponent() == component)
            return t.destination;
    return component != nullptr ? component->getBounds() : juce::Rectangle<int>();
}

void ClockedComponentAnimator::timerCallback()
{
    const auto now = getAnimationMillisecondCounter();
    // Unsigned subtraction stays right when the millisecond counter wraps around.
    const int elapsed = (int) (now - lastTime);
    lastTime = now;
    // A step may move a component whose listeners start or cancel other moves: work on the
    // tasks by component, looking each up again after every step.
    std::vector<juce::Component::SafePointer<juce::Component>> pending;
    for (auto& t : tasks)
        pending.push_back(t.component);
    for (auto& c : pending)
    {
        auto it =
            std::find_if(tasks.begin(), tasks.end(), [&c](const Task& t) { return t.component == c && c != nullptr; });
        if (it == tasks.end())
            continue;
        // Stepping a copy keeps the data valid if a listener's new move makes the vector
        // reallocate.
        auto copy = *it;
        const bool busy = copy.step(elapsed);
        it = std::find_if(tasks.begin(), tasks.end(), [&c](const Task& t) { return t.component == c; });
        // The move was cancelled during its own step, so the result is not written back.
        if (it == tasks.end())
            continue;
        if (busy)
            *it = copy;
        else
            tasks.erase(it);
    }
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const Task& t) { return t.component == nullptr; }),
                tasks.end());
    if (tasks.empty())
        stopTimer();
}

bool ClockedComponentAnimator::Task::step(int elapsedMilliseconds)
{
    auto* c = component.getComponent();
    if (c == nullptr)
        return false;
    elapsedMs += elapsedMilliseconds;
    const double p = (double) elapsedMs / (double) totalMs;
    if (p >= 0 && p < 1.0)
    {
        const double s = startSpeed, m = midSpeed, e = endSpeed;
        // Distance covered at p, with speed rising or falling linearly in each half. For speeds 0,
        // 2, 0 it is 0.125 at p = 0.25, 0.5 at 0.5 and 0.875 at 0.75.
        const double distance =
            p < 0.5 ? p * (s + p * (m - s)) : 0.5 * (s + 0.5 * (m - s)) + (p - 0.5) * (m + (p - 0.5) * (e - m));
        // The share of the remaining way to cover now. Going from 0.5 to 0.875 gives 0.375 / 0.5 =
        // 0.75, which takes an edge from 50 to 87.5 on its way to 100.
        const double delta = (distance - lastProgress) / (1.0 - lastProgress);
        lastProgress = distance;
        if (delta < 1.0)
        {
            bool busy = false;
            if (moving)
            {
                // The edges are kept as doubles, so rounding to pixels does not add up over the
                // steps.
                left += (destination.getX() - left) * delta;
                top += (destination.getY() - top) * delta;
                right += (destination.getRight() - right) * delta;
                bottom += (destination.getBottom() - bottom) * delta;
                const juce::Rectangle<int> bounds(juce::roundToInt(left), juce::roundToInt(top),
                                                  juce::roundToInt(right - left), juce::roundToInt(bottom - top));
                // A move without a fade ends as soon as its rounded bounds reach the destination,
                // even before its time is up.
                if (bounds != destination)
                {
                    c->setBounds(bounds);
                    busy = true;
                }
            }
            // setBounds() may have deleted the component; the safe pointer then reads null.
            if (component == nullptr)
                return false;
            if (fading)
            {
                alpha += (destinationAlpha - alpha) * delta;
                component->setAlpha((float) alpha);
                busy = true;
            }
            if (busy)
                return true;
        }
    }
    finish();
    return false;
}

void ClockedComponentAnimator::Task::finish()
{
    if (auto* c = component.getComponent())
    {
        c->setAlpha(destinationAlpha);
        if (component != nullptr)
            component->setBounds(destination);
    }
}
} // namespace utility
