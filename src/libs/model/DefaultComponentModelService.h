#pragma once

#include "model/ComponentModelService.h"

#include <map>

namespace model
{
class DefaultComponentModelService : public ComponentModelService
{
public:
    // A model already registered keeps its first component.
    void registerComponent(Model* model, juce::Component* component) override;
    void unregisterComponent(Model* model) override;
    juce::Component* getComponent(Model* model) const override;

private:
    std::map<Model*, juce::Component*> components;
};
} // namespace model
