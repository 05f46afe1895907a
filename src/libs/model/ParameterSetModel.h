#pragma once

#include "model/Model.h"
#include "model/ParameterSet.h"

namespace model
{
// A model whose state is one parameter tree.
class ParameterSetModel : public Model
{
public:
    ParameterSetModel() = default;
    ~ParameterSetModel() override;

    ParameterSet* getParameterSet() override { return parameterSet.get(); }
    // Installs the tree, deleting the one held before.
    virtual void setParameterSet(std::unique_ptr<ParameterSet> set);

private:
    std::unique_ptr<ParameterSet> parameterSet;
};
} // namespace model
