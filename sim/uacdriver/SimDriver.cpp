#include "SimDriver.h"

#include "MeterSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace uacsim
{
namespace
{

constexpr uint32_t supportedRates[] = {44100, 48000, 88200, 96000};
constexpr uint32_t asioSizes[] = {32, 64, 128, 256, 512, 1024, 2048};
constexpr uint32_t clockRecordBase = 0x1000; // clock-source ids the driver hands out: base + pin index
constexpr uint32_t maxImageSize = 16u * 1024u * 1024u;
constexpr uint32_t minImageSize = 16;
constexpr uint32_t uploadImageSize = 64u * 1024u;
constexpr char imageMagic[] = "UACSIMFW";

uint32_t key(uint8_t entity, uint8_t selector, uint8_t channel)
{
    return (uint32_t(entity) << 16) | (uint32_t(selector) << 8) | channel;
}

Bytes littleEndian(int64_t value, int width)
{
    Bytes b(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    return b;
}

uint64_t readLittleEndian(const uint8_t* data, uint32_t width)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < width; ++i)
        v |= uint64_t(data[i]) << (8 * i);
    return v;
}

std::string hex(const uint8_t* data, uint32_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint32_t i = 0; i < length; ++i)
    {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 0xF]);
    }
    return s;
}

// Copies text into a fixed field of units: terminated when shorter than the field, else the
// field holds as much as fits. With the quirk the rest of the field is filled without a zero.
void fillText(char16_t* field, size_t units, const std::u16string& text, bool unterminated)
{
    std::fill(field, field + units, u'\0');
    const size_t n = std::min(units, text.size());
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
    if (unterminated)
        for (size_t i = n; i < units; ++i)
            field[i] = u'#';
}

double linearOfDb(int16_t raw)
{
    if (raw == INT16_MIN)
        return 0.0;
    return std::pow(10.0, (raw / 256.0) / 20.0);
}

// UACSIM_DFU_IN_PLACE=1 keeps a device on the bus during a firmware procedure in a program run.
bool defaultDfuLeavesBus()
{
    const char* inPlace = std::getenv("UACSIM_DFU_IN_PLACE");
    return inPlace == nullptr || std::string(inPlace) != "1";
}

// How long a program run's interfaces take to lock to a new rate or source: 300 ms, or
// UACSIM_RELOCK_MS. Tests start from 0 (UACSIM_Reset) and set it when they want it.
uint32_t programRelockMs()
{
    const char* value = std::getenv("UACSIM_RELOCK_MS");
    return value != nullptr ? static_cast<uint32_t>(std::clamp(std::atol(value), 0L, 10000L)) : 300u;
}

bool validImage(const Bytes& image, uint16_t& release)
{
    if (image.size() < minImageSize || std::memcmp(image.data(), imageMagic, 8) != 0)
        return false;
    release = static_cast<uint16_t>(image[8] | (image[9] << 8));
    return true;
}

} // namespace

std::u16string toUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t extra = 0;
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        if (extra > 0 && i + extra >= text.size())
        {
            out.push_back(u'?');
            break;
        }
        for (size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
    }
    return out;
}

std::string toUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

const char* statusText(uint32_t status)
{
    switch (status)
    {
        case TSTATUS_SUCCESS:
            return "TSTATUS_SUCCESS";
        case TSTATUS_GENERAL_ERROR:
            return "TSTATUS_GENERAL_ERROR";
        case TSTATUS_INVALID_PARAMETER:
            return "TSTATUS_INVALID_PARAMETER";
        case TSTATUS_INVALID_HANDLE:
            return "TSTATUS_INVALID_HANDLE";
        case TSTATUS_DEVICE_NOT_CONNECTED:
            return "TSTATUS_DEVICE_NOT_CONNECTED";
        case TSTATUS_REQUEST_STALLED:
            return "TSTATUS_REQUEST_STALLED";
        case TSTATUS_TIMEOUT:
            return "TSTATUS_TIMEOUT";
        case TSTATUS_BUFFER_TOO_SMALL:
            return "TSTATUS_BUFFER_TOO_SMALL";
        case TSTATUS_NOT_SUPPORTED:
            return "TSTATUS_NOT_SUPPORTED";
        case TSTATUS_BUSY:
            return "TSTATUS_BUSY";
        case TSTATUS_VERSION_MISMATCH:
            return "TSTATUS_VERSION_MISMATCH";
        case TSTATUS_INVALID_STATE:
            return "TSTATUS_INVALID_STATE";
        case TSTATUS_NO_SUCH_DEVICE:
            return "TSTATUS_NO_SUCH_DEVICE";
        default:
            return "TSTATUS_UNKNOWN";
    }
}

// --- Lifetime ------------------------------------------------------------------------------

Driver& Driver::instance()
{
    // Never destroyed with the other statics: the library's unload hook stops its threads.
    static Driver* driver = new Driver();
    return *driver;
}

Driver::Driver()
{
    dfuLeavesBus = defaultDfuLeavesBus();
    relockMs = programRelockMs();
    pacer = std::thread([this] { pacerLoop(); });

    // A program started against the simulated driver finds interfaces plugged already:
    // UACSIM_DEVICES of them (1 when unset), with meters that move unless UACSIM_METERS says "static".
    int count = 1;
    if (const char* env = std::getenv("UACSIM_DEVICES"))
        count = std::clamp(std::atoi(env), 0, 8);
    int meters = UACSIM_METERS_SIGNAL;
    if (const char* env = std::getenv("UACSIM_METERS"))
        meters = std::string(env) == "static" ? UACSIM_METERS_STATIC : UACSIM_METERS_SIGNAL;
    for (int i = 0; i < count; ++i)
    {
        UacSimDeviceSpec spec = {};
        spec.meterMode = meters;
        plug(&spec);
    }
}

Driver::~Driver()
{
    stopPacer();
}

void Driver::stopPacer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        pacerStop = true;
    }
    pacerWake.notify_all();
    if (pacer.joinable())
        pacer.join();
}

// --- Bookkeeping ---------------------------------------------------------------------------

std::optional<Driver::Fault> Driver::callStarts(const char* operation, int deviceId, int entity, int selector)
{
    ++calls[operation];
    for (auto& f : faults)
    {
        if (f.count == 0)
            continue;
        if (f.operation != "*" && f.operation != operation)
            continue;
        if (f.deviceId != 0 && f.deviceId != deviceId)
            continue;
        if (f.entity >= 0 && f.entity != entity)
            continue;
        if (f.selector >= 0 && f.selector != selector)
            continue;
        if (f.skip > 0)
        {
            --f.skip;
            continue;
        }
        if (f.count > 0)
            --f.count;
        return f;
    }
    return std::nullopt;
}

