// The simulated driver's device table: plugging, enumeration snapshots, handles and opens,
// properties, descriptors and the plug-and-play event.
#include "DriverDetail.h"

namespace uacsim
{
using namespace detail;

// Also finds devices that are not plugged in, because unplugging leaves a device in the list;
// callers that need a live one use pluggedDevice. The callers hold the mutex. The list owns each
// device through a pointer, so the result stays valid when later plugs make the list grow.
Device* Driver::findDevice(int id)
{
    for (auto& d : devices)
        if (d->id == id)
            return d.get();
    return nullptr;
}

Device* Driver::pluggedDevice(int id)
{
    Device* d = findDevice(id);
    return d != nullptr && d->plugged ? d : nullptr;
}

// Gives 0 when no plugged device has this handle, retired handles included. The open count is not
// looked at, so a call on a closed handle is still counted against its device.
int Driver::deviceIdOfHandle(void* handle)
{
    const auto h = reinterpret_cast<uintptr_t>(handle);
    for (auto& d : devices)
        if (d->plugged && d->handle == h)
            return d->id;
    return 0;
}

// Needs the mutex held. A plugged device's handle with no open left is refused as invalid; a
// handle from an earlier connection gives TSTATUS_DEVICE_NOT_CONNECTED without a refusal, since a
// host may well call just after the device went away; anything else is refused as unknown.
Device* Driver::openDevice(void* handle, uint32_t& status, const char* operation)
{
    const auto h = reinterpret_cast<uintptr_t>(handle);
    for (auto& d : devices)
        if (d->plugged && d->handle == h)
        {
            if (d->openCount == 0)
            {
                refuse(std::string(operation) + ": handle used while it is not open");
                status = TSTATUS_INVALID_HANDLE;
                return nullptr;
            }
            status = TSTATUS_SUCCESS;
            return d.get();
        }
    if (retiredHandles.count(h) != 0)
    {
        status = TSTATUS_DEVICE_NOT_CONNECTED;
        return nullptr;
    }
    refuse(std::string(operation) + ": unknown handle");
    status = TSTATUS_INVALID_HANDLE;
    return nullptr;
}

// Common start of the calls that take a handle. The returned record carries the lock, so the mutex
// stays held until the caller's record goes out of scope, and a caller must not lock it again.
// Callers test the device for null and then return the status.
Driver::DeviceCall Driver::beginDeviceCall(void* handle, const char* operation)
{
    DeviceCall call;
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        call.deviceId = deviceIdOfHandle(handle);
        fault = callStarts(operation, call.deviceId);
    }
    // The fault runs with the mutex free, so other threads can plug, unplug or close meanwhile.
    // That is why the handle is looked up afresh by openDevice afterwards and the first lookup
    // serves only to choose the fault.
    const auto faultStatus = sufferFault(fault, 0);
    call.lock = std::unique_lock<std::mutex>(mutex);
    if (faultStatus)
        call.status = *faultStatus;
    else
        call.device = openDevice(handle, call.status, operation);
    return call;
}

// Fills the store with one default per channel of every control in the layout: a control over
// channels 1 to 4 gives four entries. Clearing first drops entries that belong to a former layout.
void Driver::initialiseStore(Device& device)
{
    device.store.clear();
    for (const auto& spec : device.layout().controls)
        for (int ch = spec.firstChannel; ch <= spec.lastChannel; ++ch)
            device.store[key(spec.entity, spec.selector, static_cast<uint8_t>(ch))] =
                littleEndian(spec.defaultValue, spec.width);
}

// Each connection takes a new number and derives its handle from it: connection 1 gives
// 0x5A000040, connection 2 gives 0x5A000080. A device that comes back therefore does not answer to
// its old handle.
void Driver::connect(Device& device)
{
    device.plugged = true;
    device.connection = nextConnection++;
    device.handle = 0x5A000000u + static_cast<uintptr_t>(device.connection) * 0x40u;
    device.openCount = 0;
    device.pluggedAt = std::chrono::steady_clock::now();
    signalPnp();
}

