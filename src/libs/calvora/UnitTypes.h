#pragma once

#include <set>

namespace calvora
{
// The unit types the editor works with (the unit link knows a few older ones too).
extern const std::set<int> supportedUnitTypes;

// The unit's user impulse-response banks, numbered as the editor and its bank manager number
// them.
enum Banks
{
    bank1 = 1,
    bank2 = 2,
    bank3 = 3,
    bank4 = 4
};
} // namespace calvora
