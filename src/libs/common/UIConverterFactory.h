#pragma once

#include "common/Factory.h"
#include "common/UIConverter.h"

namespace common
{
// The process-wide factory of value converters by name.
using UIConverterFactory = Factory<juce::String, UIConverter<int>>;

// Registers the converters a parameter's "converter" element may name: "dBLinear", "percent",
// "midi_percent", "eq_frequency", "release_low", "shifted_values" and "user_message".
void registerUIConverters(UIConverterFactory& factory);
} // namespace common
