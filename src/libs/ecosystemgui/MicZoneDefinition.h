#pragma once

#include "common/Subject.h"

#include <juce_graphics/juce_graphics.h>

namespace ecosystemgui
{
class MicZoneDefinition;

struct MicZoneDefinitionChangedEvent
{
    const MicZoneDefinition& zone;
};

// The floor zone in front of the miked speaker in which a microphone stand may stand, in the
// screen coordinates of the cabinet simulation view: a strip in perspective that starts at the
// speaker's axis, as wide as the cabinet's edge at the cabinet and bottomHalfWidth at its far
// end, on the side of the cabinet where the speaker is nearer the edge. Whoever changes a
// field announces it with notifyChanged. Message thread only.
class MicZoneDefinition : public common::Subject<MicZoneDefinitionChangedEvent>
{
public:
    // The speaker's column on the floor line: the zone's top corner.
    juce::Point<int> origin{550, 540};
    // Downwards from the origin (the distance axis).
    int height = 160;
    int topHalfWidth = 50;
    int bottomHalfWidth = 400;
    // The zone extends to the right of the origin (else to the left).
    bool rightSide = false;

    // +1 for a zone on the right, -1 on the left.
    int getSign() const { return rightSide ? 1 : -1; }
    // The signed widths at the top and bottom rows.
    int getTop() const { return getSign() * topHalfWidth; }
    int getBottom() const { return getSign() * bottomHalfWidth; }
    // The closed quadrilateral origin, origin + (0, height), origin + (bottom, height),
    // origin + (top, 0).
    juce::Path getOutline() const;

    void notifyChanged() { notify({*this}); }
};
} // namespace ecosystemgui
