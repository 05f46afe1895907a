/*
 * Draws the outline of a shared zone as a borderless white shape, built once on construction and
 * again for each change event the zone sends.
 */
#include "ecosystemgui/simulation/MicPlacementShadow.h"

namespace ecosystemgui::simulation
{
MicPlacementShadow::MicPlacementShadow(MicZoneDefinition& zone)
{
    setFill(juce::FillType(juce::Colours::white));
    setStrokeThickness(0.0f);
    setAlpha(opacity);
    setInterceptsMouseClicks(false, false);
    rebuild(zone);
    // Later changes arrive as events; the first outline comes from the rebuild above.
    zone.addObserver(this);
}

MicPlacementShadow::~MicPlacementShadow() = default;

void MicPlacementShadow::observe(const MicZoneDefinitionChangedEvent& event)
{
    rebuild(event.zone);
}

void MicPlacementShadow::rebuild(const MicZoneDefinition& zone)
{
    // The drawable sizes itself to enclose the path.
    setPath(zone.getOutline());
}
} // namespace ecosystemgui::simulation
