#pragma once

#include "model/Command.h"
#include "model/Model.h"

#include <memory>

namespace calvoramodel
{
// Queues a command on the model's queue in a transaction of its own, so that its release wakes
// the model's runner. A queued command at the front that the new one supersedes is dropped.
void queueCommand(model::Model& model, std::unique_ptr<model::Command> command);
} // namespace calvoramodel
