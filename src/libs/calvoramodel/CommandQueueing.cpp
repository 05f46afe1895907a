/*
 * Pushes a command inside a transaction that lasts until the function returns, after the push.
 */
#include "calvoramodel/CommandQueueing.h"

#include "model/CommandQueueTransaction.h"

namespace calvoramodel
{
void queueCommand(model::Model& model, std::unique_ptr<model::Command> command)
{
    auto transaction = model.beginTransaction();
    transaction->push(std::move(command));
}
} // namespace calvoramodel
