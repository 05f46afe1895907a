/*
 * Initialises the common, model and calvora libraries, in that order.
 */
#include "calvoramodel/CalvoramodelModule.h"

#include "calvora/CalvoraModule.h"
#include "common/CommonModule.h"
#include "model/ModelModule.h"

namespace calvoramodel
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the calls below, so a nested call returns at once.
    initialized = true;
    common::initializeModule();
    model::initializeModule();
    calvora::initializeModule();
}
} // namespace calvoramodel
