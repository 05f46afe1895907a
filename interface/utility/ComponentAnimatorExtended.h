#pragma once

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace utility
{
// Plays a list of component moves with staggered start times through a juce::ComponentAnimator
// and calls onFinished at the tick that starts the last move.
class ComponentAnimatorExtended : public AnimationTimer
{
public:
    struct Step
    {
        juce::Component* component = nullptr;
        bool useProxy = false;
        const juce::Rectangle<int>* targetBounds = nullptr; // read when the step starts
        float finalAlpha = 1.0f;
        int startTimeMs = 0;
        int durationMs = 0;
        double startSpeed = 0, endSpeed = 0;
    };

    ComponentAnimatorExtended() = default;
    ~ComponentAnimatorExtended() override;

    // Plays the list, which the caller keeps alive for the whole sequence.
    void start(std::vector<Step>& steps);

    // Ends the sequence at once: steps not yet started never start, every component of the
    // list takes its final alpha and running moves jump to their ends.
    void stop();

    void timerCallback() override;

    juce::ComponentAnimator& getAnimator() { return animator; }
    int getClock() const { return clock; }

    std::function<void()> onFinished;

private:
    // Starts the steps due in this tick; returns true when the sequence has finished.
    bool tick();

    juce::ComponentAnimator animator;
    int runs = 0;
    int interval = 40;
    int clock = 0;
    std::vector<Step>* steps = nullptr;
};
} // namespace utility
