#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{
// The pop-up lists and wheel stepping of the front-panel widgets that pick one named value
// (a room, a power-amplifier model). Message thread only.
namespace valuemenu
{
// The scope of the room names.
inline const char* const roomNames = "Common/RoomNames";

// The user message of the scope whose key is the value in decimal ("Common/RoomNames", 3).
juce::String nameOf(const juce::String& scope, int value);
// The same for a parameter's value in first..last; a value outside (a unit may report one that
// its parameter's range does not hold) has no name and reads as its number.
juce::String nameOf(const juce::String& scope, int value, int first, int last);

// One item per value from first to last, id = value + idOffset, text its name.
juce::PopupMenu create(const juce::String& scope, int first, int last, int idOffset);

// Shows the menu modally with the target's screen bounds as target area and returns the
// chosen id, 0 when dismissed.
int show(const juce::PopupMenu& menu, juce::Component& target);

// Replaces what show does (a test chooses an item instead of a person); an empty function
// restores the modal menu. Returns the previous one.
using Shower = std::function<int(const juce::PopupMenu&, juce::Component&)>;
Shower setShower(Shower shower);

// The value one step away in a direction, wrapping at the ends of the range: a positive
// vertical wheel delta steps down, any other one steps up.
int step(int value, int direction, int minimum, int maximum);
int wheelStep(int value, const juce::MouseWheelDetails& wheel, int minimum, int maximum);
} // namespace valuemenu
} // namespace gui
