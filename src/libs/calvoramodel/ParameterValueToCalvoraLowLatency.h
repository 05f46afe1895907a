#pragma once

#include "calvoramodel/ParameterValueToCalvoraStrategy.h"

namespace calvoramodel
{
class Model;

// Every change queues its send at once; a newer send for the same unit parameter replaces one
// still waiting at the front of the queue, so a burst sends only its latest value.
class ParameterValueToCalvoraLowLatency : public ParameterValueToCalvoraStrategy
{
public:
    explicit ParameterValueToCalvoraLowLatency(Model& model);

    void onParameterChanged(IntParameter& parameter) override;

private:
    Model& model;
};
} // namespace calvoramodel
