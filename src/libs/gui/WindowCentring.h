#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// Moves the window, keeping its size, so that its centre is the centre of the component's
// screen bounds; with no component, of the first other top-level window JUCE knows of; with
// none, of the main display's user area.
void centreWindowAround(const juce::Component* component, juce::Component& window);
} // namespace gui
