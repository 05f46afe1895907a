// The simulated driver's lifetime, its bookkeeping (calls, faults, refusals, the SET log) and the
// texts shared by its parts.
#include "DriverDetail.h"

namespace uacsim
{
using namespace detail;

// Decodes one UTF-8 sequence per pass: the lead byte gives the sequence length and its first bits,
// and the index then moves past the whole sequence. Code points from 0x10000 up become two UTF-16
// units, so the result can hold a different number of units than the input has bytes.
std::u16string toUtf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t extra = 0;
        // The tests run from the longest form down because a four-byte lead such as 0xF0 also
        // passes the 0xE0 and 0xC0 tests. Below 0xC0 the byte itself is the value.
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        // A sequence cut off by the end of the text becomes one '?' and ends the conversion;
        // without this check the loop below would read past the end.
        if (extra > 0 && i + extra >= text.size())
        {
            out.push_back(u'?');
            break;
        }
        // Each following byte adds six bits: for C3 A9 the lead leaves 0x03, and (0x03 << 6) |
        // 0x29 gives 0xE9. An ASCII byte has no extras and skips the loop.
        for (size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (cp >= 0x10000)
        {
            // Surrogate pair, high unit first: 0x1F3B5 leaves 0xF3B5, whose top ten bits 0x3C give
            // 0xD83C and whose low ten bits 0x3B5 give 0xDFB5.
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
        // The pair is joined here and ++i consumes its second unit: 0xD83C 0xDFB5 gives 0x10000 +
        // (0x3C << 10) + 0x3B5 = 0x1F3B5. The size test keeps that read inside the text.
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

// Answers string literals, so the pointer stays valid and is not to be freed. A code without a
// case here reads as TSTATUS_UNKNOWN, in the SET log's description too.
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

Driver& Driver::instance()
{
    // Never destroyed with the other statics: the library's unload hook stops its threads.
    static Driver* driver = new Driver();
    return *driver;
}

Driver::Driver()
{
    // These settings are written before the pacing thread exists, so they need no lock here.
    dfuLeavesBus = defaultDfuLeavesBus();
    relockMs = programRelockMs();
    pacer = std::thread([this] { pacerLoop(); });

    // A program started against the simulated driver finds interfaces plugged already:
    // UACSIM_DEVICES of them (1 when unset), with meters that move unless UACSIM_METERS says "static",
    // of the product id UACSIM_PID (decimal or 0x hexadecimal, 1 to 0xFFFF) and the descriptor
    // variant UACSIM_DESCRIPTOR when those are set and valid.
    int count = 1;
    // atoi answers 0 for text that is not a number, which means no interface at start; 12 is cut
    // to 8 and -1 raised to 0.
    if (const char* env = std::getenv("UACSIM_DEVICES"))
        count = std::clamp(std::atoi(env), 0, 8);
    int meters = UACSIM_METERS_SIGNAL;
    if (const char* env = std::getenv("UACSIM_METERS"))
        meters = std::string(env) == "static" ? UACSIM_METERS_STATIC : UACSIM_METERS_SIGNAL;
    uint16_t productId = 0;
    if (const char* env = std::getenv("UACSIM_PID"))
    {
        // Base 0 lets the prefix choose the number system. The end pointer rejects empty text and
        // trailing characters, so "12x" leaves productId at 0, as if the variable were unset.
        char* end = nullptr;
        const long value = std::strtol(env, &end, 0);
        if (end != env && *end == '\0' && value >= 1 && value <= 0xFFFF)
            productId = static_cast<uint16_t>(value);
    }
    std::string variant;
    if (const char* env = std::getenv("UACSIM_DESCRIPTOR"))
        if (isDescriptorVariant(env))
            variant = env;
    for (int i = 0; i < count; ++i)
    {
        UacSimDeviceSpec spec = {};
        spec.meterMode = meters;
        spec.productId = productId;
        spec.descriptorVariant = variant.empty() ? nullptr : variant.c_str();
        plug(&spec);
    }
}

Driver::~Driver()
{
    stopPacer();
}

// The flag is set under the mutex and the join happens after its release: a thread waking from a
// condition-variable wait must take the mutex again before it can end. The joinable test lets the
// destructor run after an explicit stop.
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

// The caller must hold the mutex, since this changes the call counts and the fault list. The first
// fault that matches and is due wins, so the order of adding matters. It is returned as a copy,
// which the caller can still use after unlocking to wait.
std::optional<Driver::Fault> Driver::callStarts(const char* operation, int deviceId, int entity, int selector)
{
    ++calls[operation];
    for (auto& f : faults)
    {
        // A count of 0 is spent, though the entry stays in the list; a negative count never runs
        // down.
        if (f.count == 0)
            continue;
        if (f.operation != "*" && f.operation != operation)
            continue;
        if (f.deviceId != 0 && f.deviceId != deviceId)
            continue;
        // A negative entity or selector in the fault matches any. A fault naming one cannot match
        // a call that passes none, because such a call carries -1.
        if (f.entity >= 0 && f.entity != entity)
            continue;
        if (f.selector >= 0 && f.selector != selector)
            continue;
        // Only calls that pass all the filters use up the skip: with skip 2 and count 1, the third
        // matching call gets the fault and later ones do not. A skipped call may still meet a
        // later fault in the list.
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

// May sleep, so it is to be called without the mutex. No value means the call goes on, either
// without a fault or after a mere delay; a value is the status to return at once.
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
            // The fault's own delay replaces the caller's time-out when it is set: delayMs 50 ends
            // a 1000 ms request after 50 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs > 0 ? fault->delayMs : timeoutMs));
            return TSTATUS_TIMEOUT;
        default:
            return fault->status != 0 ? fault->status : TSTATUS_REQUEST_STALLED;
    }
}

// Takes no lock itself, so the caller must hold the mutex that guards the list. Once 10000 entries
// are stored further ones are not kept, but they are still printed when that is switched on.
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
    // An eventfd takes writes of eight bytes, hence the 64-bit value. When one event serves both
    // arrivals and removals it is written once, so its counter rises by one per change.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(pnpArrival, &one, sizeof one);
    if (pnpRemoval != pnpArrival)
        written = ::write(pnpRemoval, &one, sizeof one);
}

void Driver::log(int deviceId, const char* operation, uint8_t entity, uint8_t request, uint8_t selector,
                 uint16_t wValue, const void* data, uint32_t length, uint32_t status)
{
    // When full, the log keeps the earliest records and drops new ones.
    if (setLog.size() >= 100000)
        return;
    UacSimSetRecord r = {};
    r.deviceId = deviceId;
    // The record starts zeroed and the last byte is never written, so a long operation name is cut
    // but still terminated.
    std::strncpy(r.operation, operation, sizeof r.operation - 1);
    r.entity = entity;
    r.request = request;
    r.selector = selector;
    r.wValue = wValue;
    r.length = length;
    // Only the bytes that fit are copied while r.length keeps the full length, so readers must
    // limit it to the size of data, as describeSetLog does.
    if (data != nullptr)
        std::memcpy(r.data, data, std::min<uint32_t>(length, sizeof r.data));
    r.status = status;
    setLog.push_back(r);
}

uint32_t Driver::checkApiVersion(uint32_t major, uint32_t minor)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto fault = callStarts("CheckApiVersion", 0);
    if (fault && fault->kind == UACSIM_FAULT_REFUSE)
        return fault->status != 0 ? fault->status : TSTATUS_VERSION_MISMATCH;
    // The major number must match exactly and the minor may not exceed the driver's: with 5.0
    // here, both 5.1 and 4.0 are rejected.
    if (!apiAccepted || major != TUSBAUDIO_API_VERSION_MAJOR || minor > TUSBAUDIO_API_VERSION_MINOR)
        return TSTATUS_VERSION_MISMATCH;
    return TSTATUS_SUCCESS;
}

// Returns devices, faults, the SET log, call counts and the firmware procedure to a start state
// with no interface plugged. The refusals and the plug-and-play registration are kept.
void Driver::reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The snapshot holds raw pointers into the device list, so both must be emptied under the same
    // lock. Each device is disconnected while its object still exists.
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
    // The key moves on instead of restarting, so a key obtained before the reset differs from the
    // current one.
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

int Driver::addFault(const UacSimFault& f)
{
    // A count of 0 is rejected because such a fault could never fire; a negative count means
    // without limit.
    if (f.operation == nullptr || f.kind < UACSIM_FAULT_REFUSE || f.kind > UACSIM_FAULT_TIMEOUT || f.count == 0 ||
        f.skip < 0)
        return -2;
    std::lock_guard<std::mutex> lock(mutex);
    // The values follow the order in which Fault declares its fields. Several share a type, so a
    // swapped pair would still compile. The operation name is copied into the fault's own string.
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

// Copies the record out under the lock, so the caller's copy survives a later clearSetLog. Answers
// -2 for a null record or an index past the end.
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

// An index past the end gives an empty text.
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

// Hands out refusals oldest first and removes them, which also makes room again under the limit in
// refuse. No value means none are waiting.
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
    // Looks the name up with find, as operator[] would add an entry for each name merely asked
    // about.
    auto it = calls.find(operation);
    return it != calls.end() ? it->second : 0;
}

std::string Driver::describeSetLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream out;
    for (const auto& r : setLog)
    {
        out << "device=" << r.deviceId << " " << r.operation;
        // Only class requests carry these fields in the text. std::dec must follow wValue, or the
        // device number of the next line would come out in hexadecimal.
        if (std::strcmp(r.operation, "AudioControlRequestSet") == 0)
            out << " entity=" << int(r.entity) << " request=" << int(r.request) << " selector=" << int(r.selector)
                << " wValue=0x" << std::hex << r.wValue << std::dec;
        out << " data=" << hex(r.data, std::min<uint32_t>(r.length, sizeof r.data))
            << " status=" << statusText(r.status) << "\n";
    }
    return out.str();
}

} // namespace uacsim
