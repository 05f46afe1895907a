/*
 * Changes the minimum size of flex items over time. animateFlexItem fills a task and starts the
 * timer; each tick passes the elapsed milliseconds to every task's step, which moves the item
 * towards its target and lays out the box, and tasks that report their end are dropped. A change
 * message goes out when a task is added or dropped, and the timer stops once none is left.
 */
#include "utility/FlexItemAnimator.h"

#include <algorithm>

namespace utility
{
FlexItemAnimator::~FlexItemAnimator()
{
    stopTimer();
}

void FlexItemAnimator::animateFlexItem(FlexBoxAnimated& box, int itemIndex, float targetMinWidth, float targetMinHeight,
                                       int durationMs, double startSpeed, double endSpeed)
{
    if (itemIndex < 0 || itemIndex >= box.items.size())
        return;

    // Tasks are matched by index alone, without comparing the box, so one animator serves one box.
    // A running item's task is taken over instead of a second one pulling at the same item.
    AnimationTask* task = nullptr;
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        if (it->itemIndex == itemIndex)
        {
            task = &*it;
            break;
        }
    if (task == nullptr)
    {
        tasks.push_back({});
        task = &tasks.back();
        task->itemIndex = itemIndex;
        sendChangeMessage();
    }

    const auto& item = box.items.getReference(itemIndex);
    task->box = &box;
    task->elapsedMs = 0;
    task->targetMinWidth = targetMinWidth;
    task->targetMinHeight = targetMinHeight;
    // step divides by this, so it must not be 0.
    task->totalMs = std::max(1, durationMs);
    task->lastProgress = 0;
    task->changing = targetMinWidth != item.minWidth || targetMinHeight != item.minHeight;
    task->currentMinWidth = item.minWidth;
    task->currentMinHeight = item.minHeight;
    // Scales the speeds so that the whole distance, (start + 2 * mid + end) / 4, comes to 1.
    // Speeds 0 and 0 give a scale of 2.
    const double scale = 4.0 / (startSpeed + endSpeed + 2.0);
    task->startSpeed = std::max(0.0, startSpeed * scale);
    task->midSpeed = scale;
    task->endSpeed = std::max(0.0, endSpeed * scale);

    if (!isTimerRunning())
    {
        lastTime = getAnimationMillisecondCounter();
        startTimer(20);
    }
}

void FlexItemAnimator::timerCallback()
{
    const auto now = getAnimationMillisecondCounter();
    if (lastTime == 0)
        lastTime = now;
    const int elapsed = (int) (now - lastTime);

    // Backwards, so an erase leaves the indices still to come unchanged.
    for (int i = (int) tasks.size(); --i >= 0;)
        if (!tasks[(size_t) i].step(elapsed))
        {
            tasks.erase(tasks.begin() + i);
            sendChangeMessage();
        }

    lastTime = now;
    if (tasks.empty())
        stopTimer();
}

bool FlexItemAnimator::AnimationTask::step(int elapsedMilliseconds)
{
    elapsedMs += elapsedMilliseconds;
    const double p = (double) elapsedMs / (double) totalMs;
    auto* b = box.get();
    if (b == nullptr || itemIndex >= b->items.size() || p < 0 || p >= 1.0)
    {
        finish();
        return false;
    }

    const double s = startSpeed, m = midSpeed, e = endSpeed;
    const double distance =
        p < 0.5 ? p * (s + p * (m - s)) : 0.5 * (s + 0.5 * (m - s)) + (p - 0.5) * (m + (p - 0.5) * (e - m));
    // The share of the way still missing, as the current size already holds the earlier steps.
    // From 22 to 44 with speeds 0 and 0, p = 0.25 gives distance 0.125 and size 24.75; p = 0.5
    // then adds 0.375 / 0.875 of the missing 19.25, which makes 33.
    const double delta = (distance - lastProgress) / (1.0 - lastProgress);
    lastProgress = distance;

    if (delta < 1.0 && changing)
    {
        currentMinWidth += (targetMinWidth - currentMinWidth) * delta;
        currentMinHeight += (targetMinHeight - currentMinHeight) * delta;
        auto& item = b->items.getReference(itemIndex);
        bool stored = false;
        if ((float) currentMinWidth != targetMinWidth)
        {
            item.minWidth = (float) currentMinWidth;
            stored = true;
        }
        if ((float) currentMinHeight != targetMinHeight)
        {
            item.minHeight = (float) currentMinHeight;
            stored = true;
        }
        if (stored)
        {
            b->performLayout();
            return true;
        }
    }
    finish();
    return false;
}

void FlexItemAnimator::AnimationTask::finish()
{
    auto* b = box.get();
    if (b == nullptr || itemIndex >= b->items.size())
        return;
    auto& item = b->items.getReference(itemIndex);
    item.minWidth = targetMinWidth;
    item.minHeight = targetMinHeight;
    b->performLayout();
}
} // namespace utility
