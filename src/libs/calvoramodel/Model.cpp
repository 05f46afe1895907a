/*
 * Installs a parameter tree in the model and walks it to bind the integer and text parameters to
 * the change manager.
 */
#include "calvoramodel/Model.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/StringParameter.h"

namespace calvoramodel
{
namespace
{
// The set's parameters in name order, then each child set in name order, depth first.
void collectParameters(const model::ParameterSet& set, std::vector<model::Parameter*>& parameters)
{
    for (const auto& entry : set.getParametersByName())
        parameters.push_back(entry.second.get());
    for (const auto& entry : set.getParameterSetsByName())
        collectParameters(*entry.second, parameters);
}
} // namespace

// unit has to be initialised before changeManager, as the declaration order ensures, because the
// manager's constructor already calls getCalvora().
Model::Model(calvora::Calvora& calvora, juce::int64 reportDelayMs) : unit(calvora), changeManager(*this, reportDelayMs)
{
}

Model::~Model() = default;

void Model::setParameterSet(std::unique_ptr<model::ParameterSet> set)
{
    // The bindings are raw pointers into the old tree, so they must go before the base class
    // replaces that tree.
    changeManager.unbindAll();
    model::ParameterSetModel::setParameterSet(std::move(set));

    auto* root = getParameterSet();
    if (root == nullptr)
        return;
    std::vector<model::Parameter*> parameters;
    collectParameters(*root, parameters);
    for (auto* parameter : parameters)
    {
        // Parameters of other types, such as "pod_int", stay in the tree unbound.
        if (parameter->getType() == "int")
        {
            if (auto* integer = dynamic_cast<IntParameter*>(parameter))
                changeManager.bindIntParameter(*integer);
        }
        else if (parameter->getType() == "string")
        {
            if (auto* text = dynamic_cast<StringParameter*>(parameter))
                changeManager.bindStringParameter(*text);
        }
    }
}
} // namespace calvoramodel
