// The control interface's exported functions, and the library's load and unload hooks.
#include "ControlLanguage.h"
#include "ControlSocket.h"
#include "SimDriver.h"

#include <cstdlib>
#include <cstring>

// C linkage keeps the names unmangled, so a test can look them up with dlsym. Default visibility
// exports them even if the library is built with hidden symbols.
#define UACSIM_EXPORT extern "C" __attribute__((visibility("default")))

using uacsim::Driver;

namespace
{

// Runs while the library is being loaded, before dlopen returns or main starts. The driver is
// created first, so it exists by the time the socket starts. Without the environment variable no
// socket is opened, and UACSIM_StartControlSocket can do it later.
__attribute__((constructor)) void libraryLoaded()
{
    Driver::instance(); // plugs the interfaces the environment asks for
    if (const char* path = std::getenv("UACSIM_CONTROL_SOCKET"))
        uacsim::ControlSocket::instance().start(path);
}

__attribute__((destructor)) void libraryUnloaded()
{
    uacsim::ControlSocket::instance().stop();
    Driver::instance().stopPacer();
}

} // namespace

UACSIM_EXPORT int32_t UACSIM_Reset(void)
{
    Driver::instance().reset();
    return 0;
}

// Hands back the driver's result: a positive device id, or a negative code. A null spec is allowed
// and does the same as UACSIM_PlugDefault.
UACSIM_EXPORT int32_t UACSIM_Plug(const UacSimDeviceSpec* spec)
{
    return Driver::instance().plug(spec);
}

UACSIM_EXPORT int32_t UACSIM_PlugDefault(void)
{
    return Driver::instance().plug(nullptr);
}

UACSIM_EXPORT int32_t UACSIM_Unplug(int32_t deviceId)
{
    return Driver::instance().unplug(deviceId);
}

// The text command passes -1 as newRelease when the user names no release, and otherwise a value
// from 0 to 0xFFFF.
UACSIM_EXPORT int32_t UACSIM_Reboot(int32_t deviceId, int32_t newRelease)
{
    return Driver::instance().reboot(deviceId, newRelease);
}

// Returns how many devices are plugged, not how many ids were written. With three plugged and
// maxIds 2, two ids are written and 3 is returned. Pass null to learn the count first and size the
// array by it.
UACSIM_EXPORT int32_t UACSIM_GetDeviceIds(int32_t* ids, int32_t maxIds)
{
    const auto plugged = Driver::instance().pluggedIds();
    for (int32_t i = 0; ids != nullptr && i < maxIds && i < static_cast<int32_t>(plugged.size()); ++i)
        ids[i] = plugged[static_cast<size_t>(i)];
    return static_cast<int32_t>(plugged.size());
}

UACSIM_EXPORT TUsbAudioHandle UACSIM_GetHandle(int32_t deviceId)
{
    return Driver::instance().handleOf(deviceId);
}

UACSIM_EXPORT int32_t UACSIM_GetOpenCount(int32_t deviceId)
{
    return Driver::instance().openCountOf(deviceId);
}

// Flags cross this C interface as int32_t, and any value other than 0 counts as true. The same
// holds for the other on/off arguments below.
UACSIM_EXPORT int32_t UACSIM_SetEnumerationReversed(int32_t reversed)
{
    return Driver::instance().setEnumerationReversed(reversed != 0);
}

// The null check belongs here because the text ends up as a C++ string, which must not be built
// from a null pointer.
UACSIM_EXPORT int32_t UACSIM_SetDescriptorVariant(int32_t deviceId, const char* variant)
{
    return variant != nullptr ? Driver::instance().setDescriptorVariant(deviceId, variant) : -2;
}

UACSIM_EXPORT int32_t UACSIM_SetDescriptorBytes(int32_t deviceId, const uint8_t* bytes, uint32_t length)
{
    return Driver::instance().setDescriptorBytes(deviceId, bytes, length);
}

UACSIM_EXPORT int32_t UACSIM_SetPropertiesReadable(int32_t deviceId, int32_t readable)
{
    return Driver::instance().setPropertiesReadable(deviceId, readable != 0);
}

UACSIM_EXPORT int32_t UACSIM_SetControl(int32_t deviceId, uint8_t entity, uint8_t selector, uint8_t channel,
                                        const void* data, uint32_t length)
{
    return Driver::instance().setControl(deviceId, entity, selector, channel, data, length);
}

