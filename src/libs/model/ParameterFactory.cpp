/*
 * Ties type names from templates to parameter classes. A default factory is a fresh object owned
 * by the caller, so types added to it affect no other.
 */
#include "model/ParameterFactory.h"

#include "model/NumericalParameter.h"
#include "model/StringParameter.h"

namespace model
{
void registerDefaultParameterTypes(ParameterFactory& factory)
{
    factory.registerType<NumericalParameter<int>>("int");
    factory.registerType<StringParameter>("string");
}

std::unique_ptr<ParameterFactory> createDefaultParameterFactory()
{
    auto factory = std::make_unique<ParameterFactory>();
    registerDefaultParameterTypes(*factory);
    return factory;
}
} // namespace model