std::optional<uint32_t> Driver::sufferFault(const std::optional<Fault>& fault, uint32_t timeoutMs)
{
    if (!fault)
        return std::nullopt;
    switch (fault->kind)
    {
        case UACSIM_FAULT_DELAY:
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs) +
                                        std::chrono::microseconds(fault->delayUs));
            return std::nullopt;
        case UACSIM_FAULT_TIMEOUT:
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs > 0 ? fault->delayMs : timeoutMs));
            return TSTATUS_TIMEOUT;
        default:
            return fault->status != 0 ? fault->status : TSTATUS_REQUEST_STALLED;
    }
}

void Driver::refuse(const std::string& text)
{
    if (refusals.size() < 10000)
        refusals.push_back(text);
    // A program run shows them where its tests (and a person) see them: UACSIM_REFUSALS=stderr.
    static const bool toStandardError = []
    {
        const char* where = std::getenv("UACSIM_REFUSALS");
        return where != nullptr && std::string(where) == "stderr";
    }();
    if (toStandardError)
        std::fprintf(stderr, "uacsim refused: %s\n", text.c_str());
}

void Driver::signalPnp()
{
    if (!pnpRegistered)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(pnpArrival, &one, sizeof one);
    if (pnpRemoval != pnpArrival)
        written = ::write(pnpRemoval, &one, sizeof one);
}

void Driver::log(int deviceId, const char* operation, uint8_t entity, uint8_t request, uint8_t selector,
                 uint16_t wValue, const void* data, uint32_t length, uint32_t status)
{
    if (setLog.size() >= 100000)
        return;
    UacSimSetRecord r = {};
    r.deviceId = deviceId;
    std::strncpy(r.operation, operation, sizeof r.operation - 1);
    r.entity = entity;
    r.request = request;
    r.selector = selector;
    r.wValue = wValue;
    r.length = length;
    if (data != nullptr)
        std::memcpy(r.data, data, std::min<uint32_t>(length, sizeof r.data));
    r.status = status;
    setLog.push_back(r);
}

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

int Driver::deviceIdOfHandle(void* handle)
{
    const auto h = reinterpret_cast<uintptr_t>(handle);
    for (auto& d : devices)
        if (d->plugged && d->handle == h)
            return d->id;
    return 0;
}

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

void Driver::initialiseStore(Device& device)
{
    device.store.clear();
    for (const auto& spec : controlSpecs())
        for (int ch = spec.firstChannel; ch <= spec.lastChannel; ++ch)
            device.store[key(spec.entity, spec.selector, static_cast<uint8_t>(ch))] =
                littleEndian(spec.defaultValue, spec.width);
}

void Driver::connect(Device& device)
{
    device.plugged = true;
    device.connection = nextConnection++;
    device.handle = 0x5A000000u + static_cast<uintptr_t>(device.connection) * 0x40u;
    device.openCount = 0;
    device.pluggedAt = std::chrono::steady_clock::now();
    signalPnp();
}

void Driver::disconnect(Device& device)
{
    if (!device.plugged)
        return;
    if (device.openCount > 0)
        retiredHandles[device.handle] = device.openCount;
    else
        retiredHandles[device.handle] = 0;
    device.plugged = false;
    device.openCount = 0;
    signalPnp();
}

Bytes Driver::descriptorOf(const Device& device) const
{
    return device.customDescriptor ? device.descriptor : configurationDescriptor(device.variant);
}

// --- Driver functions ----------------------------------------------------------------------

uint32_t Driver::checkApiVersion(uint32_t major, uint32_t minor)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto fault = callStarts("CheckApiVersion", 0);
    if (fault && fault->kind == UACSIM_FAULT_REFUSE)
        return fault->status != 0 ? fault->status : TSTATUS_VERSION_MISMATCH;
    if (!apiAccepted || major != TUSBAUDIO_API_VERSION_MAJOR || minor > TUSBAUDIO_API_VERSION_MINOR)
        return TSTATUS_VERSION_MISMATCH;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::registerPnp(int arrival, int removal, void* window, uint32_t message, uint32_t flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto fault = callStarts("RegisterPnpNotification", 0);
    if (fault && fault->kind == UACSIM_FAULT_REFUSE)
        return fault->status != 0 ? fault->status : TSTATUS_GENERAL_ERROR;
    if (window != nullptr || message != 0 || flags != 0)
    {
        refuse("RegisterPnpNotification: window, message and flags must be 0 (no window messages here)");
        return TSTATUS_INVALID_PARAMETER;
    }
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
    for (auto& d : devices)
        if (d->plugged)
            snapshot.push_back({d.get(), d->connection});
    if (reversed)
        std::reverse(snapshot.begin(), snapshot.end());
    return TSTATUS_SUCCESS;
}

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
    if (!s.device->plugged || s.device->connection != s.connection)
        return TSTATUS_DEVICE_NOT_CONNECTED;
    ++s.device->openCount;
    *handle = reinterpret_cast<void*>(s.device->handle);
    return TSTATUS_SUCCESS;
}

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
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetDeviceProperties", deviceIdOfHandle(handle));
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "GetDeviceProperties");
    if (d == nullptr)
        return status;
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
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetUsbConfigDescriptor", deviceIdOfHandle(handle));
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "GetUsbConfigDescriptor");
    if (d == nullptr)
        return status;
    if (buffer == nullptr || returned == nullptr)
    {
        refuse("GetUsbConfigDescriptor: no buffer or no place for the length");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (!d->customDescriptor && d->variant == "unreadable")
        return TSTATUS_GENERAL_ERROR;
    const Bytes bytes = descriptorOf(*d);
    *returned = static_cast<uint32_t>(bytes.size());
    if (bytes.size() > size)
        return TSTATUS_BUFFER_TOO_SMALL;
    std::copy(bytes.begin(), bytes.end(), buffer);
    return TSTATUS_SUCCESS;
}

uint32_t Driver::stringDescriptor(void* handle, uint8_t index, uint16_t language, char16_t* buffer, uint32_t bytes)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetUsbStringDescriptorString", deviceIdOfHandle(handle));
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "GetUsbStringDescriptorString");
    if (d == nullptr)
        return status;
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
    const size_t units = bytes / 2;
    // A string descriptor holds at most 126 units.
    const std::u16string text = it->second.substr(0, 126);
    if ((quirks & UACSIM_QUIRK_UNTERMINATED_TEXTS) != 0)
    {
        fillText(buffer, units, text, true);
        return TSTATUS_SUCCESS;
    }
    if (text.size() + 1 > units)
        return TSTATUS_BUFFER_TOO_SMALL;
    fillText(buffer, units, text, false);
    return TSTATUS_SUCCESS;
}

