/*
 * Builds the zone's outline from the current field values on each call, so a path fetched earlier
 * does not follow later changes.
 */
#include "ecosystemgui/MicZoneDefinition.h"

namespace ecosystemgui
{
juce::Path MicZoneDefinition::getOutline() const
{
    const auto o = origin.toFloat();
    juce::Path path;
    path.startNewSubPath(o);
    path.lineTo(o.x, o.y + (float) height);
    // With the default fields the sign is -1 and the corners are (550, 540), (550, 700), (150,
    // 700) and (500, 540).
    path.lineTo(o.x + (float) getBottom(), o.y + (float) height);
    path.lineTo(o.x + (float) getTop(), o.y);
    path.closeSubPath();
    return path;
}
} // namespace ecosystemgui