// Does nothing for a device already unplugged, so the event is signalled once per removal.
void Driver::disconnect(Device& device)
{
    if (!device.plugged)
        return;
    // The open count must be saved before it is reset below: close takes it down one by one, so a
    // handle opened twice can still be closed twice after the removal. An entry with 0 is kept
    // too, as openDevice uses it to tell a gone device from an unknown handle.
    if (device.openCount > 0)
        retiredHandles[device.handle] = device.openCount;
    else
        retiredHandles[device.handle] = 0;
    device.plugged = false;
    device.openCount = 0;
    signalPnp();
}

// Bytes set by setDescriptorBytes win over the variant until setDescriptorVariant clears the flag.
Bytes Driver::descriptorOf(const Device& device) const
{
    return device.customDescriptor ? device.descriptor : configurationDescriptor(device.variant);
}

uint32_t Driver::registerPnp(int arrival, int removal, void* window, uint32_t message, uint32_t flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only a refusing fault ends the call here, with TSTATUS_GENERAL_ERROR when it names no status
    // of its own.
    auto fault = callStarts("RegisterPnpNotification", 0);
    if (fault && fault->kind == UACSIM_FAULT_REFUSE)
        return fault->status != 0 ? fault->status : TSTATUS_GENERAL_ERROR;
    if (window != nullptr || message != 0 || flags != 0)
    {
        refuse("RegisterPnpNotification: window, message and flags must be 0 (no window messages here)");
        return TSTATUS_INVALID_PARAMETER;
    }
    // F_GETFD changes nothing and fails on a closed descriptor, which makes it a plain test for
    // being open. The numbers are stored without duplicating them, so the caller keeps ownership
    // and must leave both open until it unregisters.
    if (arrival < 0 || removal < 0 || ::fcntl(arrival, F_GETFD) < 0 || ::fcntl(removal, F_GETFD) < 0)
    {
        refuse("RegisterPnpNotification: the events are not open descriptors");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (pnpRegistered)
    {
        refuse("RegisterPnpNotification: already registered");
        return TSTATUS_INVALID_STATE;
    }
    pnpRegistered = true;
    pnpArrival = arrival;
    pnpRemoval = removal;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::unregisterPnp()
{
    std::lock_guard<std::mutex> lock(mutex);
    callStarts("UnregisterPnpNotification", 0);
    if (!pnpRegistered)
    {
        refuse("UnregisterPnpNotification: nothing registered");
        return TSTATUS_INVALID_STATE;
    }
    pnpRegistered = false;
    pnpArrival = pnpRemoval = -1;
    return TSTATUS_SUCCESS;
}

// Freezes the list that deviceCount and openByIndex work on; later plugs and removals do not alter
// it. When a fault ends the call, the previous snapshot stays in place.
uint32_t Driver::enumerate()
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("EnumerateDevices", 0);
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    snapshot.clear();
    // The connection number is kept beside the pointer because the pointer alone cannot show that
    // the device was removed and plugged in again.
    for (auto& d : devices)
        if (d->plugged)
            snapshot.push_back({d.get(), d->connection});
    if (reversed)
        std::reverse(snapshot.begin(), snapshot.end());
    return TSTATUS_SUCCESS;
}

// Counts the last snapshot, not the devices plugged in now.
uint32_t Driver::deviceCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++calls["GetDeviceCount"];
    return static_cast<uint32_t>(snapshot.size());
}

