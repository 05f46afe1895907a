#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace UacLib
{
// The one 50 ms message-thread timer that watches every clock unit. It runs while it has
// listeners and stops when the last one leaves.
class PollingTimer : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    static constexpr int periodMs = 50;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void poll() = 0;
    };

    // The process's instance, created on first use from the message thread.
    static PollingTimer* getInstance();
    // The instance when one exists (a unit leaving at shutdown must not create it again).
    static PollingTimer* getInstanceWithoutCreating();

    ~PollingTimer() override;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    bool isRunning() const { return isTimerRunning(); }
    int getNumListeners() const { return (int) listeners.size(); }

    // One pass over the listeners, as the timer makes it (last added first).
    void pollNow() { timerCallback(); }

private:
    PollingTimer() = default;
    void timerCallback() override;

    std::vector<Listener*> listeners;
};
} // namespace UacLib
