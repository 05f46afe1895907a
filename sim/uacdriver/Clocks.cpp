// The simulated driver's clocks and streaming settings: clock sources and their selection, the
// sample rate and the re-lock after a change, ASIO buffer sizes and the streaming mode.
#include "DriverDetail.h"

namespace uacsim
{
using namespace detail;

// Marks the device as unsettled for relockMs from now. A second call during the wait starts the
// full time again from that moment, because the stored end point is overwritten rather than
// extended. Neither this helper nor the two below takes the mutex; setClock calls
// followSelectedClock with it held, and a std::mutex cannot be locked twice by one thread.
void Driver::startRelock(Device& d)
{
    // The steady clock cannot be set back or forward, so a change of the system time neither
    // shortens nor prolongs the wait.
    d.relockedAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(relockMs);
}

// Nothing has to clear the state afterwards: it ends by itself once the stored time has passed.
// With relockMs at 0 the end point is the moment of the change, so the device counts as locked at
// once.
bool Driver::relocking(const Device& d)
{
    return std::chrono::steady_clock::now() < d.relockedAt;
}

// Copies the rate of the selected external source into the device. With the internal clock
// selected, or a source that has no signal, the device keeps the rate it had: if a source at 48000
// Hz is lost, sampleRate stays 48000.
void Driver::followSelectedClock(Device& d)
{
    // Pins count from 1 and the source table from 0, so pin 1 reads entry 0. selectedPin must
    // therefore never be 0.
    const uint8_t clockId = clockSources()[d.selectedPin - 1].id;
    if (clockId == ids::clockInternal)
        return;
    // The clocks array is indexed by the distance of the id from clockInternal, which puts the
    // internal clock at index 0.
    const ClockState& c = d.clocks[clockId - ids::clockInternal];
    if (c.valid && c.rate != 0)
        d.sampleRate = c.rate;
}

// Fills one record for each source, up to maxCount, and returns success even when the caller's
// array is too short for the whole table. The id written to a record is what setCurrentClockSource
// expects back.
uint32_t Driver::supportedClockSources(void* handle, uint32_t maxCount, TUsbAudioClockSource* records, uint32_t* count)
{
    const DeviceCall call = beginDeviceCall(handle, "GetSupportedClockSources");
    Device* d = call.device;
    if (d == nullptr)
        return call.status;
    if (records == nullptr || count == nullptr)
    {
        refuse("GetSupportedClockSources: no records or no place for the count");
        return TSTATUS_INVALID_PARAMETER;
    }
    const auto& sources = clockSources();
    const uint32_t n = std::min<uint32_t>(maxCount, static_cast<uint32_t>(sources.size()));
    // The quirks make the answer deliberately odd for testing callers. This one is handed to
    // fillText with each name; the other, at the end, reports maxCount + 2, so a caller with room
    // for 4 records is told 6 while no more than 4 were written.
    const bool quirk = (quirks & UACSIM_QUIRK_UNTERMINATED_TEXTS) != 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        TUsbAudioClockSource& r = records[i];
        std::memset(&r, 0, sizeof r);
        // Id and pin come from the same index: record 0 has id clockRecordBase and pin 1, record 1
        // has clockRecordBase + 1 and pin 2. setCurrentClockSource undoes this sum, so both must
        // change together.
        r.clockSourceId = clockRecordBase + i;
        r.clockSourceUnitId = sources[i].id;
        r.clockSelectorPin = i + 1;
        // The table index i serves here as the index into clocks, while other methods use id minus
        // clockInternal. The two agree as long as the source table lists its ids without gaps,
        // starting at clockInternal.
        const bool valid = sources[i].id == ids::clockInternal || d->clocks[i].valid;
        r.clockIsValid = valid ? 1 : 0;
        // The internal clock reports the device's present rate, whichever source is selected. An
        // external source reports its own rate, or 0 without a signal.
        r.sampleRate = sources[i].id == ids::clockInternal ? d->sampleRate : (valid ? d->clocks[i].rate : 0);
        std::u16string name;
        for (const char* p = sources[i].name; *p; ++p)
            name.push_back(static_cast<char16_t>(*p));
        fillText(r.clockNameString, 160, name, quirk);
    }
    *count = (quirks & UACSIM_QUIRK_CLOCK_COUNT_OVERFLOW) != 0 ? maxCount + 2 : n;
    return TSTATUS_SUCCESS;
}

