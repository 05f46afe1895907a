// The simulated driver's class requests: CUR and MEM requests answered from each device's store,
// checked as the device would, the meters in the mixer's memory, and front-panel changes.
#include "DriverDetail.h"

namespace uacsim
{
using namespace detail;

uint32_t Driver::controlRequest(void* handle, bool set, uint8_t entity, uint8_t request, uint8_t selector,
                                uint16_t wValue, void* data, uint32_t length, uint32_t* transferred, uint32_t timeoutMs)
{
    // The work runs in three stages: look up the handle and any fault under the mutex, wait with
    // the mutex released, then look the handle up again under the mutex and carry out the request.
    const char* operation = set ? "AudioControlRequestSet" : "AudioControlRequestGet";
    lastTimeoutMs.store(timeoutMs);
    std::optional<Fault> fault;
    int deviceId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        deviceId = deviceIdOfHandle(handle);
        fault = callStarts(operation, deviceId, entity, selector);
    }
    // Zeroed before any stage can fail, so a refused or timed-out call reports 0 bytes.
    if (transferred != nullptr)
        *transferred = 0;
    // A fault from callStarts goes first; the relock wait is considered only when there is none.
    if (!fault)
        fault = waitForLock(handle, entity, timeoutMs);
    // No lock is held by this function here, so a delay does not block other calls. A returned
    // status ends the call; an empty one lets it go on.
    if (auto status = sufferFault(fault, timeoutMs))
    {
        std::lock_guard<std::mutex> lock(mutex);
        // SETs that end in a fault are logged with the fault's status, as the others are below;
        // GETs are not logged.
        if (set)
            log(deviceId, operation, entity, request, selector, wValue, data, length, *status);
        return *status;
    }
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t status = 0;
    // The device may have been closed or unplugged during the wait, so nothing found before it is
    // reused. On null the request is skipped and status goes to the log and the caller as
    // openDevice left it.
    Device* d = openDevice(handle, status, operation);
    if (d != nullptr)
    {
        // A null buffer passes with length 0, but the width and area checks later refuse that
        // length before data is touched.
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
    // Transfers are all or nothing: a request succeeds only when length equals the control's width
    // or the memory area's size.
    if (status == TSTATUS_SUCCESS && transferred != nullptr)
        *transferred = length;
    if (set)
        log(deviceId, operation, entity, request, selector, wValue, data, length, status);
    return status;
}

// Turns what is left of a clock relock into a fault for sufferFault: nothing, a delay or a
// time-out. With 300 ms left, a 1000 ms time-out gives a delay of 300000 us, and a 200 ms time-out
// expires because 300000 >= 200000. The caller must not hold the mutex, which is taken here.
std::optional<Driver::Fault> Driver::waitForLock(void* handle, uint8_t entity, uint32_t timeoutMs)
{
    std::chrono::steady_clock::duration left{};
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto h = reinterpret_cast<uintptr_t>(handle);
        // When no plugged device has this handle, left stays zero and there is no wait;
        // controlRequest then meets the bad handle in openDevice.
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

// Answers one request with the mutex already held, which lets getControl use it too. The checks
// run from request code to value, each failure leaves a refusal text, and the store is written
// only after the last check has passed.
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
    // wValue carries the selector in its high byte and the channel in its low one: 0x0203 is
    // selector 2, channel 3. For MEM the whole of wValue is the offset, so the valid offsets 0 to
    // 3 need selector 0.
    if (selector != (wValue >> 8))
    {
        refuse(where.str() + "the control selector differs from the high byte of wValue");
        return TSTATUS_INVALID_PARAMETER;
    }
    const DeviceLayout& layout = d.layout();
    // The "no-audio" variant has no units to address, unless a custom descriptor has taken the
    // place of the variant's own.
    if (!layout.isKnownEntity(entity) || (!d.customDescriptor && d.variant == "no-audio"))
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
        // The first mixer's memory covers the outputs of every mixer in the layout, so a second
        // mixer unit has none of its own.
        if (entity != layout.mixers.front().id)
        {
            refuse(where.str() + "only the first mixer unit has memory");
            return TSTATUS_REQUEST_STALLED;
        }
        return memoryRead(d, wValue, data, length);
    }

