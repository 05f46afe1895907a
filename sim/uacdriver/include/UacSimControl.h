// Control interface of the simulated USB Audio 2.0 driver: what a test (in the same process) or
// a person (through the control socket and `uacsimctl`) does to the simulated interfaces.
//
// Functions return 0 (or a positive id) on success and a negative value when refused:
// -1 no such device, -2 bad argument, -3 wrong state.
#pragma once

#include "TUsbAudioApi.h"

#ifdef __cplusplus
extern "C"
{
#endif

// Default identity of a simulated interface.
#define UACSIM_DEFAULT_VENDOR_ID 0x2708u
#define UACSIM_DEFAULT_PRODUCT_ID 0x0004u
#define UACSIM_DEFAULT_RELEASE 0x0102u
#define UACSIM_FACTORY_RELEASE 0x0100u

// Meter behaviour of a device.
#define UACSIM_METERS_STATIC 0 // levels and lamps stay as set (all 0 after plugging)
#define UACSIM_METERS_SIGNAL 1 // inputs move like music; outputs follow the mixer's gains

// Fault kinds.
#define UACSIM_FAULT_REFUSE 0  // answer the fault's status without doing anything
#define UACSIM_FAULT_DELAY 1   // wait delayMs, then carry the call out
#define UACSIM_FAULT_TIMEOUT 2 // wait the call's time-out (or delayMs when given), answer TSTATUS_TIMEOUT

// Driver quirks (a misbehaving driver, for hardening tests of the callers).
#define UACSIM_QUIRK_UNTERMINATED_TEXTS 0x1u   // property, string and clock texts fill their buffers unterminated
#define UACSIM_QUIRK_CLOCK_COUNT_OVERFLOW 0x2u // GetSupportedClockSources reports more records than asked
#define UACSIM_QUIRK_HUGE_UPLOAD_SIZE 0x4u     // GetFirmwareImageSize of an upload reports 0xFFFFFFF0

    typedef struct UacSimDeviceSpec
    {
        uint16_t vendorId;             // 0: the default
        uint16_t productId;            // 0: the default
        uint16_t releaseNumber;        // 0: the default
        const char* productText;       // UTF-8; null: "Dravik"
        const char* serialNumber;      // null: generated
        const char* descriptorVariant; // null: "default" (see UACSIM_SetDescriptorVariant)
        int32_t meterMode;             // UACSIM_METERS_*
        int32_t propertiesUnreadable;  // 1: GetDeviceProperties fails from the start (see below)
    } UacSimDeviceSpec;

    typedef struct UacSimFault
    {
        const char* operation; // driver function without the prefix ("AudioControlRequestGet"), or "*"
        int32_t deviceId;      // 0: any device
        int32_t entity;        // -1: any (class requests only)
        int32_t selector;      // -1: any (class requests only)
        int32_t kind;          // UACSIM_FAULT_*
        uint32_t delayMs;
        TUsbAudioStatus status; // answer of REFUSE; 0 gives TSTATUS_REQUEST_STALLED
        int32_t skip;           // matching calls let through before the fault starts
        int32_t count;          // calls affected; -1 for ever
        uint32_t delayUs;       // DELAY: added to delayMs, for answer times below a millisecond
    } UacSimFault;

    // One entry of the log of SET requests (class SET requests and the driver's setting calls).
    typedef struct UacSimSetRecord
    {
        int32_t deviceId;
        char operation[40]; // "AudioControlRequestSet", "SetSampleRate", "SetCurrentClockSource", ...
        uint8_t entity;
        uint8_t request;
        uint8_t selector;
        uint16_t wValue;
        uint32_t length; // bytes of the request (data holds at most 64 of them)
        uint8_t data[64];
        TUsbAudioStatus status; // what the driver answered
    } UacSimSetRecord;

    // --- Devices ---------------------------------------------------------------------------------

    // Unplugs every device (signalling removal), clears faults, the SET log, quirks, the firmware
    // procedure and call counts, and restores the driver's settings. Devices plugged afterwards start
    // from their defaults. Refusals stay until they are taken or cleared: a test's reset in its
    // tear-down does not hide what the driver refused during the test.
    int32_t UACSIM_Reset(void);
    // Plugs an interface and signals its arrival; returns its id (> 0).
    int32_t UACSIM_Plug(const UacSimDeviceSpec* spec);
    int32_t UACSIM_PlugDefault(void);
    int32_t UACSIM_Unplug(int32_t deviceId);
    // Unplugs and plugs again (a new handle); newRelease -1 keeps the release, or takes the one a
    // finished firmware download left pending.
    int32_t UACSIM_Reboot(int32_t deviceId, int32_t newRelease);
    // Ids of the plugged devices in plug order; returns their number.
    int32_t UACSIM_GetDeviceIds(int32_t* ids, int32_t maxIds);
    // The driver handle of a plugged device (the same at every open while it stays plugged).
    TUsbAudioHandle UACSIM_GetHandle(int32_t deviceId);
    // How many opens of the device's handle are not closed yet.
    int32_t UACSIM_GetOpenCount(int32_t deviceId);
    // Enumeration lists devices newest first when set (plug order otherwise).
    int32_t UACSIM_SetEnumerationReversed(int32_t reversed);

    // Descriptor variants: "default", "no-audio" (no audio-class interface), "truncated" (cut inside
    // a unit), "zero-length" (a sub-descriptor with bLength 0), "overlong" (last bLength runs past
    // the data), "cyclic" (feature units naming each other as source), "second-header" (two AC
    // headers), "beyond-total" (units after wTotalLength), "oversized" (larger than 1024 bytes), "unreadable" (the
    // descriptor request fails); and "extended", a larger interface that answers its own controls: a
    // second mixer unit (23, outputs' feature unit 24) with the third output pair, a second optical
    // port (optical input terminal 3 with 16 channels, optical output terminal 32, port modes on
    // channels 0 and 1), 23 mixer inputs, a routing matrix of six outputs and two aux-mix solos; the
    // first mixer's memory holds the meters of every input and of all six outputs; "one-optical-out",
    // the extended interface with one optical output port (its mode on channel 0 only). Takes effect
    // at once (a real device would be re-plugged); a change between layouts resets the controls.
    int32_t UACSIM_SetDescriptorVariant(int32_t deviceId, const char* variant);
    int32_t UACSIM_SetDescriptorBytes(int32_t deviceId, const uint8_t* bytes, uint32_t length);
    // Makes GetDeviceProperties fail for the device.
    int32_t UACSIM_SetPropertiesReadable(int32_t deviceId, int32_t readable);

    // --- The device's state ----------------------------------------------------------------------

    // A change made on the device itself (front panel): the stored CUR value of a control, without
    // the host's checks and without a log entry.
    int32_t UACSIM_SetControl(int32_t deviceId, uint8_t entity, uint8_t selector, uint8_t channel, const void* data,
                              uint32_t length);
    // Reads the stored value (what a CUR GET would answer); returns the number of bytes.
    int32_t UACSIM_GetControl(int32_t deviceId, uint8_t entity, uint8_t selector, uint8_t channel, void* data,
                              uint32_t length);
    int32_t UACSIM_SetMeterMode(int32_t deviceId, int32_t meterMode);
    // Linear 16-bit levels (65535 = 0 dBFS) and lamps of the mixer's inputs (output 0) or outputs (1).
    int32_t UACSIM_SetMeterLevel(int32_t deviceId, int32_t output, uint32_t index, uint16_t level);
    int32_t UACSIM_SetIndicator(int32_t deviceId, int32_t output, uint32_t index, int32_t lit);
    // Validity and rate of a clock source (41 internal follows the driver's rate and is always valid).
    int32_t UACSIM_SetClock(int32_t deviceId, uint8_t clockId, int32_t valid, uint32_t sampleRate);
    // After a change of the sample rate or of the clock source, the device re-locks its clock for
    // this long: every clock source reads invalid, and class requests to the other units wait for
    // the lock (a request whose time-out is shorter than the rest of it gets TSTATUS_TIMEOUT). 0
    // after UACSIM_Reset; a program run starts with 300 ms, or UACSIM_RELOCK_MS. At most 10000 ms.
    // Selecting an external clock source that carries no valid signal is refused with
    // TSTATUS_INVALID_STATE: the device stays on its clock.
    int32_t UACSIM_SetRelockTime(uint32_t milliseconds);
    // The driver's current sample rate and the selected clock source unit of the device.
    int32_t UACSIM_GetSampleRate(int32_t deviceId, uint32_t* sampleRate);
    int32_t UACSIM_GetSelectedClock(int32_t deviceId, uint8_t* clockId);
    int32_t UACSIM_GetStreamingMode(int32_t deviceId, uint32_t* mode, uint32_t* flags);
    int32_t UACSIM_GetAsioBufferSize(uint32_t* size);
    // Times the device stored its standalone state (monitor controller selector 24).
    int32_t UACSIM_GetStandaloneStoreCount(int32_t deviceId);

    // --- Faults, quirks and the record -----------------------------------------------------------

    int32_t UACSIM_AddFault(const UacSimFault* fault);
    int32_t UACSIM_ClearFaults(void);
    int32_t UACSIM_SetQuirks(uint32_t quirks);
    int32_t UACSIM_SetApiVersionAccepted(int32_t accepted); // 0: CheckApiVersion refuses every version

    // The time-out given with the latest class request (GET or SET), in milliseconds; 0 before any.
    uint32_t UACSIM_GetLastRequestTimeout(void);

    uint32_t UACSIM_GetSetLogCount(void);
    int32_t UACSIM_GetSetLogEntry(uint32_t index, UacSimSetRecord* record);
    int32_t UACSIM_ClearSetLog(void);
    // Requests the device refused because they were malformed or not allowed (the strict partner's
    // findings), as texts. With the environment variable UACSIM_REFUSALS=stderr each one is also
    // written to standard error as it happens ("uacsim refused: " and the text), for program runs.
    uint32_t UACSIM_GetRefusalCount(void);
    int32_t UACSIM_GetRefusal(uint32_t index, char* text, uint32_t textSize);
    int32_t UACSIM_ClearRefusals(void);
    // Takes the oldest refusal out of the record and copies its text (cut to textSize - 1 bytes);
    // returns 1 when one was taken, 0 when the record is empty, -2 without a buffer.
    int32_t UACSIM_TakeRefusal(char* text, uint32_t textSize);
    // Calls of a driver function (name without the prefix) since the last reset.
    uint32_t UACSIM_GetCallCount(const char* operation);

    // --- Firmware download -----------------------------------------------------------------------

    // Paced: the procedure advances by itself every stepMs. Manual: only UACSIM_DfuStep advances it.
    int32_t UACSIM_SetDfuPacing(int32_t manual, uint32_t stepMs);
    int32_t UACSIM_DfuStep(uint32_t steps);
    // The procedure fails (state TUSBAUDIO_DFU_STATE_FAILED) once this many bytes are done; -1 never.
    int32_t UACSIM_SetDfuFailure(int32_t atBytes);
    // 1 (the default): as a real interface does, the device leaves the bus when the procedure enters
    // download mode (its removal is signalled, its handle answers TSTATUS_DEVICE_NOT_CONNECTED) and
    // comes back when it leaves it, on a new handle and, after a download or revert, with the new
    // release (after a failure with the old one). 0: it stays on the bus with its handle and takes
    // the new release at UACSIM_Reboot(id, -1). The environment variable UACSIM_DFU_IN_PLACE=1 makes
    // 0 the default of a program run. Refused (-3) while a procedure runs.
    int32_t UACSIM_SetDfuReenumeration(int32_t leavesBus);
    // A firmware image that the simulated device accepts: "UACSIMFW", the release (16 bits, little
    // endian) and filler up to size bytes. After the download the device reboots into that release
    // when UACSIM_Reboot is called with -1.
    int32_t UACSIM_MakeFirmwareImage(uint16_t release, uint8_t* buffer, uint32_t size);

    // --- Control socket --------------------------------------------------------------------------

    // Runs one command of the control language (as `uacsimctl` sends it) and writes the answer.
    int32_t UACSIM_Command(const char* line, char* reply, uint32_t replySize);
    // Serves the control language on a Unix socket at path. The library starts it by itself when
    // UACSIM_CONTROL_SOCKET names a path.
    int32_t UACSIM_StartControlSocket(const char* path);
    int32_t UACSIM_StopControlSocket(void);

#ifdef __cplusplus
}
#endif
