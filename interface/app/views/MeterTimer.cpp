/*
 * Calls its registered listeners from one shared 40 ms timer, which freeze() stops and resume()
 * starts again.
 */
#include "views/MeterTimer.h"

JUCE_IMPLEMENT_SINGLETON(MeterTimer)

MeterTimer::MeterTimer()
{
    startTimer(40);
}

MeterTimer::~MeterTimer()
{
    stopTimer();
    clearSingletonInstance();
}

void MeterTimer::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void MeterTimer::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void MeterTimer::freeze()
{
    if (running)
    {
        running = false;
        stopTimer();
    }
}

void MeterTimer::resume()
{
    if (!running)
    {
        running = true;
        startTimer(40);
    }
}

void MeterTimer::timerCallback()
{
    // Runs backwards so that a listener can remove itself in its callback; the check on i skips
    // indices that vanish when several are removed at once.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->meterTimerCallback();
}
