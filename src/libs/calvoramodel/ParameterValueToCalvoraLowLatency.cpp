/*
 * Passes each parameter change straight to the model's queue as a send command, keeping no timer
 * and no record of values sent.
 */
#include "calvoramodel/ParameterValueToCalvoraLowLatency.h"

#include "calvoramodel/CommandQueueing.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/SendParameterValueToCalvora.h"

namespace calvoramodel
{
ParameterValueToCalvoraLowLatency::ParameterValueToCalvoraLowLatency(Model& m) : model(m) {}

void ParameterValueToCalvoraLowLatency::onParameterChanged(IntParameter& parameter)
{
    queueCommand(model, std::make_unique<SendParameterValueToCalvora>(model.getCalvora(), parameter));
}
} // namespace calvoramodel
