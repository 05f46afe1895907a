/*
 * Loads a driver library, fills a table of function pointers from its exports and holds the table
 * that the rest of the process calls through. bindDriverLibrary only returns a table; it becomes
 * current when a caller passes it to setCurrentDriver. Tables do not own their library: the
 * handles are kept separately until exit, so a table stays callable however often the current one
 * is replaced.
 */
#include "UacLib/DriverApi.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace UacLib::driver
{
namespace
{
// Libraries that bound stay loaded for the rest of the process; this object unloads them at exit.
class LoadedLibraries
{
public:
    // After this runs, every bound function pointer dangles, so no static object destroyed later
    // may still call the driver.
    ~LoadedLibraries()
    {
        for (auto* handle : handles)
            dlclose(handle);
    }

    void keep(void* handle)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        handles.push_back(handle);
    }

private:
    std::mutex mutex;
    std::vector<void*> handles;
};

LoadedLibraries& loadedLibraries()
{
    static LoadedLibraries libraries;
    return libraries;
}

struct CurrentDriver
{
    std::mutex mutex;
    // Starts as a table with nothing bound, never null, so callers may dereference it at once and
    // need to test only the single operations.
    std::shared_ptr<const DriverApi> api = std::make_shared<DriverApi>();
};

CurrentDriver& current()
{
    static CurrentDriver driver;
    return driver;
}

// Looks up one export and stores it as the member's pointer type. Nothing checks that type against
// the library, so the declaration in DriverApi.h must match the real function. Only the first
// missing name is kept in error.
template <typename Function> bool bind(void* library, const char* name, Function& target, juce::String& error)
{
    target = reinterpret_cast<Function>(dlsym(library, name));
    if (target == nullptr && error.isEmpty())
        error = juce::String("Missing operation ") + name;
    return target != nullptr;
}
} // namespace

std::shared_ptr<const DriverApi> bindDriverLibrary(const juce::File& library, juce::String& error)
{
    error.clear();
    if (!library.existsAsFile())
    {
        error = "No library at " + library.getFullPathName();
        return nullptr;
    }

    // Calling convention of the operations: plain C functions of the library's own.
    void* handle = dlopen(library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the library's own undefined functions during the load, so a missing
    // dependency shows up here and not at a later call.
    if (handle == nullptr)
    {
        // dlerror clears its message when read and may return null, hence one call with the result
        // kept.
        const char* reason = dlerror();
        error = "Cannot load " + library.getFullPathName() + (reason != nullptr ? ": " + juce::String(reason) : "");
        return nullptr;
    }

    auto api = std::make_shared<DriverApi>();
    bool bound = true;
    // With &= each lookup runs even after an earlier one failed. A new operation needs a pointer
    // type and a member in DriverApi.h and a line here; from then on a library without that export
    // is refused as a whole.
    bound &= bind(handle, "TUSBAUDIO_CheckApiVersion", api->checkApiVersion, error);
    bound &= bind(handle, "TUSBAUDIO_RegisterPnpNotification", api->registerPnpNotification, error);
    bound &= bind(handle, "TUSBAUDIO_UnregisterPnpNotification", api->unregisterPnpNotification, error);
    bound &= bind(handle, "TUSBAUDIO_EnumerateDevices", api->enumerateDevices, error);
    bound &= bind(handle, "TUSBAUDIO_GetDeviceCount", api->getDeviceCount, error);
    bound &= bind(handle, "TUSBAUDIO_OpenDeviceByIndex", api->openDeviceByIndex, error);
    bound &= bind(handle, "TUSBAUDIO_CloseDevice", api->closeDevice, error);
    bound &= bind(handle, "TUSBAUDIO_GetDeviceProperties", api->getDeviceProperties, error);
    bound &= bind(handle, "TUSBAUDIO_GetUsbConfigDescriptor", api->getUsbConfigDescriptor, error);
    bound &= bind(handle, "TUSBAUDIO_GetUsbStringDescriptorString", api->getUsbStringDescriptorString, error);
    bound &= bind(handle, "TUSBAUDIO_AudioControlRequestSet", api->audioControlRequestSet, error);
    bound &= bind(handle, "TUSBAUDIO_AudioControlRequestGet", api->audioControlRequestGet, error);
    bound &= bind(handle, "TUSBAUDIO_GetSupportedClockSources", api->getSupportedClockSources, error);
    bound &= bind(handle, "TUSBAUDIO_SetCurrentClockSource", api->setCurrentClockSource, error);
    bound &= bind(handle, "TUSBAUDIO_GetCurrentSampleRate", api->getCurrentSampleRate, error);
    bound &= bind(handle, "TUSBAUDIO_SetSampleRate", api->setSampleRate, error);
    bound &= bind(handle, "TUSBAUDIO_GetASIOInstanceInfo", api->getAsioInstanceInfo, error);
    bound &= bind(handle, "TUSBAUDIO_SetASIOBufferPreferredSize", api->setAsioBufferPreferredSize, error);
    bound &= bind(handle, "TUSBAUDIO_SetDeviceStreamingMode", api->setDeviceStreamingMode, error);
    bound &= bind(handle, "TUSBAUDIO_LoadFirmwareImageFromBuffer", api->loadFirmwareImageFromBuffer, error);
    bound &= bind(handle, "TUSBAUDIO_StartDfuDownload", api->startDfuDownload, error);
    bound &= bind(handle, "TUSBAUDIO_StartDfuUpload", api->startDfuUpload, error);
    bound &= bind(handle, "TUSBAUDIO_StartDfuRevertToFactoryImage", api->startDfuRevertToFactoryImage, error);
    bound &= bind(handle, "TUSBAUDIO_GetDfuStatus", api->getDfuStatus, error);
    bound &= bind(handle, "TUSBAUDIO_EndDfuProc", api->endDfuProc, error);
    bound &= bind(handle, "TUSBAUDIO_GetFirmwareImageSize", api->getFirmwareImageSize, error);
    bound &= bind(handle, "TUSBAUDIO_GetFirmwareImage", api->getFirmwareImage, error);
    bound &= bind(handle, "TUSBAUDIO_UnloadFirmwareImage", api->unloadFirmwareImage, error);
    bound &= bind(handle, "TUSBAUDIO_StatusCodeStringA", api->statusCodeString, error);

    // checkApiVersion may be null when something is missing, so it is called only once everything
    // is bound. Error is still empty then, and no missing name is overwritten.
    if (bound && api->checkApiVersion(5, 0) != 0)
    {
        error = "The library refuses API version 5.0";
        bound = false;
    }
    if (!bound)
    {
        // The pointers in api are useless from here on; the table is dropped with the return.
        dlclose(handle);
        return nullptr;
    }
    // Hands the handle over for the rest of the process. Releasing the last reference to the table
    // does not unload the library.
    loadedLibraries().keep(handle);
    return api;
}

// Returns a shared copy, so a caller's table outlives a replacement by another thread. The lock
// covers the copy alone, not the driver calls made with it.
std::shared_ptr<const DriverApi> currentDriver()
{
    auto& driver = current();
    const std::lock_guard<std::mutex> lock(driver.mutex);
    return driver.api;
}

void setCurrentDriver(std::shared_ptr<const DriverApi> api)
{
    auto& driver = current();
    const std::lock_guard<std::mutex> lock(driver.mutex);
    // Null restores the unbound table, which keeps the rule that the current table is never null.
    driver.api = api != nullptr ? std::move(api) : std::make_shared<DriverApi>();
}
} // namespace UacLib::driver
