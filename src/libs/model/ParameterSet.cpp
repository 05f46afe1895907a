/*
 * Stores the nodes of a parameter tree and resolves paths through it. The maps own the children
 * and answer lookups by name, while the order vectors hold plain pointers to the same objects, so
 * both must change together.
 */
#include "model/ParameterSet.h"

#include "common/Logger.h"

namespace model
{
ParameterSet::ParameterSet(const juce::String& setName, const juce::String& setType) : name(setName), type(setType) {}

bool ParameterSet::addParameter(std::unique_ptr<Parameter> parameter)
{
    if (parameter == nullptr)
        return false;
    // The key is the name at this moment; a later setName on a child set does not move its map
    // entry.
    const auto key = parameter->getName();
    if (parameters.count(key) != 0)
    {
        VQ_LOG_WARNING("Parameter set " + name + " already has a parameter " + key + "; the second one is dropped");
        return false;
    }
    // The plain pointer has to be taken before the move below empties the parameter.
    parameterOrder.push_back(parameter.get());
    parameters.emplace(key, std::move(parameter));
    return true;
}

bool ParameterSet::addParameterSet(std::unique_ptr<ParameterSet> set)
{
    if (set == nullptr)
        return false;
    const auto key = set->getName();
    if (sets.count(key) != 0)
    {
        VQ_LOG_WARNING("Parameter set " + name + " already has a set " + key + "; the second one is dropped");
        return false;
    }
    set->parent = this;
    setOrder.push_back(set.get());
    sets.emplace(key, std::move(set));
    return true;
}

ParameterSet* ParameterSet::findParameterSet(const ParameterPath& path) const
{
    // The walk begins at the set stored in the path, not at this one. With no names, as for "/",
    // that start itself is the result.
    auto* set = &path.getStart();
    for (const auto& childName : path.getNames())
    {
        auto it = set->sets.find(childName);
        if (it == set->sets.end())
            return nullptr;
        set = it->second.get();
    }
    return set;
}

Parameter* ParameterSet::findParameter(const ParameterPath& path) const
{
    const auto& names = path.getNames();
    if (names.isEmpty())
        return nullptr;
    auto* set = &path.getStart();
    // All names but the last are sets: "a/b/c" walks through sets a and b, then looks up c among
    // the parameters of b.
    for (int i = 0; i < names.size() - 1; ++i)
    {
        auto it = set->sets.find(names[i]);
        if (it == set->sets.end())
            return nullptr;
        set = it->second.get();
    }
    auto it = set->parameters.find(names[names.size() - 1]);
    return it == set->parameters.end() ? nullptr : it->second.get();
}

Parameter* ParameterSet::getParameter(const juce::String& path)
{
    return findParameter(ParameterPath(*this, path));
}

ParameterSet* ParameterSet::getParameterSet(const juce::String& path)
{
    return findParameterSet(ParameterPath(*this, path));
}
} // namespace model
