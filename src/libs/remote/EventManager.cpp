#include "remote/EventManager.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"

namespace remote
{
EventManager::EventManager(calvoramodel::Model& model) : ModelCommandRunner(model)
{
    // The model outlives its runner (the session destroys the runner first), and the unit
    // outlives its model.
    addStepListener([&model] { model.getCalvora().deliverPendingEvents(); });
}
} // namespace remote
