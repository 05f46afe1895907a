/*
 * Initializes the common module on the first call; later calls return at once.
 */
#include "model/ModelModule.h"

#include "common/CommonModule.h"

namespace model
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    common::initializeModule();
}
} // namespace model
