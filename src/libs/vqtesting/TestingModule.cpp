/*
 * Initialises the common library once; the flag is set first, so a nested call returns at once.
 */
#include "vqtesting/TestingModule.h"

#include "common/CommonModule.h"

namespace testing
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    common::initializeModule();
}
} // namespace testing
