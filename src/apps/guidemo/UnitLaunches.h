#pragma once

#include "panelrig/UnitSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace guidemo
{
// Unit operations launched as the editor launches them, in a modal progress context, on the first
// simulated unit of VQ_SIM_UNITS: a move of the stored presets (the progress window follows it),
// and a read-back of an impulse response from an empty slot (the window, then the failure box).
class UnitLaunches
{
public:
    using Report = std::function<void(const juce::String&)>;

    explicit UnitLaunches(Report report);
    ~UnitLaunches();

    void movePresets(juce::Component* parent);
    void failingReadBack(juce::Component* parent);

private:
    // Connects to the unit once; false (with a report) when there is none.
    bool connect();

    Report report;
    sim::UnitSession session;
};
} // namespace guidemo
