#pragma once

#include "ecosystemgui/UserIRHandler.h"
#include "gui/ParameterSetComponent.h"

#include <array>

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

    // The set or integer parameter the path names from the root; null, with an error line,
    // when the unit's model lacks it (its templates are incomplete).
    model::ParameterSet* set(const juce::String& path) const;
    model::NumericalParameter<int>* intParameter(const juce::String& path) const;

    // A child built on the set the path names, (set, args...), moved by (dx, dy); left out
    // (null) when the model lacks the set.
    template <typename T, typename... Args> T* addOnSet(int dx, int dy, const juce::String& path, Args&&... args)
    {
        auto* found = set(path);
        return found != nullptr ? addChild<T>(dx, dy, found, std::forward<Args>(args)...) : nullptr;
    }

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
    // The two strips of the mixer rack (null when left out).
    juce::Component* getStrip(int index) const { return index == 0 || index == 1 ? strips[(size_t) index] : nullptr; }

protected:
    // The effect panels, strips and mixer rack on the sets of the mode ("simulation" or
    // "user-ir").
    SimulationMainFlightCase(UnitSession& session, bool userIR);

    std::array<juce::Component*, 2> strips{};
    gui::IntParameterThresholdedImage* cover = nullptr;
};

// The user-IR mode's case. While a computer file is previewed on one slot the other is
// disabled: the cover lies over the strip of the disabled slot (the second one unless the
// preview plays on the second slot).
class UserIRMainFlightCase : public SimulationMainFlightCase
{
public:
    explicit UserIRMainFlightCase(UnitSession& session);

private:
    void placeCover();

    common::ObserverFunction<ecosystemgui::UserIRHandler::UserIRChangedEvent> previewObserver;
};
} // namespace remote
