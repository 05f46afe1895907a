#include "calvora/CalvoraModule.h"

#include "calvora/dravik/PresetIdToNameConverter.h"
#include "calvora/dravik/SerialNumberConverter.h"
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

    // The partner unit (type 14) shows its serial numbers and preset positions its own way.
    SerialNumberConverterFactory::getInstance().registerType<dravik::SerialNumberConverter>("14");
    PresetIdToNameConverterFactory::getInstance().registerType<dravik::PresetIdToNameConverter>("14");
}
} // namespace calvora
