#pragma once

namespace juce
{
class Component;
}

namespace model
{
class Model;

// Service "model::ComponentModelService": which window component shows a model, so that
// the questions a command asks appear over the right window.
class ComponentModelService
{
public:
    virtual ~ComponentModelService() = default;
    virtual void registerComponent(Model* model, juce::Component* component) = 0;
    virtual void unregisterComponent(Model* model) = 0;
    virtual juce::Component* getComponent(Model* model) const = 0;

    // The component of the model from the registered service; null when there is no service
    // or no component for the model.
    static juce::Component* getComponentModel(Model* model);
};
} // namespace model
