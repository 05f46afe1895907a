/*
 * Runs the start-up steps once per process; the flag is raised before them, so a nested call
 * returns at once.
 */
#include "ecosystem/EcosystemModule.h"

#include "common/CommonModule.h"
#include "ecosystem/LegacyAPI.h"

namespace ecosystem
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    common::initializeModule();
    LegacyAPI::hideCredentialsInLog();
}
} // namespace ecosystem
