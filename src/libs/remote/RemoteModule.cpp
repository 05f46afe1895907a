#include "remote/RemoteModule.h"

#include "ecosystem/EcosystemModule.h"
#include "model/ModelModule.h"

namespace remote
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    model::initializeModule();
    ecosystem::initializeModule();
}
} // namespace remote
