#pragma once

#include "utility/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The shared 40 ms clock of every meter of the modern window. One per process; a client that
// freezes the meters (the overlay) stops it and starts it again.
class MeterTimer : private utility::AnimationTimer, private juce::DeletedAtShutdown
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void meterTimerCallback() = 0;
    };

    // getInstance: the single instance, created on first use (again after it was deleted).
    JUCE_DECLARE_SINGLETON(MeterTimer, false)

    void addListener(Listener*);
    void removeListener(Listener*);

    bool isRunning() const { return running; }
    // Clears the running flag and stops the ticks, when running.
    void freeze();
    // Sets the running flag and ticks again every 40 ms, when not running.
    void resume();

    bool isTicking() const { return isTimerRunning(); }

    ~MeterTimer() override;

private:
    MeterTimer();
    void timerCallback() override;

    bool running = true;
    juce::Array<Listener*> listeners;
};
