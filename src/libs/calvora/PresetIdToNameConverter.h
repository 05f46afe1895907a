#pragma once

#include "common/Factory.h"

#include <juce_core/juce_core.h>

namespace calvora
{
// Gives the label of a preset position on unit types that show positions by a name of their
// own. Made per unit type through the factory below, keyed by the type number in decimal.
class PresetIdToNameConverter
{
public:
    virtual ~PresetIdToNameConverter() = default;
    virtual juce::String toName(int position) = 0;
};

using PresetIdToNameConverterFactory = common::Factory<juce::String, PresetIdToNameConverter>;
} // namespace calvora
