#include "common/CommonModule.h"

namespace common
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
}
} // namespace common
