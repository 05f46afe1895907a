#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vq
{
// Turns SIGTERM and SIGINT into an orderly quit: the handler only sets a flag, and a
// message-thread timer asks the application to quit when it sees it, so the configuration is
// saved and the background work stopped as on any other quit.
class TerminationSignals : private juce::Timer
{
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void timerCallback() override;

    std::function<void()> action;
};
} // namespace vq
