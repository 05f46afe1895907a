#pragma once

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace utility
{
// Moves and fades components like juce::ComponentAnimator (same speed curve, same restart
// rules), but on the animation clock, so tests step slides and fades instead of waiting.
// Components are moved in place; a component deleted while it moves is dropped.
class ClockedComponentAnimator : private AnimationTimer
{
public:
    ClockedComponentAnimator() = default;
    ~ClockedComponentAnimator() override;

    // Starts, or restarts from where the component is now, a move to the bounds and alpha.
    void animateComponent(juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha,
                          int millisecondsToSpendMoving, double startSpeed, double endSpeed);

    // Stops the component's move, putting it at its destination when asked to.
    void cancelAnimation(juce::Component* component, bool moveComponentToItsFinalPosition);
    void cancelAllAnimations(bool moveComponentsToTheirFinalPositions);

    bool isAnimating(juce::Component* component) const;
    bool isAnimating() const { return !tasks.empty(); }
    // Where the component is going, or its bounds when it is not moving.
    juce::Rectangle<int> getComponentDestination(juce::Component* component) const;

private:
    struct Task
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::Rectangle<int> destination;
        float destinationAlpha = 1.0f;
        int elapsedMs = 0, totalMs = 1;
        double startSpeed = 0, midSpeed = 0, endSpeed = 0, lastProgress = 0;
        double left = 0, top = 0, right = 0, bottom = 0, alpha = 1;
        bool moving = false, fading = false;

        bool step(int elapsedMilliseconds);
        void finish();
    };

    void timerCallback() override;
    Task* find(juce::Component*);

    std::vector<Task> tasks;
    juce::uint32 lastTime = 0;
};
} // namespace utility
