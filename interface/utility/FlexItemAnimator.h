#pragma once

#include "utility/AnimationClock.h"
#include "utility/FlexBoxAnimated.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace utility
{
// Animates the size (minimum width and height) of single items of one FlexBoxAnimated with
// the speed curve of juce::ComponentAnimator, laying the box out again after every step.
class FlexItemAnimator : public juce::ChangeBroadcaster, private AnimationTimer
{
public:
    FlexItemAnimator() = default;
    ~FlexItemAnimator() override;

    struct AnimationTask
    {
        int itemIndex = 0;
        juce::WeakReference<FlexBoxAnimated> box;
        float targetMinWidth = 0, targetMinHeight = 0;
        int elapsedMs = 0, totalMs = 1;
        double startSpeed = 0, midSpeed = 0, endSpeed = 0;
        double lastProgress = 0;
        double currentMinWidth = 0, currentMinHeight = 0;
        bool changing = false;

        // Advances by the elapsed time; returns false once the task has ended.
        bool step(int elapsedMilliseconds);
        void finish();
    };

    // Starts, or restarts from the item's present size, the animation of one item. An index
    // outside the box's items does nothing.
    void animateFlexItem(FlexBoxAnimated& box, int itemIndex, float targetMinWidth, float targetMinHeight,
                         int durationMs, double startSpeed, double endSpeed);

    // One step of every task; runs on the animation clock every 20 ms.
    void timerCallback() override;

    int getNumTasks() const { return (int) tasks.size(); }
    bool isAnimating() const { return isTimerRunning(); }

private:
    std::vector<AnimationTask> tasks;
    juce::uint32 lastTime = 0;
};
} // namespace utility