// A result of 0 or more is the number of bytes written to data, as the get command reads it; a
// negative result is an error code.
UACSIM_EXPORT int32_t UACSIM_GetControl(int32_t deviceId, uint8_t entity, uint8_t selector, uint8_t channel, void* data,
                                        uint32_t length)
{
    return Driver::instance().getControl(deviceId, entity, selector, channel, data, length);
}

UACSIM_EXPORT int32_t UACSIM_SetMeterMode(int32_t deviceId, int32_t meterMode)
{
    return Driver::instance().setMeterMode(deviceId, meterMode);
}

// Any output value other than 0 picks the output meters, and 0 picks the inputs.
// UACSIM_SetIndicator follows the same rule.
UACSIM_EXPORT int32_t UACSIM_SetMeterLevel(int32_t deviceId, int32_t output, uint32_t index, uint16_t level)
{
    return Driver::instance().setMeterLevel(deviceId, output != 0, index, level);
}

UACSIM_EXPORT int32_t UACSIM_SetIndicator(int32_t deviceId, int32_t output, uint32_t index, int32_t lit)
{
    return Driver::instance().setIndicator(deviceId, output != 0, index, lit != 0);
}

// Takes the clock's unit id, not the record id used to select a source. With valid at 0 the rate
// is ignored; otherwise a rate outside the supported list gives -2.
UACSIM_EXPORT int32_t UACSIM_SetClock(int32_t deviceId, uint8_t clockId, int32_t valid, uint32_t sampleRate)
{
    return Driver::instance().setClock(deviceId, clockId, valid != 0, sampleRate);
}

UACSIM_EXPORT int32_t UACSIM_GetSampleRate(int32_t deviceId, uint32_t* sampleRate)
{
    return Driver::instance().sampleRateOf(deviceId, sampleRate);
}

UACSIM_EXPORT int32_t UACSIM_GetSelectedClock(int32_t deviceId, uint8_t* clockId)
{
    return Driver::instance().selectedClockOf(deviceId, clockId);
}

// Returns -1 without a plugged device and -2 if either pointer is null; in both cases nothing is
// written.
UACSIM_EXPORT int32_t UACSIM_GetStreamingMode(int32_t deviceId, uint32_t* mode, uint32_t* flags)
{
    return Driver::instance().streamingModeOf(deviceId, mode, flags);
}

// Takes no device id, because the ASIO buffer size is one setting for the whole driver.
UACSIM_EXPORT int32_t UACSIM_GetAsioBufferSize(uint32_t* size)
{
    return Driver::instance().asioBufferSize(size);
}

UACSIM_EXPORT int32_t UACSIM_GetStandaloneStoreCount(int32_t deviceId)
{
    return Driver::instance().standaloneStoresOf(deviceId);
}

// The driver takes the fault by reference, so a null pointer is answered with -2 before it is
// dereferenced.
UACSIM_EXPORT int32_t UACSIM_AddFault(const UacSimFault* fault)
{
    return fault != nullptr ? Driver::instance().addFault(*fault) : -2;
}

UACSIM_EXPORT int32_t UACSIM_ClearFaults(void)
{
    Driver::instance().clearFaults();
    return 0;
}

UACSIM_EXPORT int32_t UACSIM_SetQuirks(uint32_t quirks)
{
    Driver::instance().setQuirks(quirks);
    return 0;
}

UACSIM_EXPORT int32_t UACSIM_SetApiVersionAccepted(int32_t accepted)
{
    Driver::instance().setApiVersionAccepted(accepted != 0);
    return 0;
}

UACSIM_EXPORT uint32_t UACSIM_GetLastRequestTimeout(void)
{
    return Driver::instance().lastRequestTimeout();
}

UACSIM_EXPORT uint32_t UACSIM_GetSetLogCount(void)
{
    return Driver::instance().setLogCount();
}

UACSIM_EXPORT int32_t UACSIM_GetSetLogEntry(uint32_t index, UacSimSetRecord* record)
{
    return Driver::instance().setLogEntry(index, record);
}

UACSIM_EXPORT int32_t UACSIM_ClearSetLog(void)
{
    Driver::instance().clearSetLog();
    return 0;
}

UACSIM_EXPORT uint32_t UACSIM_GetRefusalCount(void)
{
    return Driver::instance().refusalCount();
}