uint32_t Driver::controlRequest(void* handle, bool set, uint8_t entity, uint8_t request, uint8_t selector,
                                uint16_t wValue, void* data, uint32_t length, uint32_t* transferred, uint32_t timeoutMs)
{
    const char* operation = set ? "AudioControlRequestSet" : "AudioControlRequestGet";
    lastTimeoutMs.store(timeoutMs);
    std::optional<Fault> fault;
    int deviceId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        deviceId = deviceIdOfHandle(handle);
        fault = callStarts(operation, deviceId, entity, selector);
    }
    if (transferred != nullptr)
        *transferred = 0;
    if (!fault)
        fault = waitForLock(handle, entity, timeoutMs);
    if (auto status = sufferFault(fault, timeoutMs))
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (set)
            log(deviceId, operation, entity, request, selector, wValue, data, length, *status);
        return *status;
    }
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, operation);
    if (d != nullptr)
    {
        if (length > 0 && data == nullptr)
        {
            refuse(std::string(operation) + ": no data buffer");
            status = TSTATUS_INVALID_PARAMETER;
        }
        else if (timeoutMs == 0)
        {
            refuse(std::string(operation) + ": time-out of 0 ms");
            status = TSTATUS_INVALID_PARAMETER;
        }
        else
            status =
                classRequestLocked(*d, set, entity, request, selector, wValue, static_cast<uint8_t*>(data), length);
    }
    if (status == TSTATUS_SUCCESS && transferred != nullptr)
        *transferred = length;
    if (set)
        log(deviceId, operation, entity, request, selector, wValue, data, length, status);
    return status;
}

