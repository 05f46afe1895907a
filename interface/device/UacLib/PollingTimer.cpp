/*
 * Drives the polls of registered listeners from one shared timer that is created on demand. The
 * first listener starts it, the last one to leave stops it, and each tick makes one pass over the
 * list under a single request budget.
 */
#include "UacLib/PollingTimer.h"

#include "UacLib/ListenerPass.h"
#include "UacLib/RequestBudget.h"

namespace UacLib
{
namespace
{
PollingTimer* instance = nullptr;
} // namespace

PollingTimer* PollingTimer::getInstance()
{
    if (instance == nullptr)
        instance = new PollingTimer();
    return instance;
}

PollingTimer* PollingTimer::getInstanceWithoutCreating()
{
    return instance;
}

PollingTimer::~PollingTimer()
{
    stopTimer();
    if (instance == this)
        instance = nullptr;
}

void PollingTimer::addListener(Listener* listener)
{
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
    // Only the step from none to one starts the timer; restarting it for later listeners would
    // postpone the pending tick.
    if (listeners.size() == 1)
        startTimer(periodMs);
}

void PollingTimer::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    if (listeners.empty())
        stopTimer();
}

void PollingTimer::timerCallback()
{
    const ScopedRequestBudget budget(ScopedRequestBudget::pollMs);
    callListenersLastFirst(listeners, nullptr, [](Listener* listener) { listener->poll(); });
}
} // namespace UacLib