// Copies the text without removing it, so the same index can be read again. An index at or past
// the count gives -2 and leaves the buffer alone.
UACSIM_EXPORT int32_t UACSIM_GetRefusal(uint32_t index, char* text, uint32_t textSize)
{
    if (text == nullptr || textSize == 0 || index >= Driver::instance().refusalCount())
        return -2;
    const std::string r = Driver::instance().refusal(index);
    std::strncpy(text, r.c_str(), textSize - 1);
    // strncpy adds no terminator when the source fills the space, so the last byte is set by hand.
    // With textSize 8, a longer text is cut to seven characters.
    text[textSize - 1] = '\0';
    return 0;
}

UACSIM_EXPORT int32_t UACSIM_ClearRefusals(void)
{
    Driver::instance().clearRefusals();
    return 0;
}

// Tells three cases apart: 1 with a text in the buffer, 0 when no refusal is waiting, and -2 for
// an unusable buffer. On 0 the buffer is not touched, so check the result before reading it.
UACSIM_EXPORT int32_t UACSIM_TakeRefusal(char* text, uint32_t textSize)
{
    if (text == nullptr || textSize == 0)
        return -2;
    const auto taken = Driver::instance().takeRefusal();
    if (!taken)
        return 0;
    std::strncpy(text, taken->c_str(), textSize - 1);
    text[textSize - 1] = '\0';
    return 1;
}

// A null name gives 0, the same answer as a call that was never counted, since this function has
// no error code.
UACSIM_EXPORT uint32_t UACSIM_GetCallCount(const char* operation)
{
    return operation != nullptr ? Driver::instance().callCount(operation) : 0;
}

UACSIM_EXPORT int32_t UACSIM_SetDfuPacing(int32_t manual, uint32_t stepMs)
{
    return Driver::instance().setDfuPacing(manual != 0, stepMs);
}

UACSIM_EXPORT int32_t UACSIM_DfuStep(uint32_t steps)
{
    return Driver::instance().dfuStep(steps);
}

// The text command "dfu nofail" passes -1 to switch the failure off; zero and above are byte
// positions.
UACSIM_EXPORT int32_t UACSIM_SetDfuFailure(int32_t atBytes)
{
    return Driver::instance().setDfuFailure(atBytes);
}

// More than 10000 ms is refused with -2 and the earlier time stays. A new time applies to later
// changes; a re-lock already running keeps its end point.
UACSIM_EXPORT int32_t UACSIM_SetRelockTime(uint32_t milliseconds)
{
    return Driver::instance().setRelockTime(milliseconds);
}

UACSIM_EXPORT int32_t UACSIM_SetDfuReenumeration(int32_t leavesBus)
{
    return Driver::instance().setDfuReenumeration(leavesBus != 0);
}

// Builds a repeatable image: the same release and size give the same bytes. The layout is an
// 8-byte tag, the release with its low byte first, then a filler. At least 16 bytes are required,
// so tag, release and some filler fit.
UACSIM_EXPORT int32_t UACSIM_MakeFirmwareImage(uint16_t release, uint8_t* buffer, uint32_t size)
{
    if (buffer == nullptr || size < 16)
        return -2;
    std::memcpy(buffer, "UACSIMFW", 8);
    buffer[8] = static_cast<uint8_t>(release & 0xFF);
    buffer[9] = static_cast<uint8_t>(release >> 8);
    // The release is part of the filler, so images of different releases can differ beyond the
    // header. For release 0x0102, byte 10 is (310 + 258) & 0xFF = 56.
    for (uint32_t i = 10; i < size; ++i)
        buffer[i] = static_cast<uint8_t>((i * 31u + release) & 0xFF);
    return 0;
}

// Runs one line of the text language and returns 0 or -2. All errors become -2 here, even a
// missing device, so the reason must be read from the reply.
UACSIM_EXPORT int32_t UACSIM_Command(const char* line, char* reply, uint32_t replySize)
{
    if (line == nullptr || reply == nullptr || replySize == 0)
        return -2;
    const std::string answer = uacsim::runCommand(line);
    std::strncpy(reply, answer.c_str(), replySize - 1);
    reply[replySize - 1] = '\0';
    // Tests the start of the full answer, not the copied reply, so a tiny buffer cannot turn a
    // success into a failure.
    return answer.rfind("ok", 0) == 0 ? 0 : -2;
}

// A null path and a failed start both give -3. The path is tested first, so start never sees a
// null pointer.
UACSIM_EXPORT int32_t UACSIM_StartControlSocket(const char* path)
{
    return path != nullptr && uacsim::ControlSocket::instance().start(path) ? 0 : -3;
}

UACSIM_EXPORT int32_t UACSIM_StopControlSocket(void)
{
    uacsim::ControlSocket::instance().stop();
    return 0;
}
