#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <vector>

namespace vq
{
// USB product texts of the units the rack knows by name, in the order it checks them.
extern const std::vector<juce::String> knownUnitProductNames;
// The user-session statuses in which a user counts as logged in (logged in, guest, offline).
extern const std::set<int> loggedInUserStatuses;
// Memory units that one user IR occupies in a bank of the unit, by its impulse-length code.
extern const std::map<int, int> definitionMemoryUnits;
} // namespace vq
