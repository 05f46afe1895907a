#include "ecosystem/EcosystemModule.h"

#include "common/CommonModule.h"
#include "common/Logger.h"

namespace ecosystem
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    common::initializeModule();

    // Login requests carry the user's e-mail and a replayable enciphered password in their
    // address, and a failed load logs that address.
    common::Logger::getInstance().addRedactedParameter("login");
    common::Logger::getInstance().addRedactedParameter("pwdR");
}
} // namespace ecosystem