uint32_t Driver::openByIndex(uint32_t index, void** handle)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An index outside the snapshot is reported as device 0, the same value deviceIdOfHandle
        // gives for no device. The index is checked again below, since another thread may
        // enumerate while the mutex is free.
        int id = index < snapshot.size() ? snapshot[index].device->id : 0;
        fault = callStarts("OpenDeviceByIndex", id);
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    if (handle == nullptr)
    {
        refuse("OpenDeviceByIndex: no place for the handle");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (index >= snapshot.size())
        return TSTATUS_NO_SUCH_DEVICE;
    const Snapshot& s = snapshot[index];
    // A device enumerated as connection 3 and rebooted since is connection 4 now: it is plugged,
    // yet this entry is stale and the host has to enumerate again.
    if (!s.device->plugged || s.device->connection != s.connection)
        return TSTATUS_DEVICE_NOT_CONNECTED;
    // All opens of one connection share the same handle and are only counted, so each one needs
    // its own close.
    ++s.device->openCount;
    *handle = reinterpret_cast<void*>(s.device->handle);
    return TSTATUS_SUCCESS;
}

// Closing works in two places: on the open count of a plugged device, or on the count left in
// retiredHandles after a removal.
uint32_t Driver::close(void* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    callStarts("CloseDevice", deviceIdOfHandle(handle));
    const auto h = reinterpret_cast<uintptr_t>(handle);
    for (auto& d : devices)
        if (d->plugged && d->handle == h)
        {
            if (d->openCount == 0)
            {
                refuse("CloseDevice: the handle is not open");
                return TSTATUS_INVALID_HANDLE;
            }
            --d->openCount;
            return TSTATUS_SUCCESS;
        }
    auto retired = retiredHandles.find(h);
    // The entry stays when its count reaches 0, so further closes are refused while openDevice
    // still reports the device as not connected.
    if (retired != retiredHandles.end() && retired->second > 0)
    {
        --retired->second;
        return TSTATUS_SUCCESS;
    }
    refuse("CloseDevice: unknown or already closed handle");
    return TSTATUS_INVALID_HANDLE;
}