    // For a mixer unit this is the number of a crosspoint, input * outputs + output, rather than
    // an audio channel.
    const uint8_t channel = static_cast<uint8_t>(wValue & 0xFF);
    const ControlSpec* spec = layout.findControl(entity, selector, channel);
    if (spec == nullptr)
    {
        refuse(where.str() + "no such control on that channel");
        return TSTATUS_REQUEST_STALLED;
    }
    // The length must match exactly; getControl is looser and accepts a larger buffer.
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
        // Clock units answer from the live clock state instead of the store. An external clock
        // without a valid signal reads as rate 0, and while the device relocks every source reads
        // as invalid, even the internal one, which otherwise reads 1.
        const bool clockSource = entity >= ids::clockInternal && entity <= ids::clockOptical2;
        if (clockSource && selector == 1)
        {
            // The clocks array is indexed by distance from clockInternal, so the clock source ids
            // must stay consecutive.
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
    // Hex is the fallback for the refusal text; each kind below replaces it with a readable value.
    std::string shown = "0x" + hex(data, length);
    switch (spec->kind)
    {
        case ValueKind::Unsigned:
            ok = static_cast<int64_t>(raw) >= spec->min && static_cast<int64_t>(raw) <= spec->max;
            // A list of allowed values overrides the range verdict. Routing sources have the range
            // 0 to 255, yet code 10 is refused because the list lacks it.
            if (!spec->allowed.empty())
                ok = std::find(spec->allowed.begin(), spec->allowed.end(), static_cast<int64_t>(raw)) !=
                     spec->allowed.end();
            shown = std::to_string(raw);
            break;
        case ValueKind::Decibels:
        {
            // Decibels are signed 16-bit steps of 1/256 dB: the bytes 00 F1 make 0xF100, which is
            // -3840 or -15 dB.
            const auto v = static_cast<int16_t>(raw);
            ok = v >= spec->min && v <= spec->max;
            shown = std::to_string(v / 256.0) + " dB";
            break;
        }
        case ValueKind::Float:
        {
            float f = 0;
            // Copied rather than cast, since data need not be aligned for a float. Float controls
            // are 4 bytes wide, which the width check has already enforced.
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
    // Counts only accepted SETs from the host; setControl writes the store directly and leaves the
    // count alone.
    if (entity == ids::monitorController && selector == 24)
        ++d.standaloneStores;
    return TSTATUS_SUCCESS;
}

// The offset picks one of four areas, not a byte position: input levels, output levels, input
// lamps, output lamps. The caller holds the mutex.
uint32_t Driver::memoryRead(Device& d, uint16_t offset, uint8_t* data, uint32_t length)
{
    const DeviceLayout& layout = d.layout();
    const auto inputs = static_cast<uint32_t>(layout.mixerInputs);
    const auto outputs = static_cast<uint32_t>(layout.mixerOutputs);
    // Levels take two bytes each and lamps one. With 15 inputs and 4 outputs the areas are 30, 8,
    // 15 and 4 bytes.
    const uint32_t areaSizes[] = {2 * inputs, 2 * outputs, inputs, outputs};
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
    // Meters are worked out at the moment of reading, so no timer or thread has to keep them
    // moving.
    computeMeters(d);
    const auto putLevels = [data](const uint16_t* levels, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            // Low byte first: a level of 0x1234 is sent as 34 12.
            data[2 * i] = static_cast<uint8_t>(levels[i] & 0xFF);
            data[2 * i + 1] = static_cast<uint8_t>(levels[i] >> 8);
        }
    };
    switch (offset)
    {
        case 0:
            putLevels(d.inputLevels, inputs);
            break;
        case 1:
            putLevels(d.outputLevels, outputs);
            break;
        case 2:
            std::copy(d.inputLamps, d.inputLamps + inputs, data);
            break;
        default:
            std::copy(d.outputLamps, d.outputLamps + outputs, data);
            break;
    }
    return TSTATUS_SUCCESS;
}

// The signal of a mixer input: the extended variant's second optical port carries nothing, its
// playback channels move like the default's.
static double inputSignal(const DeviceLayout& layout, int input, double t)
{
    // The last four inputs are the playback channels: they start at 11 of 15 inputs and at 19 of
    // 23. The unqualified mixerInputs below is the shared constant, not this layout's count.
    const int playback = layout.mixerInputs - 4;
    if (input >= playback)
        return signalLevel(mixerInputs - 4 + (input - playback), t);
    return input < mixerInputs - 4 ? signalLevel(input, t) : 0.0;
}

void Driver::computeMeters(Device& d)
{
    // In static mode the levels and lamps keep what setMeterLevel and setIndicator wrote, or what
    // the last signal reading left there.
    if (d.meterMode != UACSIM_METERS_SIGNAL)
        return;
    const DeviceLayout& layout = d.layout();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - d.pluggedAt).count();
    double inputs[maxMixerInputs] = {};
    for (int i = 0; i < layout.mixerInputs; ++i)
    {
        inputs[i] = inputSignal(layout, i, t);
        // Clamped before scaling so that the result fits 16 bits: 0.5 becomes 32768, and 1.0 or
        // more becomes 65535.
        d.inputLevels[i] = static_cast<uint16_t>(std::lround(std::min(1.0, inputs[i]) * 65535.0));
        d.inputLamps[i] = inputs[i] >= 0.89 ? 1 : 0; // within 1 dB of full scale
    }
    // The outputs carry what their mixer makes of the inputs at its current gains and volumes.
    const auto stored16 = [&d](uint32_t k)
    {
        const auto it = d.store.find(k);
        return it == d.store.end() || it->second.size() < 2
                   ? INT16_MIN
                   : static_cast<int16_t>(it->second[0] | (it->second[1] << 8));
    };
    for (const auto& m : layout.mixers)
        for (int local = 0; local < m.outputs; ++local)
        {
            double sum = 0.0;
            // With 4 outputs, input 2 to local output 1 is crosspoint 2 * 4 + 1 = 9, the numbering
            // that buildControls gives the mixer controls.
            for (int i = 0; i < layout.mixerInputs; ++i)
                sum += inputs[i] * linearOfDb(stored16(key(m.id, 1, static_cast<uint8_t>(i * m.outputs + local))));
            // The feature unit numbers its output channels from 1, while local starts at 0.
            const auto channel = static_cast<uint8_t>(local + 1);
            const auto mute = d.store.find(key(m.feature, 1, channel));
            const bool muted = mute != d.store.end() && !mute->second.empty() && mute->second[0] != 0;
            sum *= muted ? 0.0 : linearOfDb(stored16(key(m.feature, 2, channel)));
            // Mixers share one output array: with firstOutput 4, a second mixer's outputs land in
            // slots 4 and 5.
            const int o = m.firstOutput + local;
            d.outputLevels[o] = static_cast<uint16_t>(std::lround(std::min(1.0, sum) * 65535.0));
            // The lamp looks at the unclamped sum, so a mix above full scale lights it too.
            d.outputLamps[o] = sum >= 0.999 ? 1 : 0;
        }
}

// Changes a control as if at the front panel. The writable flag is not consulted, so the headphone
// knob, read-only to the host, can be turned. Returns 0, -1 without a plugged device, or -2 when
// the control, buffer, length or clock pin does not fit.
int Driver::setControl(int id, uint8_t entity, uint8_t selector, uint8_t channel, const void* data, uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    const ControlSpec* spec = d->layout().findControl(entity, selector, channel);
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
        // The pin must be set first, because followSelectedClock gets only the device and finds
        // the new selection there.
        d->selectedPin = bytes[0];
        followSelectedClock(*d);
        return 0;
    }
    d->store[key(entity, selector, channel)] = Bytes(bytes, bytes + length);
    return 0;
}

