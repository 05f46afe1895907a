/*
 * Owns the model's parameter tree, which may be null until one is installed.
 */
#include "model/ParameterSetModel.h"

namespace model
{
ParameterSetModel::~ParameterSetModel()
{
    parameterSet.reset();
}

void ParameterSetModel::setParameterSet(std::unique_ptr<ParameterSet> set)
{
    parameterSet = std::move(set);
}
} // namespace model