uint32_t Driver::properties(void* handle, TUsbAudioDeviceProperties* props)
{
    // The record must live to the end of the method, because its lock guards the device read
    // below.
    const DeviceCall call = beginDeviceCall(handle, "GetDeviceProperties");
    Device* d = call.device;
    if (d == nullptr)
        return call.status;
    if (props == nullptr)
    {
        refuse("GetDeviceProperties: no record");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (!d->propertiesReadable)
        return TSTATUS_GENERAL_ERROR;
    std::memset(props, 0, sizeof *props);
    props->usbVendorId = d->vendorId;
    props->usbProductId = d->productId;
    props->usbRevisionId = d->release;
    const bool quirk = (quirks & UACSIM_QUIRK_UNTERMINATED_TEXTS) != 0;
    fillText(props->serialNumberString, 128, d->serial, quirk);
    fillText(props->manufacturerString, 128, u"Ostrid", quirk);
    fillText(props->productString, 128, d->product, quirk);
    return TSTATUS_SUCCESS;
}

uint32_t Driver::configDescriptor(void* handle, uint8_t* buffer, uint32_t size, uint32_t* returned)
{
    const DeviceCall call = beginDeviceCall(handle, "GetUsbConfigDescriptor");
    Device* d = call.device;
    if (d == nullptr)
        return call.status;
    if (buffer == nullptr || returned == nullptr)
    {
        refuse("GetUsbConfigDescriptor: no buffer or no place for the length");
        return TSTATUS_INVALID_PARAMETER;
    }
    // Custom bytes lift this refusal, even though the variant keeps its name.
    if (!d->customDescriptor && d->variant == "unreadable")
        return TSTATUS_GENERAL_ERROR;
    // The full length is reported before the size check. With a descriptor of 300 bytes and a
    // buffer of 64, the host gets 300 and TSTATUS_BUFFER_TOO_SMALL with nothing copied, and can
    // retry with enough room.
    const Bytes bytes = descriptorOf(*d);
    *returned = static_cast<uint32_t>(bytes.size());
    if (bytes.size() > size)
        return TSTATUS_BUFFER_TOO_SMALL;
    std::copy(bytes.begin(), bytes.end(), buffer);
    return TSTATUS_SUCCESS;
}

uint32_t Driver::stringDescriptor(void* handle, uint8_t index, uint16_t language, char16_t* buffer, uint32_t bytes)
{
    const DeviceCall call = beginDeviceCall(handle, "GetUsbStringDescriptorString");
    Device* d = call.device;
    if (d == nullptr)
        return call.status;
    if (buffer == nullptr || bytes < 2)
    {
        refuse("GetUsbStringDescriptorString: no buffer");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (index == 0)
    {
        refuse("GetUsbStringDescriptorString: index 0 is the language table, not a text");
        return TSTATUS_INVALID_PARAMETER;
    }
    // Language 0 asks for the device's default language.
    if (language != 0 && language != 0x0409)
    {
        refuse("GetUsbStringDescriptorString: language " + std::to_string(language) + " not offered");
        return TSTATUS_REQUEST_STALLED;
    }
    const auto table = stringTable(d->product, d->serial);
    auto it = table.find(index);
    if (it == table.end())
    {
        refuse("GetUsbStringDescriptorString: no string " + std::to_string(index));
        return TSTATUS_REQUEST_STALLED;
    }
    // The size arrives in bytes while the text counts in 16-bit units, so an odd last byte is left
    // unused.
    const size_t units = bytes / 2;
    // A string descriptor holds at most 126 units.
    const std::u16string text = it->second.substr(0, 126);
    // With the quirk on, the size check below is skipped and the text goes to fillText whatever
    // its length.
    if ((quirks & UACSIM_QUIRK_UNTERMINATED_TEXTS) != 0)
    {
        fillText(buffer, units, text, true);
        return TSTATUS_SUCCESS;
    }
    // One unit is reserved for the terminator: a buffer of 64 bytes has 32 units and takes a text
    // of up to 31.
    if (text.size() + 1 > units)
        return TSTATUS_BUFFER_TOO_SMALL;
    fillText(buffer, units, text, false);
    return TSTATUS_SUCCESS;
}

// Returns the new device's id, or -2 for an unknown variant or meter mode. A null spec, like a
// zero or null field, selects the defaults. The check comes before an id is taken, so a refused
// spec uses none up.
int Driver::plug(const UacSimDeviceSpec* spec)
{
    UacSimDeviceSpec s = spec != nullptr ? *spec : UacSimDeviceSpec{};
    const std::string variant = s.descriptorVariant != nullptr ? s.descriptorVariant : "default";
    if (!isDescriptorVariant(variant) || s.meterMode < UACSIM_METERS_STATIC || s.meterMode > UACSIM_METERS_SIGNAL)
        return -2;
    std::lock_guard<std::mutex> lock(mutex);
    auto d = std::make_unique<Device>();
    d->id = nextId++;
    d->vendorId = s.vendorId != 0 ? s.vendorId : UACSIM_DEFAULT_VENDOR_ID;
    d->productId = s.productId != 0 ? s.productId : UACSIM_DEFAULT_PRODUCT_ID;
    d->release = s.releaseNumber != 0 ? s.releaseNumber : UACSIM_DEFAULT_RELEASE;
    d->product = toUtf16(s.productText != nullptr ? s.productText : "Dravik");
    // The default serial number follows the id and so differs between devices: id 7 gives
    // DRV100007.
    d->serial = toUtf16(s.serialNumber != nullptr ? s.serialNumber : "DRV" + std::to_string(100000 + d->id));
    d->variant = variant;
    d->meterMode = s.meterMode;
    d->propertiesReadable = s.propertiesUnreadable == 0;
    d->clocks[0] = {true, 48000};
    // Has to come after the variant is set, as the variant decides which layout supplies the
    // controls.
    initialiseStore(*d);
    // The reference is taken before the pointer is moved into the list; the device itself does not
    // move, so it stays valid.
    Device& device = *d;
    devices.push_back(std::move(d));
    connect(device);
    return device.id;
}

int Driver::unplug(int id)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Searched with findDevice because a device in download mode need not count as plugged. This
    // path returns before disconnect, so it retires no handle and signals no event.
    Device* inDownloadMode = findDevice(id);
    if (inDownloadMode != nullptr && inDownloadMode->inDownloadMode)
    {
        // Pulled out while in download mode: it never comes back, the procedure loses it.
        inDownloadMode->inDownloadMode = false;
        return 0;
    }
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    disconnect(*d);
    return 0;
}

// A release from 0 to 0xFFFF is taken as given. With -1 the pending release applies if there is
// one, otherwise the current one stays. The device keeps its id but comes back with a new handle,
// so the host must enumerate and open again.
int Driver::reboot(int id, int32_t release)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (release > 0xFFFF || release < -1)
        return -2;
    // Must precede connect, which overwrites the handle and open count that disconnect retires.
    disconnect(*d);
    if (release >= 0)
        d->release = static_cast<uint16_t>(release);
    else if (d->pendingRelease >= 0)
        d->release = static_cast<uint16_t>(d->pendingRelease);
    d->pendingRelease = -1;
    // A reboot forgets what the host set; the clocks start from the internal one again.
    initialiseStore(*d);
    // Pins count from 1, so pin 1 is entry 0 of the clock source table.
    d->selectedPin = 1;
    d->streamingMode = d->streamingFlags = 0;
    connect(*d);
    return 0;
}