// Takes a record id from supportedClockSources, not a unit id. A failed device call skips the
// checks but still reaches the log with its status, as do refused requests.
uint32_t Driver::setCurrentClockSource(void* handle, uint32_t id)
{
    const DeviceCall call = beginDeviceCall(handle, "SetCurrentClockSource");
    const int deviceId = call.deviceId;
    uint32_t status = call.status;
    if (Device* d = call.device)
    {
        if (id < clockRecordBase || id >= clockRecordBase + clockSourceCount)
        {
            refuse("SetCurrentClockSource: " + std::to_string(id) + " is no clock-source id this driver gave out");
            status = TSTATUS_INVALID_PARAMETER;
        }
        else
        {
            // The range check above makes this subtraction fit: clockRecordBase + 2 becomes pin 3,
            // whose unit stands at table entry 2.
            const uint8_t pin = static_cast<uint8_t>(id - clockRecordBase + 1);
            const uint8_t unit = clockSources()[pin - 1].id;
            if (unit != ids::clockInternal && !d->clocks[unit - ids::clockInternal].valid)
            {
                // The one rule for a source without a signal: the device does not switch to it.
                status = TSTATUS_INVALID_STATE;
            }
            else
            {
                // The comparison needs the old pin, so it comes before the assignment. Choosing
                // the pin already in use starts no re-lock, yet the rate is still brought in line
                // with the source below.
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
    const DeviceCall call = beginDeviceCall(handle, "GetCurrentSampleRate");
    Device* d = call.device;
    if (d == nullptr)
        return call.status;
    if (rate == nullptr)
    {
        refuse("GetCurrentSampleRate: no place for the rate");
        return TSTATUS_INVALID_PARAMETER;
    }
    *rate = d->sampleRate;
    return TSTATUS_SUCCESS;
}

// Accepts a rate from the supported list unless a valid external source dictates another. While
// that source has no signal, or already runs at the requested rate, the request goes through.
uint32_t Driver::setSampleRate(void* handle, uint32_t rate)
{
    const DeviceCall call = beginDeviceCall(handle, "SetSampleRate");
    const int deviceId = call.deviceId;
    uint32_t status = call.status;
    if (Device* d = call.device)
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
            // Setting the rate already in use succeeds without a re-lock, so a caller may repeat
            // its setting without disturbing the device.
            if (rate != d->sampleRate)
                startRelock(*d);
            d->sampleRate = rate;
        }
    }
    log(deviceId, "SetSampleRate", 0, 0, 0, 0, &rate, 4, status);
    return status;
}

// Plays the outside world: a signal appearing, changing or vanishing at a clock input. Returns 0,
// -1 for no plugged device, or -2 for a bad clock or rate. Unlike the driver calls above, it
// starts no re-lock.
int Driver::setClock(int id, uint8_t clockId, bool valid, uint32_t rate)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (clockId < ids::clockInternal || clockId > ids::clockOptical2)
        return -2;
    // The rate matters just for a valid clock. For an invalid one it is ignored, and 0 is stored
    // in its place below.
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
    // Harmless when another source is selected, since the helper looks at the selected pin and not
    // at the clock just changed.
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

int Driver::setRelockTime(uint32_t milliseconds)
{
    if (milliseconds > 10000)
        return -2;
    std::lock_guard<std::mutex> lock(mutex);
    relockMs = milliseconds;
    return 0;
}

// Describes the single ASIO instance, which spans all plugged devices: the count covers them all,
// while the rate comes from the first plugged one in the list.
uint32_t Driver::asioInstanceInfo(uint32_t instance, TUsbAudioAsioInstanceInfo* info)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("GetASIOInstanceInfo", 0);
    }
    // The fault is acted out with the mutex released, so a long one does not hold up other
    // threads. The lock is taken afresh afterwards, and the device list is read only then.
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
    // Latencies grow with the buffer: a size of 256 would report 304 in and 320 out.
    info->inputLatency = asioCurrent + 48;
    info->outputLatency = asioCurrent + 64;
    info->currentBufferSize = asioCurrent;
    info->bufferSizeCount = static_cast<uint32_t>(std::size(asioSizes));
    std::copy(std::begin(asioSizes), std::end(asioSizes), info->bufferSizes);
    return TSTATUS_SUCCESS;
}

// Changes the one buffer size shared by the whole driver, not a setting per device. The key must
// be the one asioInstanceInfo put in its record.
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
        // The log call needs the lock again here, because the block above has already released it.
        // The attempt is logged with the fault's status, and the size stays as it was.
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

int Driver::asioBufferSize(uint32_t* size)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (size == nullptr)
        return -2;
    *size = asioCurrent;
    return 0;
}

// Mode and flags are checked together before either is stored, so a refused call leaves the
// earlier pair untouched. Both are unsigned, hence the upper limits alone.
uint32_t Driver::setStreamingMode(void* handle, uint32_t mode, uint32_t flags)
{
    const DeviceCall call = beginDeviceCall(handle, "SetDeviceStreamingMode");
    const uint32_t values[] = {mode, flags};
    const int deviceId = call.deviceId;
    uint32_t status = call.status;
    if (Device* d = call.device)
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

} // namespace uacsim
