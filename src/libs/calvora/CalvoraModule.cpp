#include "calvora/CalvoraModule.h"

#include "usb/UsbModule.h"

namespace calvora
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    usb::initializeModule();
}
} // namespace calvora
