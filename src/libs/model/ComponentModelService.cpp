/*
 * Looks the service up in the registry on each call, so a missing service simply yields no
 * component.
 */
#include "model/ComponentModelService.h"

#include "common/ServiceRegistry.h"

namespace model
{
juce::Component* ComponentModelService::getComponentModel(Model* model)
{
    auto* service =
        common::ServiceRegistry::getInstance().getService<ComponentModelService>("model::ComponentModelService");
    return service != nullptr ? service->getComponent(model) : nullptr;
}
} // namespace model
