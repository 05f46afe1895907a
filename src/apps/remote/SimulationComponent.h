#pragma once

#include "ModePage.h"

namespace ecosystemgui
{
class FlipCabinetComponent;
namespace simulation
{
class RecordingSet;
}
} // namespace ecosystemgui

namespace vq
{
// The page of a unit window in simulation mode: the simulation reverb's room, greyed while
// that reverb is off, the unit's simulation front panel and, beside it, the cabinet simulation
// view where the user places the two microphones.
class SimulationComponent : public ModePage
{
public:
    static constexpr const char* resourceFolder = "ui/default";
    // Where the cabinet simulation view goes from its own origin, in the content area.
    static constexpr int recordingSetDx = 220;
    static constexpr int recordingSetDy = 600;
    // The least room the flip leaves to the page's right edge.
    static constexpr int edgeMargin = 24;

    SimulationComponent(remote::UnitSession& session, const TabNavigation& navigation);
    ~SimulationComponent() override;

    ecosystemgui::simulation::RecordingSet* getRecordingSet() const { return recordingSet; }
    // The front and back pictures with their switch, 50 pixels below the upload shortcut; it
    // shows and hides itself.
    ecosystemgui::FlipCabinetComponent* getFlip() const { return flip; }

private:
    ecosystemgui::simulation::RecordingSet* recordingSet = nullptr;
    ecosystemgui::FlipCabinetComponent* flip = nullptr;
};
} // namespace vq