// Lists the ids in the order of plugging; the reversed setting affects only enumerate.
std::vector<int> Driver::pluggedIds()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<int> ids;
    for (auto& d : devices)
        if (d->plugged)
            ids.push_back(d->id);
    return ids;
}

// Gives the handle without opening it, so openDevice refuses it until openByIndex has counted an
// open.
void* Driver::handleOf(int id)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    return d != nullptr ? reinterpret_cast<void*>(d->handle) : nullptr;
}

int Driver::openCountOf(int id)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    return d != nullptr ? d->openCount : -1;
}

int Driver::setEnumerationReversed(bool value)
{
    std::lock_guard<std::mutex> lock(mutex);
    reversed = value;
    return 0;
}

// Takes effect without a reconnect: open handles stay valid and the next descriptor read returns
// the new bytes.
int Driver::setDescriptorVariant(int id, const std::string& variant)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (!isDescriptorVariant(variant))
        return -2;
    // Comparing addresses is enough to see whether the units change. Going from "default" to
    // "extended" resets the store, while variants that share the default layout keep the values
    // the host has set.
    const DeviceLayout* before = &d->layout();
    d->variant = variant;
    d->customDescriptor = false;
    // Other units answer other controls: they start from their defaults.
    if (&d->layout() != before)
        initialiseStore(*d);
    return 0;
}

int Driver::setDescriptorBytes(int id, const uint8_t* bytes, uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (bytes == nullptr && length > 0)
        return -2;
    // Null with length 0 is accepted and gives an empty descriptor, which configDescriptor then
    // returns successfully with length 0. The variant is left alone, so the controls answered stay
    // the same.
    d->descriptor.assign(bytes, bytes + length);
    d->customDescriptor = true;
    return 0;
}

int Driver::setPropertiesReadable(int id, bool readable)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    d->propertiesReadable = readable;
    return 0;
}

std::string Driver::describeDevices()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream out;
    for (auto& d : devices)
    {
        if (!d->plugged)
            continue;
        char line[256];
        // The selected pin is turned into a table index by subtracting 1, so it must stay at 1 or
        // above.
        std::snprintf(line, sizeof line,
                      "id=%d vid=0x%04x pid=0x%04x release=0x%04x handle=0x%lx opens=%d rate=%u clock=%d meters=%s "
                      "descriptor=%s product=\"%s\"\n",
                      d->id, d->vendorId, d->productId, d->release, static_cast<unsigned long>(d->handle), d->openCount,
                      d->sampleRate, clockSources()[d->selectedPin - 1].id,
                      d->meterMode == UACSIM_METERS_SIGNAL ? "signal" : "static",
                      d->customDescriptor ? "custom" : d->variant.c_str(), toUtf8(d->product).c_str());
        out << line;
    }
    return out.str();
}

} // namespace uacsim
