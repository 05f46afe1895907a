#pragma once

#include "model/DefaultParameterSetTemplateLibrary.h"
#include "model/ParameterSet.h"
#include "panelrig/UnitSession.h"

#include <memory>
#include <string>
#include <vector>

namespace sim
{
class SimulatedUnit;
class UnitContent;

// A simulated unit (of type 3 unless told otherwise) plugged on the bus, connected to the editor's unit object, with
// the unit's model built from the type's templates (read from the unit as a session does) and
// the model's command runner: a widget that sets a parameter writes the unit, and a knob
// turned on the unit moves the widget. Message thread only.
class PanelRig
{
public:
    explicit PanelRig(const std::string& serial = "PNL1");
    // A unit of another type (3, 4, 7, 9 with its sub-type, 14), its model from that type's
    // templates.
    PanelRig(const std::string& serial, int type, int subType = -1);
    ~PanelRig();
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;

    bool isReady() const { return session.isStarted(); }
    // The model's root set ("calvora"); null when the rig is not ready.
    model::ParameterSet* getRoot() const;
    // The unit's model; null when the rig is not ready.
    calvoramodel::Model* getModel() const { return session.getModel(); }
    SimulatedUnit* getSimulatedUnit() const { return simulated.get(); }
    // What the simulated unit holds (its presets, values and setup).
    const std::shared_ptr<UnitContent>& getContent() const { return content; }

    // A parameter or setup value changed on the unit's own front panel: stored in the unit
    // and reported to the editor. False for a path that names no unit value.
    bool turnOnUnit(const juce::String& path, int value);
    // What the unit holds for the path; -1 for a path that names no unit value.
    int unitValue(const juce::String& path) const;
    // The values the editor wrote to the unit for the path, in the order the unit received
    // them.
    std::vector<int> writesTo(const juce::String& path) const;

private:
    struct Wire
    {
        int mode = 0; // 1: parameter, 12: setup
        int index = -1;
    };
    Wire wireOf(const juce::String& path) const;

    std::shared_ptr<SimulatedUnit> simulated;
    std::shared_ptr<UnitContent> content;
    model::DefaultParameterSetTemplateLibrary library;
    UnitSession session;
};
} // namespace sim
