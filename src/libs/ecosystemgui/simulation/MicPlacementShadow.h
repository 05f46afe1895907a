#pragma once

#include "common/Subject.h"
#include "ecosystemgui/MicZoneDefinition.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ecosystemgui::simulation
{
// The floor zone drawn as a faint white shape, following every change of the zone. Clicks
// pass through it to the cabinet.
class MicPlacementShadow : public juce::DrawablePath, public common::Observer<MicZoneDefinitionChangedEvent>
{
public:
    static constexpr float opacity = 0.2f;

    explicit MicPlacementShadow(MicZoneDefinition& zone);
    ~MicPlacementShadow() override;

    void observe(const MicZoneDefinitionChangedEvent& event) override;

private:
    void rebuild(const MicZoneDefinition& zone);
};
} // namespace ecosystemgui::simulation
