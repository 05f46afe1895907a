#pragma once

#include "calvoramodel/ParameterChangeManager.h"

#include "model/ParameterSetModel.h"

#include <juce_core/juce_core.h>

namespace calvora
{
class Calvora;
}

namespace calvoramodel
{
// The model of one connected unit: a parameter tree that mirrors the unit's parameters, the
// command queue of everything that talks to the unit, and the change manager that keeps tree
// and unit in step in both directions. Create, use and destroy it on the message thread; the
// unit must outlive it.
class Model : public model::ParameterSetModel
{
public:
    // A report delay of 0 applies every unit report at once; a positive delay collects the
    // parameter and setup reports and applies them together after that many milliseconds.
    Model(calvora::Calvora& unit, juce::int64 reportDelayMs);
    ~Model() override;

    // Installs the tree and binds its "int" and "string" parameters to the unit, depth first
    // in name order. A tree installed before is unbound first.
    void setParameterSet(std::unique_ptr<model::ParameterSet> set) override;

    calvora::Calvora& getCalvora() const { return unit; }
    ParameterChangeManager& getChangeManager() { return changeManager; }

private:
    calvora::Calvora& unit;
    ParameterChangeManager changeManager;
};
} // namespace calvoramodel