// Copies the value out and returns its size in bytes, or -1 without a plugged device and -2 for an
// unknown control or too small a buffer.
int Driver::getControl(int id, uint8_t entity, uint8_t selector, uint8_t channel, void* data, uint32_t length)
{
    Device* d = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        d = pluggedDevice(id);
        if (d == nullptr)
            return -1;
        const ControlSpec* spec = d->layout().findControl(entity, selector, channel);
        if (spec == nullptr || data == nullptr || length < spec->width)
            return -2;
        // Answer as a CUR GET would, readable or not.
        Bytes value = d->store[key(entity, selector, channel)];
        // Readable controls go through the request code to pick up live clock values; write-only
        // ones, which it would refuse, keep the stored value.
        if (spec->readable)
        {
            std::vector<uint8_t> buffer(spec->width);
            const uint16_t wValue = static_cast<uint16_t>((selector << 8) | channel);
            const size_t refusalsBefore = refusals.size();
            if (classRequestLocked(*d, false, entity, TUSBAUDIO_REQUEST_CUR, selector, wValue, buffer.data(),
                                   spec->width) == TSTATUS_SUCCESS)
                value = buffer;
            // Cuts the refusal list back to its earlier length, so this internal read leaves no
            // entry that looks like a host's mistake.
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

// The level lasts only in static mode; in signal mode the next memory read computes it anew.
int Driver::setMeterLevel(int id, bool output, uint32_t index, uint16_t level)
{
    return setMeterSlot(id, output, index,
                        [&](Device& d) { (output ? d.outputLevels : d.inputLevels)[index] = level; });
}

int Driver::setIndicator(int id, bool output, uint32_t index, bool lit)
{
    return setMeterSlot(id, output, index,
                        [&](Device& d) { (output ? d.outputLamps : d.inputLamps)[index] = lit ? 1 : 0; });
}

// Shared by the level and lamp setters. The index is checked against this device's layout before
// change runs, which is why the callbacks index without a check. They run under the mutex and must
// not lock it.
int Driver::setMeterSlot(int id, bool output, uint32_t index, const std::function<void(Device&)>& change)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    if (d == nullptr)
        return -1;
    if (index >= static_cast<uint32_t>(output ? d->layout().mixerOutputs : d->layout().mixerInputs))
        return -2;
    change(*d);
    return 0;
}

int Driver::standaloneStoresOf(int id)
{
    std::lock_guard<std::mutex> lock(mutex);
    Device* d = pluggedDevice(id);
    return d != nullptr ? d->standaloneStores : -1;
}

} // namespace uacsim
