// The programming interface of the USB Audio 2.0 driver, as this system uses it.
//
// On the target platform these functions live in the vendor's driver library, found through the
// registry and loaded at run time. On this machine the simulated driver (libuacdriversim.so)
// exports them. Callers bind them by name with dlopen/dlsym; the typedefs below give the pointer
// types. Every function returning TUsbAudioStatus answers 0 on success.
//
// Wide texts are UTF-16 code units (16 bits each), never wchar_t: the records keep the byte layout
// of the platform, where the callers read fields at fixed byte offsets.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
    typedef char16_t TUsbAudioWChar;
#else
typedef uint16_t TUsbAudioWChar;
#endif

    typedef uint32_t TUsbAudioStatus;
    typedef void* TUsbAudioHandle; // stays the same for a device while it stays connected
    typedef int TUsbAudioEvent;    // an eventfd; the driver signals it by writing 1 (auto-reset on read)

// Status codes. Callers only rely on "0 is success"; the rest are for diagnostics.
#define TSTATUS_SUCCESS 0x00000000u
#define TSTATUS_GENERAL_ERROR 0xE0000001u
#define TSTATUS_INVALID_PARAMETER 0xE0000002u
#define TSTATUS_INVALID_HANDLE 0xE0000003u
#define TSTATUS_DEVICE_NOT_CONNECTED 0xE0000004u
#define TSTATUS_REQUEST_STALLED 0xE0000005u // the device refused the class request
#define TSTATUS_TIMEOUT 0xE0000006u
#define TSTATUS_BUFFER_TOO_SMALL 0xE0000007u
#define TSTATUS_NOT_SUPPORTED 0xE0000008u
#define TSTATUS_BUSY 0xE0000009u
#define TSTATUS_VERSION_MISMATCH 0xE000000Au
#define TSTATUS_INVALID_STATE 0xE000000Bu
#define TSTATUS_NO_SUCH_DEVICE 0xE000000Cu

#define TUSBAUDIO_API_VERSION_MAJOR 5u
#define TUSBAUDIO_API_VERSION_MINOR 0u

// Audio-class request codes (bRequest).
#define TUSBAUDIO_REQUEST_CUR 0x01u
#define TUSBAUDIO_REQUEST_RANGE 0x02u
#define TUSBAUDIO_REQUEST_MEM 0x03u

// Firmware-download states reported by TUSBAUDIO_GetDfuStatus.
#define TUSBAUDIO_DFU_STATE_IDLE 0u
#define TUSBAUDIO_DFU_STATE_STARTING 1u     // procedure accepted, device being prepared
#define TUSBAUDIO_DFU_STATE_ENTERING_DFU 2u // device switching into its firmware-download mode
#define TUSBAUDIO_DFU_STATE_IN_PROGRESS 3u  // bytes moving; progress valid
#define TUSBAUDIO_DFU_STATE_LEAVING_DFU 4u  // device verifying and leaving download mode
#define TUSBAUDIO_DFU_STATE_FINISHED 5u     // end with TUSBAUDIO_EndDfuProc
#define TUSBAUDIO_DFU_STATE_FAILED 7u       // the completion status tells why; end or start anew
#define TUSBAUDIO_DFU_STATE_DEVICE_LOST 8u  // the device went away during the procedure

// TUSBAUDIO_GetFirmwareImageSize: which image is measured.
#define TUSBAUDIO_IMAGE_LOADED 0u   // the image given to TUSBAUDIO_LoadFirmwareImageFromBuffer
#define TUSBAUDIO_IMAGE_UPLOADED 1u // the image read from the device by the last upload

// TUSBAUDIO_SetASIOBufferPreferredSize: the only flag value the driver accepts.
#define TUSBAUDIO_ASIO_BUFFER_FLAG_APPLY 0x10000u

    // Device properties: vendor id at byte 0, product id at byte 4, release number at byte 8,
    // product text at byte 524 (at most 128 units; terminated when shorter).
    typedef struct TUsbAudioDeviceProperties
    {
        uint32_t usbVendorId;
        uint32_t usbProductId;
        uint32_t usbRevisionId;
        TUsbAudioWChar serialNumberString[128];
        TUsbAudioWChar manufacturerString[128];
        TUsbAudioWChar productString[128];
    } TUsbAudioDeviceProperties;

    // One selectable clock source: 340 bytes; the id to give back at byte 0, the name from byte 20
    // (at most 160 units; terminated when shorter). The name equals the clock-source unit's string.
    typedef struct TUsbAudioClockSource
    {
        uint32_t clockSourceId;     // pass to TUSBAUDIO_SetCurrentClockSource
        uint32_t clockSourceUnitId; // the clock-source entity of the audio-control interface
        uint32_t clockSelectorPin;  // 1-based pin of the clock selector
        uint32_t clockIsValid;
        uint32_t sampleRate; // the rate the source runs at, 0 when it is not valid
        TUsbAudioWChar clockNameString[160];
    } TUsbAudioClockSource;

    // The ASIO instance: the key to give back at byte 0, the current buffer size at byte 28 and
    // 32 buffer sizes from byte 36 (unused entries 0).
    typedef struct TUsbAudioAsioInstanceInfo
    {
        uint32_t instanceKey;
        uint32_t deviceCount;
        uint32_t inputChannels;
        uint32_t outputChannels;
        uint32_t sampleRate;
        uint32_t inputLatency;
        uint32_t outputLatency;
        uint32_t currentBufferSize;
        uint32_t bufferSizeCount;
        uint32_t bufferSizes[32];
    } TUsbAudioAsioInstanceInfo;

