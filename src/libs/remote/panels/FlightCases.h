#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class BackgroundImage;
class IntParameterThresholdedImage;
} // namespace gui

namespace remote
{
class UnitSession;

// The front panel of a unit in one of its three modes, drawn as a rack case: the top panel
// (presets and cabinet, or presets and IRs), the effect panels stacked below it and a mixer
// rack at the bottom. Each is built once on the root set of the session's unit model, with
// the pictures of "ui/default", and takes the size of the case's picture whatever its
// children's extents. The owner places it.
class FlightCase : public gui::ParameterSetComponent
{
public:
    static constexpr const char* folder = "ui/default";
    static constexpr int left = 59;
    static constexpr int top = 58;

    juce::Component* getTopPanel() const { return topPanel; }

protected:
    explicit FlightCase(UnitSession& session);

    // The set the path names from the root; logged when missing.
    model::ParameterSet* set(const juce::String& path) const;

    UnitSession& session;
    juce::Component* topPanel = nullptr;
};

// Arcade mode: the preset and cabinet panel without the simulation switch, the four arcade
// strips stacked 3 pixels apart, and the arcade mixer rack.
class ArcadeMainFlightCase : public FlightCase
{
public:
    explicit ArcadeMainFlightCase(UnitSession& session);
};

// Simulation and user-IR modes share the layout: power amplifier, equaliser and reverb, then a
// mixer rack with input monitor, two strips, preset level and master volume. The second strip
// is covered while the unit plays a speaker mode ("speaker_mode" 1 or more).
class SimulationMainFlightCase : public FlightCase
{
public:
    explicit SimulationMainFlightCase(UnitSession& session);

    gui::IntParameterThresholdedImage* getSecondStripCover() const { return cover; }

protected:
    // The effect panels, strips and mixer rack on the sets of the mode ("simulation" or
    // "user-ir").
    SimulationMainFlightCase(UnitSession& session, bool userIR);

private:
    gui::IntParameterThresholdedImage* cover = nullptr;
};

class UserIRMainFlightCase : public SimulationMainFlightCase
{
public:
    explicit UserIRMainFlightCase(UnitSession& session);
};
} // namespace remote
