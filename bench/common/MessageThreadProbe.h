// A probe of the message thread's responsiveness: a thread posts a message every millisecond and
// each message notes how long it waited. The share of probes that wait more than half a
// millisecond estimates how busy the message thread is; the longest wait is its longest stall.
#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace bench
{
class MessageThreadProbe : public juce::Thread
{
public:
    MessageThreadProbe() : juce::Thread("probe") {}

    // Messages still queued when the probe is gone note nothing.
    ~MessageThreadProbe() override
    {
        stopThread(1000);
        *alive = false;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            const double posted = juce::Time::getMillisecondCounterHiRes();
            juce::MessageManager::callAsync(
                [this, posted, alive = alive]
                {
                    if (!*alive)
                        return;
                    const double wait = juce::Time::getMillisecondCounterHiRes() - posted;
                    ++count;
                    if (wait > 0.5)
                        ++late;
                    worst = juce::jmax(worst, wait);
                });
            juce::Thread::sleep(1);
        }
    }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    int count = 0, late = 0;
    double worst = 0;
};
} // namespace bench
