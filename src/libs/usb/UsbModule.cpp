#include "usb/UsbModule.h"

#include "common/CommonModule.h"

namespace usb
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    common::initializeModule();
}
} // namespace usb
