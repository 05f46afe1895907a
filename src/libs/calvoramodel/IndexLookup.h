#pragma once

#include "calvora/symbolic/IndexTable.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace calvoramodel
{
// The symbolic index that a unit type's table gives for a name such as "PARAM_EQ_F0"; empty
// when there is no table or the table does not know the name.
std::optional<int> symbolicIndexOf(const calvora::symbolic::IndexTable* table, const juce::String& name);
} // namespace calvoramodel