uint32_t Driver::classRequestLocked(Device& d, bool set, uint8_t entity, uint8_t request, uint8_t selector,
                                    uint16_t wValue, uint8_t* data, uint32_t length)
{
    std::ostringstream where;
    where << (set ? "SET " : "GET ") << (request == TUSBAUDIO_REQUEST_MEM ? "MEM" : "CUR") << " entity " << int(entity)
          << " selector " << int(selector) << " wValue 0x" << std::hex << wValue << std::dec << " length " << length
          << ": ";

    if (request != TUSBAUDIO_REQUEST_CUR && request != TUSBAUDIO_REQUEST_MEM)
    {
        refuse(where.str() + "request code " + std::to_string(request) + " not supported");
        return TSTATUS_REQUEST_STALLED;
    }
    if (selector != (wValue >> 8))
    {
        refuse(where.str() + "the control selector differs from the high byte of wValue");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (!isKnownEntity(entity) || (!d.customDescriptor && d.variant == "no-audio"))
    {
        refuse(where.str() + "no such entity");
        return TSTATUS_REQUEST_STALLED;
    }

    if (request == TUSBAUDIO_REQUEST_MEM)
    {
        if (set)
        {
            refuse(where.str() + "memory is read-only");
            return TSTATUS_REQUEST_STALLED;
        }
        if (entity != ids::mixer)
        {
            refuse(where.str() + "only the mixer has memory");
            return TSTATUS_REQUEST_STALLED;
        }
        return memoryRead(d, wValue, data, length);
    }

    const uint8_t channel = static_cast<uint8_t>(wValue & 0xFF);
    const ControlSpec* spec = findControl(entity, selector, channel);
    if (spec == nullptr)
    {
        refuse(where.str() + "no such control on that channel");
        return TSTATUS_REQUEST_STALLED;
    }
    if (length != spec->width)
    {
        refuse(where.str() + spec->name + " is " + std::to_string(spec->width) + " bytes wide");
        return TSTATUS_REQUEST_STALLED;
    }
    if (set && !spec->writable)
    {
        refuse(where.str() + spec->name + " is read-only");
        return TSTATUS_REQUEST_STALLED;
    }
    if (!set && !spec->readable)
    {
        refuse(where.str() + spec->name + " cannot be read");
        return TSTATUS_REQUEST_STALLED;
    }

    const uint32_t k = key(entity, selector, channel);
    if (!set)
    {
        Bytes value = d.store[k];
        const bool clockSource = entity >= ids::clockInternal && entity <= ids::clockOptical2;
        if (clockSource && selector == 1)
        {
            const ClockState& c = d.clocks[entity - ids::clockInternal];
            value = littleEndian(entity == ids::clockInternal ? d.sampleRate : (c.valid ? c.rate : 0), 4);
        }
        else if (clockSource && selector == 2)
            value = littleEndian(relocking(d)                   ? 0
                                 : entity == ids::clockInternal ? 1
                                                                : (d.clocks[entity - ids::clockInternal].valid ? 1 : 0),
                                 1);
        else if (entity == ids::clockSelector)
            value = littleEndian(d.selectedPin, 1);
        std::copy(value.begin(), value.end(), data);
        return TSTATUS_SUCCESS;
    }

    // SET: the value must be one the control takes.
    const uint64_t raw = readLittleEndian(data, length);
    bool ok = true;
    std::string shown = "0x" + hex(data, length);
    switch (spec->kind)
    {
        case ValueKind::Unsigned:
            ok = static_cast<int64_t>(raw) >= spec->min && static_cast<int64_t>(raw) <= spec->max;
            if (!spec->allowed.empty())
                ok = std::find(spec->allowed.begin(), spec->allowed.end(), static_cast<int64_t>(raw)) !=
                     spec->allowed.end();
            shown = std::to_string(raw);
            break;
        case ValueKind::Decibels:
        {
            const auto v = static_cast<int16_t>(raw);
            ok = v >= spec->min && v <= spec->max;
            shown = std::to_string(v / 256.0) + " dB";
            break;
        }
        case ValueKind::Float:
        {
            float f = 0;
            std::memcpy(&f, data, 4);
            ok = std::isfinite(f) && f >= spec->min && f <= spec->max;
            shown = std::to_string(f);
            break;
        }
    }
    if (!ok)
    {
        refuse(where.str() + spec->name + " does not take " + shown);
        return TSTATUS_REQUEST_STALLED;
    }
    d.store[k] = Bytes(data, data + length);
    if (entity == ids::monitorController && selector == 24)
        ++d.standaloneStores;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::memoryRead(Device& d, uint16_t offset, uint8_t* data, uint32_t length)
{
    static const uint32_t areaSizes[] = {2 * mixerInputs, 2 * mixerOutputs, mixerInputs, mixerOutputs};
    if (offset > 3)
    {
        refuse("GET MEM mixer offset " + std::to_string(offset) + ": no such area (0 to 3)");
        return TSTATUS_REQUEST_STALLED;
    }
    if (length != areaSizes[offset])
    {
        refuse("GET MEM mixer offset " + std::to_string(offset) + ": area is " + std::to_string(areaSizes[offset]) +
               " bytes, asked " + std::to_string(length));
        return TSTATUS_REQUEST_STALLED;
    }
    computeMeters(d);
    switch (offset)
    {
        case 0:
            for (int i = 0; i < mixerInputs; ++i)
            {
                data[2 * i] = static_cast<uint8_t>(d.inputLevels[i] & 0xFF);
                data[2 * i + 1] = static_cast<uint8_t>(d.inputLevels[i] >> 8);
            }
            break;
        case 1:
            for (int i = 0; i < mixerOutputs; ++i)
            {
                data[2 * i] = static_cast<uint8_t>(d.outputLevels[i] & 0xFF);
                data[2 * i + 1] = static_cast<uint8_t>(d.outputLevels[i] >> 8);
            }
            break;
        case 2:
            std::copy(d.inputLamps, d.inputLamps + mixerInputs, data);
            break;
        default:
            std::copy(d.outputLamps, d.outputLamps + mixerOutputs, data);
            break;
    }
    return TSTATUS_SUCCESS;
}

void Driver::computeMeters(Device& d)
{
    if (d.meterMode != UACSIM_METERS_SIGNAL)
        return;
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - d.pluggedAt).count();
    double inputs[mixerInputs];
    for (int i = 0; i < mixerInputs; ++i)
    {
        inputs[i] = signalLevel(i, t);
        d.inputLevels[i] = static_cast<uint16_t>(std::lround(std::min(1.0, inputs[i]) * 65535.0));
        d.inputLamps[i] = inputs[i] >= 0.89 ? 1 : 0; // within 1 dB of full scale
    }
    // The outputs carry what the mixer makes of the inputs at its current gains and volumes.
    const auto stored16 = [&d](uint32_t k)
    {
        const auto it = d.store.find(k);
        return it == d.store.end() || it->second.size() < 2
                   ? INT16_MIN
                   : static_cast<int16_t>(it->second[0] | (it->second[1] << 8));
    };
    for (int o = 0; o < mixerOutputs; ++o)
    {
        double sum = 0.0;
        for (int i = 0; i < mixerInputs; ++i)
            sum += inputs[i] * linearOfDb(stored16(key(ids::mixer, 1, static_cast<uint8_t>(i * mixerOutputs + o))));
        const auto mute = d.store.find(key(ids::mixFeature, 1, static_cast<uint8_t>(o + 1)));
        const bool muted = mute != d.store.end() && !mute->second.empty() && mute->second[0] != 0;
        sum *= muted ? 0.0 : linearOfDb(stored16(key(ids::mixFeature, 2, static_cast<uint8_t>(o + 1))));
        d.outputLevels[o] = static_cast<uint16_t>(std::lround(std::min(1.0, sum) * 65535.0));
        d.outputLamps[o] = sum >= 0.999 ? 1 : 0;
    }
}

void Driver::startRelock(Device& d)
{
    d.relockedAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(relockMs);
}

bool Driver::relocking(const Device& d)
{
    return std::chrono::steady_clock::now() < d.relockedAt;
}

void Driver::followSelectedClock(Device& d)
{
    const uint8_t clockId = clockSources()[d.selectedPin - 1].id;
    if (clockId == ids::clockInternal)
        return;
    const ClockState& c = d.clocks[clockId - ids::clockInternal];
    if (c.valid && c.rate != 0)
        d.sampleRate = c.rate;
}

uint32_t Driver::supportedClockSources(void* handle, uint32_t maxCount, TUsbAudioClockSource* records, uint32_t* count)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetSupportedClockSources", deviceIdOfHandle(handle));
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "GetSupportedClockSources");
    if (d == nullptr)
        return status;
    if (records == nullptr || count == nullptr)
    {
        refuse("GetSupportedClockSources: no records or no place for the count");
        return TSTATUS_INVALID_PARAMETER;
    }
    const auto& sources = clockSources();
    const uint32_t n = std::min<uint32_t>(maxCount, static_cast<uint32_t>(sources.size()));
    const bool quirk = (quirks & UACSIM_QUIRK_UNTERMINATED_TEXTS) != 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        TUsbAudioClockSource& r = records[i];
        std::memset(&r, 0, sizeof r);
        r.clockSourceId = clockRecordBase + i;
        r.clockSourceUnitId = sources[i].id;
        r.clockSelectorPin = i + 1;
        const bool valid = sources[i].id == ids::clockInternal || d->clocks[i].valid;
        r.clockIsValid = valid ? 1 : 0;
        r.sampleRate = sources[i].id == ids::clockInternal ? d->sampleRate : (valid ? d->clocks[i].rate : 0);
        std::u16string name;
        for (const char* p = sources[i].name; *p; ++p)
            name.push_back(static_cast<char16_t>(*p));
        fillText(r.clockNameString, 160, name, quirk);
    }
    *count = (quirks & UACSIM_QUIRK_CLOCK_COUNT_OVERFLOW) != 0 ? maxCount + 2 : n;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::setCurrentClockSource(void* handle, uint32_t id)
{
    std::optional<Fault> fault;
    int deviceId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        deviceId = deviceIdOfHandle(handle);
        fault = callStarts("SetCurrentClockSource", deviceId);
    }
    if (auto status = sufferFault(fault, 0))
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(deviceId, "SetCurrentClockSource", 0, 0, 0, 0, &id, 4, *status);
        return *status;
    }
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "SetCurrentClockSource");
    if (d != nullptr)
    {
        if (id < clockRecordBase || id >= clockRecordBase + clockSourceCount)
        {
            refuse("SetCurrentClockSource: " + std::to_string(id) + " is no clock-source id this driver gave out");
            status = TSTATUS_INVALID_PARAMETER;
        }
        else
        {
            const uint8_t pin = static_cast<uint8_t>(id - clockRecordBase + 1);
            const uint8_t unit = clockSources()[pin - 1].id;
            if (unit != ids::clockInternal && !d->clocks[unit - ids::clockInternal].valid)
            {
                // The one rule for a source without a signal: the device does not switch to it.
                status = TSTATUS_INVALID_STATE;
            }
            else
            {
                if (pin != d->selectedPin)
                    startRelock(*d);
                d->selectedPin = pin;
                followSelectedClock(*d);
            }
        }
    }
    log(deviceId, "SetCurrentClockSource", 0, 0, 0, 0, &id, 4, status);
    return status;
}