#ifdef __cplusplus
    static_assert(sizeof(TUsbAudioDeviceProperties) == 780, "device-properties layout");
    static_assert(offsetof(TUsbAudioDeviceProperties, productString) == 524, "product text at byte 524");
    static_assert(sizeof(TUsbAudioClockSource) == 340, "clock-source record layout");
    static_assert(offsetof(TUsbAudioClockSource, clockNameString) == 20, "clock name at byte 20");
    static_assert(sizeof(TUsbAudioAsioInstanceInfo) == 164, "ASIO record layout");
    static_assert(offsetof(TUsbAudioAsioInstanceInfo, currentBufferSize) == 28, "buffer size at byte 28");
    static_assert(offsetof(TUsbAudioAsioInstanceInfo, bufferSizes) == 36, "buffer sizes at byte 36");
#endif

    // --- The functions (exported under these names) ---------------------------------------------

    TUsbAudioStatus TUSBAUDIO_CheckApiVersion(uint32_t majorVersion, uint32_t minorVersion);

    // The same event may be given for arrivals and removals; window and message must be 0 here.
    TUsbAudioStatus TUSBAUDIO_RegisterPnpNotification(TUsbAudioEvent arrivalEvent, TUsbAudioEvent removalEvent,
                                                      void* window, uint32_t windowMessage, uint32_t flags);
    TUsbAudioStatus TUSBAUDIO_UnregisterPnpNotification(void);

    // Takes a snapshot of the connected devices; indexes below refer to the latest snapshot.
    TUsbAudioStatus TUSBAUDIO_EnumerateDevices(void);
    uint32_t TUSBAUDIO_GetDeviceCount(void);
    TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle* deviceHandle);
    TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle deviceHandle);

    TUsbAudioStatus TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle deviceHandle, TUsbAudioDeviceProperties* properties);
    TUsbAudioStatus TUSBAUDIO_GetUsbConfigDescriptor(TUsbAudioHandle deviceHandle, uint8_t* buffer, uint32_t bufferSize,
                                                     uint32_t* bytesReturned);
    // Fills a terminated UTF-16 text; the buffer size is in bytes.
    TUsbAudioStatus TUSBAUDIO_GetUsbStringDescriptorString(TUsbAudioHandle deviceHandle, uint8_t stringIndex,
                                                           uint16_t languageId, TUsbAudioWChar* buffer,
                                                           uint32_t bufferSizeBytes);

    // One audio-class control request to an entity of interface 0. controlSelector is the high byte
    // of wValue; channelOrMixerControl is the whole 16-bit wValue (its low byte is the channel or
    // mixer-control number; for MEM requests the 16 bits are the memory offset).
    TUsbAudioStatus TUSBAUDIO_AudioControlRequestSet(TUsbAudioHandle deviceHandle, uint8_t entityId, uint8_t request,
                                                     uint8_t controlSelector, uint16_t channelOrMixerControl,
                                                     const void* data, uint32_t dataLength, uint32_t* bytesTransferred,
                                                     uint32_t timeoutMillisecs);
    TUsbAudioStatus TUSBAUDIO_AudioControlRequestGet(TUsbAudioHandle deviceHandle, uint8_t entityId, uint8_t request,
                                                     uint8_t controlSelector, uint16_t channelOrMixerControl,
                                                     void* data, uint32_t dataLength, uint32_t* bytesTransferred,
                                                     uint32_t timeoutMillisecs);

    TUsbAudioStatus TUSBAUDIO_GetSupportedClockSources(TUsbAudioHandle deviceHandle, uint32_t maxCount,
                                                       TUsbAudioClockSource* records, uint32_t* count);
    TUsbAudioStatus TUSBAUDIO_SetCurrentClockSource(TUsbAudioHandle deviceHandle, uint32_t clockSourceId);
    TUsbAudioStatus TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle deviceHandle, uint32_t* sampleRate);
    TUsbAudioStatus TUSBAUDIO_SetSampleRate(TUsbAudioHandle deviceHandle, uint32_t sampleRate);

    TUsbAudioStatus TUSBAUDIO_GetASIOInstanceInfo(uint32_t instanceIndex, TUsbAudioAsioInstanceInfo* info);
    TUsbAudioStatus TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t instanceIndex, uint32_t instanceKey,
                                                         uint32_t bufferSize, uint32_t flags);

    TUsbAudioStatus TUSBAUDIO_SetDeviceStreamingMode(TUsbAudioHandle deviceHandle, uint32_t mode, uint32_t flags);

    // Firmware download. The procedure runs on the device at deviceIndex of the latest enumeration.
    TUsbAudioStatus TUSBAUDIO_LoadFirmwareImageFromBuffer(const uint8_t* image, uint32_t imageSize, uint32_t flags);
    TUsbAudioStatus TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t targetImageId, uint32_t flags);
    TUsbAudioStatus TUSBAUDIO_StartDfuUpload(uint32_t deviceIndex, uint32_t targetImageId, uint32_t flags);
    TUsbAudioStatus TUSBAUDIO_StartDfuRevertToFactoryImage(uint32_t deviceIndex, uint32_t flags);
    // Any pointer may be null.
    TUsbAudioStatus TUSBAUDIO_GetDfuStatus(uint32_t* dfuState, uint32_t* bytesDone, uint32_t* bytesTotal,
                                           TUsbAudioStatus* completionStatus);
    TUsbAudioStatus TUSBAUDIO_EndDfuProc(void);
    TUsbAudioStatus TUSBAUDIO_GetFirmwareImageSize(uint32_t* imageSize, uint32_t imageKind);
    // Copies the uploaded image from startOffset.
    TUsbAudioStatus TUSBAUDIO_GetFirmwareImage(uint8_t* buffer, uint32_t bufferSize, uint32_t* bytesCopied,
                                               uint32_t startOffset);
    TUsbAudioStatus TUSBAUDIO_UnloadFirmwareImage(void);

    // A constant text naming the status; never null.
    const char* TUSBAUDIO_StatusCodeStringA(TUsbAudioStatus status);

    // --- Pointer types for binding by name --------------------------------------------------------

    typedef TUsbAudioStatus (*TUSBAUDIO_CheckApiVersion_t)(uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_RegisterPnpNotification_t)(TUsbAudioEvent, TUsbAudioEvent, void*, uint32_t,
                                                                   uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_UnregisterPnpNotification_t)(void);
    typedef TUsbAudioStatus (*TUSBAUDIO_EnumerateDevices_t)(void);
    typedef uint32_t (*TUSBAUDIO_GetDeviceCount_t)(void);
    typedef TUsbAudioStatus (*TUSBAUDIO_OpenDeviceByIndex_t)(uint32_t, TUsbAudioHandle*);
    typedef TUsbAudioStatus (*TUSBAUDIO_CloseDevice_t)(TUsbAudioHandle);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetDeviceProperties_t)(TUsbAudioHandle, TUsbAudioDeviceProperties*);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetUsbConfigDescriptor_t)(TUsbAudioHandle, uint8_t*, uint32_t, uint32_t*);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetUsbStringDescriptorString_t)(TUsbAudioHandle, uint8_t, uint16_t,
                                                                        TUsbAudioWChar*, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_AudioControlRequestSet_t)(TUsbAudioHandle, uint8_t, uint8_t, uint8_t, uint16_t,
                                                                  const void*, uint32_t, uint32_t*, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_AudioControlRequestGet_t)(TUsbAudioHandle, uint8_t, uint8_t, uint8_t, uint16_t,
                                                                  void*, uint32_t, uint32_t*, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetSupportedClockSources_t)(TUsbAudioHandle, uint32_t, TUsbAudioClockSource*,
                                                                    uint32_t*);
    typedef TUsbAudioStatus (*TUSBAUDIO_SetCurrentClockSource_t)(TUsbAudioHandle, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetCurrentSampleRate_t)(TUsbAudioHandle, uint32_t*);
    typedef TUsbAudioStatus (*TUSBAUDIO_SetSampleRate_t)(TUsbAudioHandle, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetASIOInstanceInfo_t)(uint32_t, TUsbAudioAsioInstanceInfo*);
    typedef TUsbAudioStatus (*TUSBAUDIO_SetASIOBufferPreferredSize_t)(uint32_t, uint32_t, uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_SetDeviceStreamingMode_t)(TUsbAudioHandle, uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_LoadFirmwareImageFromBuffer_t)(const uint8_t*, uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_StartDfuDownload_t)(uint32_t, uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_StartDfuUpload_t)(uint32_t, uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_StartDfuRevertToFactoryImage_t)(uint32_t, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetDfuStatus_t)(uint32_t*, uint32_t*, uint32_t*, TUsbAudioStatus*);
    typedef TUsbAudioStatus (*TUSBAUDIO_EndDfuProc_t)(void);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetFirmwareImageSize_t)(uint32_t*, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_GetFirmwareImage_t)(uint8_t*, uint32_t, uint32_t*, uint32_t);
    typedef TUsbAudioStatus (*TUSBAUDIO_UnloadFirmwareImage_t)(void);
    typedef const char* (*TUSBAUDIO_StatusCodeStringA_t)(TUsbAudioStatus);

#ifdef __cplusplus
}
#endif
