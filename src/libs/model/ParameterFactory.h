#pragma once

#include "model/Parameter.h"

#include "common/Factory.h"

#include <memory>

namespace model
{
// Parameters by the type name their template gives ("int", "string", and the unit binding's
// own types).
using ParameterFactory = common::Factory<juce::String, Parameter>;

// Registers "int" (NumericalParameter<int>) and "string" (StringParameter).
void registerDefaultParameterTypes(ParameterFactory& factory);
// A new factory holding the default types.
std::unique_ptr<ParameterFactory> createDefaultParameterFactory();
} // namespace model
