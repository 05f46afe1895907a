#pragma once

namespace calvora
{
class Calvora;

// What the user has put on a unit, as far as the editor's copies of its presets and banks
// tell (they must have been loaded first).

// True when a preset name held by the unit's preset manager differs from "USER", the name of
// an empty slot.
bool hasNonDefaultPresets(const Calvora& unit);
// True when the unit's cabinet list is not empty.
bool hasCabinets(const Calvora& unit);
// Either of the two.
bool hasUserContent(const Calvora& unit);
} // namespace calvora
