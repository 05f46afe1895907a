/*
 * Drives a needle that jumps up and sinks slowly. observe handles rises as the parameter reports
 * them, and the timer's tick handles falls; both share shownValue and the time of the last update.
 */
#include "gui/SoftenedIntParameterGauge.h"

#include <cmath>

namespace gui
{
SoftenedIntParameterGauge::SoftenedIntParameterGauge(model::NumericalParameter<int>& p,
                                                     const juce::String& filmStripPath,
                                                     std::unique_ptr<TextValueEditor> editor)
    : Knob(filmStripPath, ValueRange{p.getMin(), p.getMax(), std::move(editor)}), parameter(p), shownValue(p.getMin()),
      floor(p.getMin()), timer([this] { tick(); })
{
    lastUpdateMs = now();
    setValue(parameter.getValue(), false);
    parameter.addObserver(this);
    timer.startTimer(tickMs);
}

SoftenedIntParameterGauge::~SoftenedIntParameterGauge()
{
    timer.stopTimer();
}

void SoftenedIntParameterGauge::setClock(Clock newClock)
{
    clock = std::move(newClock);
    // Restarts the time base, since times of two clocks cannot be compared.
    lastUpdateMs = now();
}

void SoftenedIntParameterGauge::observe(const model::ParameterValueChangedEvent&)
{
    const int v = parameter.getValue();
    if (v >= floor && shownValue < v)
    {
        shownValue = v;
        lastUpdateMs = now();
        setValue(v, false);
    }
    timer.startTimer(tickMs);
}

void SoftenedIntParameterGauge::tick()
{
    const auto time = now();
    // The needle falls no lower than what the parameter holds: a level that stays put sends
    // no further change, and must not let the needle sink below it.
    const int rest = juce::jmax(floor, juce::jmin(parameter.getValue(), parameter.getMax()));
    if (shownValue > rest)
    {
        // The fall follows the elapsed time, not the tick count: 12 ms take 50 down to 47.6, shown
        // as 48, and a late tick of 30 ms takes off 6.
        shownValue -= double((float) (time - lastUpdateMs) * fallPerMs);
        if (shownValue < rest)
            shownValue = rest;
    }
    // Moves on even while the needle rests, so idle time is not added to the next fall.
    lastUpdateMs = time;
    setValue((int) std::round(shownValue), false);
}
} // namespace gui
