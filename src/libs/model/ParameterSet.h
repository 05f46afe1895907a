#pragma once

#include "model/Parameter.h"
#include "model/ParameterPath.h"

#include <map>
#include <memory>
#include <vector>

namespace model
{
// A named node of a model's tree: parameters and child sets, both unique by name within the
// set and kept in insertion order as well. Nothing is removed once added. Message thread only.
class ParameterSet
{
public:
    ParameterSet() = default;
    ParameterSet(const juce::String& name, const juce::String& type);
    ParameterSet(const ParameterSet&) = delete;
    ParameterSet& operator=(const ParameterSet&) = delete;

    const juce::String& getName() const { return name; }
    const juce::String& getType() const { return type; }
    void setName(const juce::String& newName) { name = newName; }
    void setType(const juce::String& newType) { type = newType; }
    ParameterSet* getParent() const { return parent; }

    common::LocalizedText& getLabel() { return label; }
    common::LocalizedText& getTooltip() { return tooltip; }
    common::LocalizedText& getHelp() { return help; }
    const common::LocalizedText& getLabel() const { return label; }
    const common::LocalizedText& getTooltip() const { return tooltip; }
    const common::LocalizedText& getHelp() const { return help; }

    // Takes the parameter over. A name already present keeps its parameter: the new one is
    // deleted and false returned.
    bool addParameter(std::unique_ptr<Parameter> parameter);
    // Takes the set over and becomes its parent; a name already present keeps its set.
    bool addParameterSet(std::unique_ptr<ParameterSet> set);

    Parameter* findParameter(const ParameterPath& path) const;
    ParameterSet* findParameterSet(const ParameterPath& path) const;
    Parameter* getParameter(const juce::String& path);
    ParameterSet* getParameterSet(const juce::String& path);

    // Typed lookup: null when the path names nothing or a parameter of another class.
    template <typename P> P* getParameterAs(const juce::String& path) { return dynamic_cast<P*>(getParameter(path)); }

    // In insertion order.
    std::vector<Parameter*> getParameters() const { return parameterOrder; }
    std::vector<ParameterSet*> getParameterSets() const { return setOrder; }
    // In name order.
    const std::map<juce::String, std::unique_ptr<Parameter>>& getParametersByName() const { return parameters; }
    const std::map<juce::String, std::unique_ptr<ParameterSet>>& getParameterSetsByName() const { return sets; }

private:
    juce::String name;
    juce::String type;
    std::map<juce::String, std::unique_ptr<Parameter>> parameters;
    std::map<juce::String, std::unique_ptr<ParameterSet>> sets;
    ParameterSet* parent = nullptr;
    common::LocalizedText label;
    common::LocalizedText tooltip;
    common::LocalizedText help;
    std::vector<Parameter*> parameterOrder;
    std::vector<ParameterSet*> setOrder;
};
} // namespace model
