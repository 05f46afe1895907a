#pragma once

#include "common/Timer.h"
#include "gui/Knob.h"
#include "model/NumericalParameter.h"

#include <functional>

namespace gui
{
// A knob that only shows a parameter (the needle of a VU meter): a rise shows at once, a
// fall is smoothed to 0.2 units per millisecond on a 12 ms tick. It never writes the
// parameter.
class SoftenedIntParameterGauge : public Knob, public common::Observer<model::ParameterValueChangedEvent>
{
public:
    static constexpr int tickMs = 12;
    static constexpr float fallPerMs = 0.2f;

    // Milliseconds of a wall clock; replaceable so that tests step the fall.
    using Clock = std::function<juce::int64()>;

    SoftenedIntParameterGauge(model::NumericalParameter<int>& parameter, const juce::String& filmStripPath,
                              std::unique_ptr<TextValueEditor> editor);
    ~SoftenedIntParameterGauge() override;

    void setClock(Clock clock);
    double getShownValue() const { return shownValue; }

    void observe(const model::ParameterValueChangedEvent& event) override;
    // One step of the fall; the timer calls it every tick.
    void tick();

private:
    juce::int64 now() const { return clock ? clock() : juce::Time::currentTimeMillis(); }

    model::NumericalParameter<int>& parameter;
    double shownValue = 0.0;
    int floor = 0;
    juce::int64 lastUpdateMs = 0;
    Clock clock;
    common::Timer timer;
};
} // namespace gui