uint32_t Driver::currentSampleRate(void* handle, uint32_t* rate)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetCurrentSampleRate", deviceIdOfHandle(handle));
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "GetCurrentSampleRate");
    if (d == nullptr)
        return status;
    if (rate == nullptr)
    {
        refuse("GetCurrentSampleRate: no place for the rate");
        return TSTATUS_INVALID_PARAMETER;
    }
    *rate = d->sampleRate;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::setSampleRate(void* handle, uint32_t rate)
{
    std::optional<Fault> fault;
    int deviceId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        deviceId = deviceIdOfHandle(handle);
        fault = callStarts("SetSampleRate", deviceId);
    }
    if (auto status = sufferFault(fault, 0))
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(deviceId, "SetSampleRate", 0, 0, 0, 0, &rate, 4, *status);
        return *status;
    }
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "SetSampleRate");
    if (d != nullptr)
    {
        const uint8_t clockId = clockSources()[d->selectedPin - 1].id;
        const ClockState& c = d->clocks[clockId - ids::clockInternal];
        if (std::find(std::begin(supportedRates), std::end(supportedRates), rate) == std::end(supportedRates))
        {
            refuse("SetSampleRate: " + std::to_string(rate) + " Hz is not supported");
            status = TSTATUS_INVALID_PARAMETER;
        }
        else if (clockId != ids::clockInternal && c.valid && c.rate != rate)
        {
            refuse("SetSampleRate: the device follows an external clock at " + std::to_string(c.rate) + " Hz");
            status = TSTATUS_INVALID_STATE;
        }
        else
        {
            if (rate != d->sampleRate)
                startRelock(*d);
            d->sampleRate = rate;
        }
    }
    log(deviceId, "SetSampleRate", 0, 0, 0, 0, &rate, 4, status);
    return status;
}

uint32_t Driver::asioInstanceInfo(uint32_t instance, TUsbAudioAsioInstanceInfo* info)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetASIOInstanceInfo", 0);
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    if (info == nullptr || instance != 0)
    {
        refuse("GetASIOInstanceInfo: only instance 0 exists, and a record is needed");
        return TSTATUS_INVALID_PARAMETER;
    }
    Device* first = nullptr;
    uint32_t plugged = 0;
    for (auto& d : devices)
        if (d->plugged)
        {
            ++plugged;
            if (first == nullptr)
                first = d.get();
        }
    if (first == nullptr)
        return TSTATUS_NO_SUCH_DEVICE;
    std::memset(info, 0, sizeof *info);
    info->instanceKey = asioKey;
    info->deviceCount = plugged;
    info->inputChannels = 11;
    info->outputChannels = 4;
    info->sampleRate = first->sampleRate;
    info->inputLatency = asioCurrent + 48;
    info->outputLatency = asioCurrent + 64;
    info->currentBufferSize = asioCurrent;
    info->bufferSizeCount = static_cast<uint32_t>(std::size(asioSizes));
    std::copy(std::begin(asioSizes), std::end(asioSizes), info->bufferSizes);
    return TSTATUS_SUCCESS;
}

uint32_t Driver::setAsioBufferSize(uint32_t instance, uint32_t instanceKey, uint32_t size, uint32_t flags)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("SetASIOBufferPreferredSize", 0);
    }
    const uint32_t values[] = {instance, instanceKey, size, flags};
    if (auto status = sufferFault(fault, 0))
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(0, "SetASIOBufferPreferredSize", 0, 0, 0, 0, values, sizeof values, *status);
        return *status;
    }
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = TSTATUS_SUCCESS;
    if (instance != 0 || instanceKey != asioKey)
    {
        refuse("SetASIOBufferPreferredSize: instance 0 with the key of its record expected");
        status = TSTATUS_INVALID_PARAMETER;
    }
    else if (flags != TUSBAUDIO_ASIO_BUFFER_FLAG_APPLY)
    {
        refuse("SetASIOBufferPreferredSize: flags must be 0x10000");
        status = TSTATUS_INVALID_PARAMETER;
    }
    else if (std::find(std::begin(asioSizes), std::end(asioSizes), size) == std::end(asioSizes))
    {
        refuse("SetASIOBufferPreferredSize: " + std::to_string(size) + " samples is not offered");
        status = TSTATUS_INVALID_PARAMETER;
    }
    else
        asioCurrent = size;
    log(0, "SetASIOBufferPreferredSize", 0, 0, 0, 0, values, sizeof values, status);
    return status;
}

uint32_t Driver::setStreamingMode(void* handle, uint32_t mode, uint32_t flags)
{
    std::optional<Fault> fault;
    int deviceId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        deviceId = deviceIdOfHandle(handle);
        fault = callStarts("SetDeviceStreamingMode", deviceId);
    }
    const uint32_t values[] = {mode, flags};
    if (auto status = sufferFault(fault, 0))
    {
        std::lock_guard<std::mutex> lock(mutex);
        log(deviceId, "SetDeviceStreamingMode", 0, 0, 0, 0, values, sizeof values, *status);
        return *status;
    }
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    Device* d = openDevice(handle, status, "SetDeviceStreamingMode");
    if (d != nullptr)
    {
        if (mode > 2 || flags > 1)
        {
            refuse("SetDeviceStreamingMode: mode 0 to 2 and flags 0 or 1 expected");
            status = TSTATUS_INVALID_PARAMETER;
        }
        else
        {
            d->streamingMode = mode;
            d->streamingFlags = flags;
        }
    }
    log(deviceId, "SetDeviceStreamingMode", 0, 0, 0, 0, values, sizeof values, status);
    return status;
}

// --- Firmware download ---------------------------------------------------------------------

