/*
 * Passes termination signals to a callback through one process-wide atomic flag, polled every 100
 * ms.
 */
#include "TerminationSignals.h"

#include <atomic>
#include <csignal>

namespace vq
{
namespace
{
std::atomic<bool> signalled{false};

extern "C" void onTerminationSignal(int)
{
    signalled = true;
}
} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : action(std::move(onSignal))
{
    signalled = false;
    std::signal(SIGTERM, onTerminationSignal);
    std::signal(SIGINT, onTerminationSignal);
    startTimer(100);
}

TerminationSignals::~TerminationSignals()
{
    stopTimer();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void TerminationSignals::timerCallback()
{
    // Reading and clearing are one step, so several signals between two ticks run the action once.
    if (!signalled.exchange(false))
        return;
    if (action)
        action();
}
} // namespace vq
