/*
 * Maps models to components by address without owning either, so an entry stays until
 * unregisterComponent removes it; replacing a component needs that call first.
 */
#include "model/DefaultComponentModelService.h"

namespace model
{
void DefaultComponentModelService::registerComponent(Model* model, juce::Component* component)
{
    components.emplace(model, component);
}

void DefaultComponentModelService::unregisterComponent(Model* model)
{
    components.erase(model);
}

juce::Component* DefaultComponentModelService::getComponent(Model* model) const
{
    auto it = components.find(model);
    return it == components.end() ? nullptr : it->second;
}
} // namespace model