uint32_t Driver::loadFirmware(const uint8_t* image, uint32_t size, uint32_t flags)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("LoadFirmwareImageFromBuffer", 0);
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    if (image == nullptr || size < minImageSize || size > maxImageSize || flags != 0)
    {
        refuse("LoadFirmwareImageFromBuffer: an image of 16 bytes to 16 MiB and flags 0 expected");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (dfuState >= TUSBAUDIO_DFU_STATE_STARTING && dfuState <= TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return TSTATUS_BUSY;
    loadedImage.assign(image, image + size);
    imageLoaded = true;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::startDfu(int mode, uint32_t deviceIndex, uint32_t target, uint32_t flags)
{
    const char* operation = mode == dfuDownload ? "StartDfuDownload"
                            : mode == dfuUpload ? "StartDfuUpload"
                                                : "StartDfuRevertToFactoryImage";
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts(operation, 0);
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    if (target != 0 || flags != 0)
    {
        refuse(std::string(operation) + ": target image 0 and flags 0 expected");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (dfuState >= TUSBAUDIO_DFU_STATE_STARTING && dfuState <= TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return TSTATUS_BUSY;
    if (dfuState == TUSBAUDIO_DFU_STATE_FINISHED)
    {
        refuse(std::string(operation) + ": the finished procedure was not ended");
        return TSTATUS_INVALID_STATE;
    }
    if (deviceIndex >= snapshot.size() || !snapshot[deviceIndex].device->plugged ||
        snapshot[deviceIndex].device->connection != snapshot[deviceIndex].connection)
        return TSTATUS_NO_SUCH_DEVICE;
    if (mode == dfuDownload && !imageLoaded)
    {
        refuse("StartDfuDownload: no firmware image loaded");
        return TSTATUS_INVALID_STATE;
    }
    Device* d = snapshot[deviceIndex].device;
    dfuMode = static_cast<DfuMode>(mode);
    dfuDevice = d->id;
    dfuConnection = d->connection;
    dfuState = TUSBAUDIO_DFU_STATE_STARTING;
    dfuDone = 0;
    dfuTotal = mode == dfuDownload ? static_cast<uint32_t>(loadedImage.size()) : uploadImageSize;
    dfuCompletion = TSTATUS_SUCCESS;
    dfuLeavingSteps = 0;
    if (mode == dfuUpload)
    {
        uploadedImage.clear();
        imageUploaded = false;
    }
    pacerWake.notify_all();
    return TSTATUS_SUCCESS;
}

void Driver::dfuAdvance()
{
    if (dfuState < TUSBAUDIO_DFU_STATE_STARTING || dfuState > TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return;
    Device* d = findDevice(dfuDevice);
    if (!dfuDevicePresent(d))
    {
        dfuState = TUSBAUDIO_DFU_STATE_DEVICE_LOST;
        dfuCompletion = TSTATUS_DEVICE_NOT_CONNECTED;
        return;
    }
    switch (dfuState)
    {
        case TUSBAUDIO_DFU_STATE_STARTING:
            dfuState = TUSBAUDIO_DFU_STATE_ENTERING_DFU;
            if (dfuLeavesBus)
                dfuEnterDownloadMode(*d);
            return;
        case TUSBAUDIO_DFU_STATE_ENTERING_DFU:
            dfuState = TUSBAUDIO_DFU_STATE_IN_PROGRESS;
            return;
        case TUSBAUDIO_DFU_STATE_IN_PROGRESS:
        {
            const uint32_t chunk = std::max<uint32_t>(1, dfuTotal / 50);
            dfuDone = std::min(dfuTotal, dfuDone + chunk);
            if (dfuFailAt >= 0 && dfuDone >= dfuFailAt)
            {
                dfuDone = static_cast<uint32_t>(std::min<int64_t>(dfuFailAt, dfuTotal));
                dfuState = TUSBAUDIO_DFU_STATE_FAILED;
                dfuCompletion = TSTATUS_GENERAL_ERROR;
                dfuLeaveDownloadMode(*d, -1);
                return;
            }
            if (dfuDone == dfuTotal)
                dfuState = TUSBAUDIO_DFU_STATE_LEAVING_DFU;
            return;
        }
        default:
            break;
    }
    // Leaving download mode: the device checks what it received.
    if (++dfuLeavingSteps < 2)
        return;
    if (dfuMode == dfuDownload)
    {
        uint16_t release = 0;
        if (!validImage(loadedImage, release))
        {
            dfuState = TUSBAUDIO_DFU_STATE_FAILED;
            dfuCompletion = TSTATUS_INVALID_PARAMETER;
            refuse("firmware download: the image is not one for this device (no UACSIMFW header)");
            dfuLeaveDownloadMode(*d, -1);
            return;
        }
        d->pendingRelease = release;
    }
    else if (dfuMode == dfuRevert)
        d->pendingRelease = UACSIM_FACTORY_RELEASE;
    else
    {
        uploadedImage.resize(uploadImageSize);
        UACSIM_MakeFirmwareImage(d->release, uploadedImage.data(), uploadImageSize);
        imageUploaded = true;
    }
    dfuState = TUSBAUDIO_DFU_STATE_FINISHED;
    dfuLeaveDownloadMode(*d, d->pendingRelease);
}

bool Driver::dfuDevicePresent(const Device* d) const
{
    if (d == nullptr)
        return false;
    if (d->inDownloadMode)
        return true;
    return d->plugged && d->connection == dfuConnection;
}

// The device leaves the bus as an audio device (its removal is signalled and its handle answers
// "not connected") while it takes the image in download mode.
void Driver::dfuEnterDownloadMode(Device& d)
{
    disconnect(d);
    d.inDownloadMode = true;
}

// Back from download mode: the device starts again on a new handle, with the new release when the
// procedure gave one (-1 keeps the old one). Without leaving the bus the release waits for a reboot.
void Driver::dfuLeaveDownloadMode(Device& d, int32_t newRelease)
{
    if (!d.inDownloadMode)
        return;
    d.inDownloadMode = false;
    if (newRelease >= 0)
        d.release = static_cast<uint16_t>(newRelease);
    d.pendingRelease = -1;
    initialiseStore(d);
    d.selectedPin = 1;
    d.streamingMode = d.streamingFlags = 0;
    connect(d);
}

void Driver::pacerLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!pacerStop)
    {
        const bool running =
            !dfuManual && dfuState >= TUSBAUDIO_DFU_STATE_STARTING && dfuState <= TUSBAUDIO_DFU_STATE_LEAVING_DFU;
        if (!running)
        {
            pacerWake.wait(lock);
            continue;
        }
        pacerWake.wait_for(lock, std::chrono::milliseconds(dfuStepMs));
        if (!pacerStop && !dfuManual)
            dfuAdvance();
    }
}

uint32_t Driver::dfuStatus(uint32_t* state, uint32_t* done, uint32_t* total, uint32_t* completion)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetDfuStatus", 0);
    }
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    if (state != nullptr)
        *state = dfuState;
    if (done != nullptr)
        *done = dfuDone;
    if (total != nullptr)
        *total = dfuTotal;
    if (completion != nullptr)
        *completion = dfuCompletion;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::endDfu()
{
    std::lock_guard<std::mutex> lock(mutex);
    callStarts("EndDfuProc", 0);
    if (dfuState == TUSBAUDIO_DFU_STATE_IDLE)
    {
        refuse("EndDfuProc: no procedure to end");
        return TSTATUS_INVALID_STATE;
    }
    if (dfuState < TUSBAUDIO_DFU_STATE_FINISHED)
        return TSTATUS_BUSY;
    dfuState = TUSBAUDIO_DFU_STATE_IDLE;
    dfuMode = dfuNone;
    dfuDone = dfuTotal = 0;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::firmwareImageSize(uint32_t* size, uint32_t kind)
{
    std::lock_guard<std::mutex> lock(mutex);
    callStarts("GetFirmwareImageSize", 0);
    if (size == nullptr || kind > TUSBAUDIO_IMAGE_UPLOADED)
    {
        refuse("GetFirmwareImageSize: a place for the size and image kind 0 or 1 expected");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (kind == TUSBAUDIO_IMAGE_LOADED)
    {
        if (!imageLoaded)
            return TSTATUS_INVALID_STATE;
        *size = static_cast<uint32_t>(loadedImage.size());
        return TSTATUS_SUCCESS;
    }
    if (!imageUploaded)
        return TSTATUS_INVALID_STATE;
    *size = (quirks & UACSIM_QUIRK_HUGE_UPLOAD_SIZE) != 0 ? 0xFFFFFFF0u : static_cast<uint32_t>(uploadedImage.size());
    return TSTATUS_SUCCESS;
}

uint32_t Driver::firmwareImage(uint8_t* buffer, uint32_t size, uint32_t* copied, uint32_t offset)
{
    std::lock_guard<std::mutex> lock(mutex);
    callStarts("GetFirmwareImage", 0);
    if (buffer == nullptr || copied == nullptr)
    {
        refuse("GetFirmwareImage: no buffer or no place for the count");
        return TSTATUS_INVALID_PARAMETER;
    }
    if (!imageUploaded)
        return TSTATUS_INVALID_STATE;
    if (offset > uploadedImage.size())
        return TSTATUS_INVALID_PARAMETER;
    const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(uploadedImage.size()) - offset);
    std::memcpy(buffer, uploadedImage.data() + offset, n);
    *copied = n;
    return TSTATUS_SUCCESS;
}

uint32_t Driver::unloadFirmware()
{
    std::lock_guard<std::mutex> lock(mutex);
    callStarts("UnloadFirmwareImage", 0);
    if (dfuState >= TUSBAUDIO_DFU_STATE_STARTING && dfuState <= TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return TSTATUS_BUSY;
    loadedImage.clear();
    imageLoaded = false;
    uploadedImage.clear();
    imageUploaded = false;
    return TSTATUS_SUCCESS;
}

// --- Control -------------------------------------------------------------------------------

void Driver::reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& d : devices)
        disconnect(*d);
    devices.clear();
    nextId = 1;
    retiredHandles.clear();
    snapshot.clear();
    reversed = false;
    faults.clear();
    setLog.clear();
    calls.clear();
    quirks = 0;
    apiAccepted = true;
    ++asioKey;
    asioCurrent = 256;
    dfuState = TUSBAUDIO_DFU_STATE_IDLE;
    dfuMode = dfuNone;
    dfuDone = dfuTotal = 0;
    dfuCompletion = 0;
    loadedImage.clear();
    imageLoaded = false;
    uploadedImage.clear();
    imageUploaded = false;
    dfuManual = false;
    dfuStepMs = 20;
    dfuFailAt = -1;
    dfuLeavesBus = defaultDfuLeavesBus();
    relockMs = 0;
}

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
    d->serial = toUtf16(s.serialNumber != nullptr ? s.serialNumber : "DRV" + std::to_string(100000 + d->id));
    d->variant = variant;
    d->meterMode = s.meterMode;
    d->propertiesReadable = s.propertiesUnreadable == 0;
    d->clocks[0] = {true, 48000};
    initialiseStore(*d);
    Device& device = *d;
    devices.push_back(std::move(d));
    connect(device);
    return device.id;
}

int Driver::unplug(int id)
{
    std::lock_guard<std::mutex> lock(mutex);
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

int Driver::reboot(int id, int32_t release)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (release > 0xFFFF || release < -1)
        return -2;
    disconnect(*d);
    if (release >= 0)
        d->release = static_cast<uint16_t>(release);
    else if (d->pendingRelease >= 0)
        d->release = static_cast<uint16_t>(d->pendingRelease);
    d->pendingRelease = -1;
    // A reboot forgets what the host set; the clocks start from the internal one again.
    initialiseStore(*d);
    d->selectedPin = 1;
    d->streamingMode = d->streamingFlags = 0;
    connect(*d);
    return 0;
}

std::vector<int> Driver::pluggedIds()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<int> ids;
    for (auto& d : devices)
        if (d->plugged)
            ids.push_back(d->id);
    return ids;
}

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

int Driver::setDescriptorVariant(int id, const std::string& variant)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (!isDescriptorVariant(variant))
        return -2;
    d->variant = variant;
    d->customDescriptor = false;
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

int Driver::setControl(int id, uint8_t entity, uint8_t selector, uint8_t channel, const void* data, uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    const ControlSpec* spec = findControl(entity, selector, channel);
    if (spec == nullptr || data == nullptr || length != spec->width)
        return -2;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Clock rates and validity come from the clocks (UACSIM_SetClock), not from a stored value.
    if (entity >= ids::clockInternal && entity <= ids::clockOptical2 && (selector == 1 || selector == 2))
        return -2;
    if (entity == ids::clockSelector)
    {
        if (bytes[0] < 1 || bytes[0] > clockSourceCount)
            return -2;
        d->selectedPin = bytes[0];
        followSelectedClock(*d);
        return 0;
    }
    d->store[key(entity, selector, channel)] = Bytes(bytes, bytes + length);
    return 0;
}

int Driver::getControl(int id, uint8_t entity, uint8_t selector, uint8_t channel, void* data, uint32_t length)
{
    Device* d = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        d = pluggedDevice(id);
        if (d == nullptr)
            return -1;
        const ControlSpec* spec = findControl(entity, selector, channel);
        if (spec == nullptr || data == nullptr || length < spec->width)
            return -2;
        // Answer as a CUR GET would, readable or not.
        Bytes value = d->store[key(entity, selector, channel)];
        if (spec->readable)
        {
            std::vector<uint8_t> buffer(spec->width);
            const uint16_t wValue = static_cast<uint16_t>((selector << 8) | channel);
            const size_t refusalsBefore = refusals.size();
            if (classRequestLocked(*d, false, entity, TUSBAUDIO_REQUEST_CUR, selector, wValue, buffer.data(),
                                   spec->width) == TSTATUS_SUCCESS)
                value = buffer;
            refusals.resize(refusalsBefore);
        }
        std::copy(value.begin(), value.end(), static_cast<uint8_t*>(data));
        return static_cast<int>(value.size());
    }
}

int Driver::setMeterMode(int id, int mode)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (mode != UACSIM_METERS_STATIC && mode != UACSIM_METERS_SIGNAL)
        return -2;
    d->meterMode = mode;
    return 0;
}

int Driver::setMeterLevel(int id, bool output, uint32_t index, uint16_t level)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (index >= static_cast<uint32_t>(output ? mixerOutputs : mixerInputs))
        return -2;
    (output ? d->outputLevels : d->inputLevels)[index] = level;
    return 0;
}

int Driver::setIndicator(int id, bool output, uint32_t index, bool lit)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (index >= static_cast<uint32_t>(output ? mixerOutputs : mixerInputs))
        return -2;
    (output ? d->outputLamps : d->inputLamps)[index] = lit ? 1 : 0;
    return 0;
}

int Driver::setClock(int id, uint8_t clockId, bool valid, uint32_t rate)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (clockId < ids::clockInternal || clockId > ids::clockOptical2)
        return -2;
    if (valid && std::find(std::begin(supportedRates), std::end(supportedRates), rate) == std::end(supportedRates))
        return -2;
    if (clockId == ids::clockInternal)
    {
        // The internal clock is always valid; its rate is the driver's (changed by another program).
        if (!valid)
            return -2;
        d->sampleRate = rate;
        return 0;
    }
    d->clocks[clockId - ids::clockInternal] = {valid, valid ? rate : 0};
    followSelectedClock(*d);
    return 0;
}

int Driver::sampleRateOf(int id, uint32_t* rate)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (rate == nullptr)
        return -2;
    *rate = d->sampleRate;
    return 0;
}

int Driver::selectedClockOf(int id, uint8_t* clockId)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (clockId == nullptr)
        return -2;
    *clockId = clockSources()[d->selectedPin - 1].id;
    return 0;
}

int Driver::streamingModeOf(int id, uint32_t* mode, uint32_t* flags)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (mode == nullptr || flags == nullptr)
        return -2;
    *mode = d->streamingMode;
    *flags = d->streamingFlags;
    return 0;
}

int Driver::asioBufferSize(uint32_t* size)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (size == nullptr)
        return -2;
    *size = asioCurrent;
    return 0;
}

int Driver::standaloneStoresOf(int id)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    return d != nullptr ? d->standaloneStores : -1;
}

int Driver::addFault(const UacSimFault& f)
{
    if (f.operation == nullptr || f.kind < UACSIM_FAULT_REFUSE || f.kind > UACSIM_FAULT_TIMEOUT || f.count == 0 ||
        f.skip < 0)
        return -2;
    std::lock_guard<std::mutex> lock(mutex);
    faults.push_back(
        {f.operation, f.deviceId, f.entity, f.selector, f.kind, f.delayMs, f.delayUs, f.status, f.skip, f.count});
    return 0;
}

void Driver::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

void Driver::setQuirks(uint32_t value)
{
    std::lock_guard<std::mutex> lock(mutex);
    quirks = value;
}

void Driver::setApiVersionAccepted(bool accepted)
{
    std::lock_guard<std::mutex> lock(mutex);
    apiAccepted = accepted;
}

uint32_t Driver::setLogCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<uint32_t>(setLog.size());
}

int Driver::setLogEntry(uint32_t index, UacSimSetRecord* record)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (record == nullptr || index >= setLog.size())
        return -2;
    *record = setLog[index];
    return 0;
}

void Driver::clearSetLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    setLog.clear();
}

uint32_t Driver::refusalCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<uint32_t>(refusals.size());
}

std::string Driver::refusal(uint32_t index)
{
    std::lock_guard<std::mutex> lock(mutex);
    return index < refusals.size() ? refusals[index] : std::string();
}

void Driver::clearRefusals()
{
    std::lock_guard<std::mutex> lock(mutex);
    refusals.clear();
}

std::optional<std::string> Driver::takeRefusal()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (refusals.empty())
        return std::nullopt;
    std::string oldest = std::move(refusals.front());
    refusals.erase(refusals.begin());
    return oldest;
}

uint32_t Driver::callCount(const std::string& operation)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = calls.find(operation);
    return it != calls.end() ? it->second : 0;
}

int Driver::setDfuPacing(bool manual, uint32_t stepMs)
{
    if (stepMs == 0 || stepMs > 60000)
        return -2;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dfuManual = manual;
        dfuStepMs = stepMs;
    }
    pacerWake.notify_all();
    return 0;
}

int Driver::dfuStep(uint32_t steps)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (uint32_t i = 0; i < steps; ++i)
        dfuAdvance();
    return static_cast<int>(dfuState);
}

int Driver::setDfuFailure(int32_t atBytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    dfuFailAt = atBytes < 0 ? -1 : atBytes;
    return 0;
}

std::optional<Driver::Fault> Driver::waitForLock(void* handle, uint8_t entity, uint32_t timeoutMs)
{
    std::chrono::steady_clock::duration left{};
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto h = reinterpret_cast<uintptr_t>(handle);
        for (auto& d : devices)
            if (d->plugged && d->handle == h)
                left = d->relockedAt - std::chrono::steady_clock::now();
    }
    // The clock units answer while they lock; the others wait for the clock.
    const bool clockUnit = entity >= ids::clockSelector && entity <= ids::clockOptical2;
    if (clockUnit || left <= std::chrono::steady_clock::duration::zero())
        return std::nullopt;
    const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    if (leftUs >= int64_t(timeoutMs) * 1000)
        return Fault{"", 0, -1, -1, UACSIM_FAULT_TIMEOUT, timeoutMs, 0, 0, 0, 1};
    return Fault{"", 0, -1, -1, UACSIM_FAULT_DELAY, 0, static_cast<uint32_t>(leftUs), 0, 0, 1};
}

int Driver::setRelockTime(uint32_t milliseconds)
{
    if (milliseconds > 10000)
        return -2;
    std::lock_guard<std::mutex> lock(mutex);
    relockMs = milliseconds;
    return 0;
}

int Driver::setDfuReenumeration(bool leavesBus)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (dfuState >= TUSBAUDIO_DFU_STATE_STARTING && dfuState <= TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return -3;
    dfuLeavesBus = leavesBus;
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

std::string Driver::describeSetLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream out;
    for (const auto& r : setLog)
    {
        out << "device=" << r.deviceId << " " << r.operation;
        if (std::strcmp(r.operation, "AudioControlRequestSet") == 0)
            out << " entity=" << int(r.entity) << " request=" << int(r.request) << " selector=" << int(r.selector)
                << " wValue=0x" << std::hex << r.wValue << std::dec;
        out << " data=" << hex(r.data, std::min<uint32_t>(r.length, sizeof r.data))
            << " status=" << statusText(r.status) << "\n";
    }
    return out.str();
}

std::string Driver::describeDfu()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream out;
    out << "state=" << dfuState << " done=" << dfuDone << " total=" << dfuTotal
        << " completion=" << statusText(dfuCompletion) << " pacing=" << (dfuManual ? "manual" : "paced")
        << " step-ms=" << dfuStepMs << " fail-at=" << dfuFailAt << " reenumerates=" << (dfuLeavesBus ? "yes" : "no")
        << "\n";
    return out.str();
}

} // namespace uacsim
