// The driver's exported functions: each hands over to the process-wide simulated driver.
#include "SimDriver.h"

// Plain C entry points, exported under unmangled names, that pass their arguments unchecked to the
// one Driver instance and return its answer unchanged; the status text lookup alone bypasses it.
// Some functions share a Driver method: the two audio control requests differ by a direction flag,
// the three firmware starts by a mode number. Because the driver is process-wide, so are the
// loaded image, the uploaded image and the running procedure. A download goes load, start, poll
// the status, end; an upload goes start, poll, then read the size and bytes, and it too must be
// ended before the next start.
#define UACSIM_EXPORT extern "C" __attribute__((visibility("default")))

using uacsim::Driver;

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_CheckApiVersion(uint32_t majorVersion, uint32_t minorVersion)
{
    return Driver::instance().checkApiVersion(majorVersion, minorVersion);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_RegisterPnpNotification(TUsbAudioEvent arrivalEvent,
                                                                TUsbAudioEvent removalEvent, void* window,
                                                                uint32_t windowMessage, uint32_t flags)
{
    return Driver::instance().registerPnp(arrivalEvent, removalEvent, window, windowMessage, flags);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_UnregisterPnpNotification(void)
{
    return Driver::instance().unregisterPnp();
}

// The incomplete build of the library lacks this export, as a damaged installation would.
#ifndef UACSIM_INCOMPLETE
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_EnumerateDevices(void)
{
    return Driver::instance().enumerate();
}
#endif

// The return value is the count itself, so unlike its neighbours this function has no status with
// which to report a failure.
UACSIM_EXPORT uint32_t TUSBAUDIO_GetDeviceCount(void)
{
    return Driver::instance().deviceCount();
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_OpenDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle* deviceHandle)
{
    return Driver::instance().openByIndex(deviceIndex, deviceHandle);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_CloseDevice(TUsbAudioHandle deviceHandle)
{
    return Driver::instance().close(deviceHandle);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetDeviceProperties(TUsbAudioHandle deviceHandle,
                                                            TUsbAudioDeviceProperties* properties)
{
    return Driver::instance().properties(deviceHandle, properties);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetUsbConfigDescriptor(TUsbAudioHandle deviceHandle, uint8_t* buffer,
                                                               uint32_t bufferSize, uint32_t* bytesReturned)
{
    return Driver::instance().configDescriptor(deviceHandle, buffer, bufferSize, bytesReturned);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetUsbStringDescriptorString(TUsbAudioHandle deviceHandle, uint8_t stringIndex,
                                                                     uint16_t languageId, TUsbAudioWChar* buffer,
                                                                     uint32_t bufferSizeBytes)
{
    return Driver::instance().stringDescriptor(deviceHandle, stringIndex, languageId, buffer, bufferSizeBytes);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_AudioControlRequestSet(TUsbAudioHandle deviceHandle, uint8_t entityId,
                                                               uint8_t request, uint8_t controlSelector,
                                                               uint16_t channelOrMixerControl, const void* data,
                                                               uint32_t dataLength, uint32_t* bytesTransferred,
                                                               uint32_t timeoutMillisecs)
{
    // The flag true marks a set. controlRequest takes one non-const pointer for both directions,
    // hence the cast; on this path it must only read the data, as the caller may have passed
    // constant memory.
    return Driver::instance().controlRequest(deviceHandle, true, entityId, request, controlSelector,
                                             channelOrMixerControl, const_cast<void*>(data), dataLength,
                                             bytesTransferred, timeoutMillisecs);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_AudioControlRequestGet(TUsbAudioHandle deviceHandle, uint8_t entityId,
                                                               uint8_t request, uint8_t controlSelector,
                                                               uint16_t channelOrMixerControl, void* data,
                                                               uint32_t dataLength, uint32_t* bytesTransferred,
                                                               uint32_t timeoutMillisecs)
{
    // The flag false marks a get, so here data is the caller's buffer to be filled and dataLength
    // is its size.
    return Driver::instance().controlRequest(deviceHandle, false, entityId, request, controlSelector,
                                             channelOrMixerControl, data, dataLength, bytesTransferred,
                                             timeoutMillisecs);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetSupportedClockSources(TUsbAudioHandle deviceHandle, uint32_t maxCount,
                                                                 TUsbAudioClockSource* records, uint32_t* count)
{
    return Driver::instance().supportedClockSources(deviceHandle, maxCount, records, count);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_SetCurrentClockSource(TUsbAudioHandle deviceHandle, uint32_t clockSourceId)
{
    return Driver::instance().setCurrentClockSource(deviceHandle, clockSourceId);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetCurrentSampleRate(TUsbAudioHandle deviceHandle, uint32_t* sampleRate)
{
    return Driver::instance().currentSampleRate(deviceHandle, sampleRate);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_SetSampleRate(TUsbAudioHandle deviceHandle, uint32_t sampleRate)
{
    return Driver::instance().setSampleRate(deviceHandle, sampleRate);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetASIOInstanceInfo(uint32_t instanceIndex, TUsbAudioAsioInstanceInfo* info)
{
    return Driver::instance().asioInstanceInfo(instanceIndex, info);
}

// The ASIO calls are addressed by instance index, not by device handle, so the two must not be
// mixed up.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_SetASIOBufferPreferredSize(uint32_t instanceIndex, uint32_t instanceKey,
                                                                   uint32_t bufferSize, uint32_t flags)
{
    return Driver::instance().setAsioBufferSize(instanceIndex, instanceKey, bufferSize, flags);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_SetDeviceStreamingMode(TUsbAudioHandle deviceHandle, uint32_t mode,
                                                               uint32_t flags)
{
    return Driver::instance().setStreamingMode(deviceHandle, mode, flags);
}

// The bytes are copied, so the caller may free its buffer after the call. The header is not
// checked here: an image with a wrong one loads with success, and the download fails at its end.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_LoadFirmwareImageFromBuffer(const uint8_t* image, uint32_t imageSize,
                                                                    uint32_t flags)
{
    return Driver::instance().loadFirmware(image, imageSize, flags);
}

// The device is named by index because its handle may stop working when it leaves the bus. Success
// means that the procedure is set up, not that it is done. The number 1 is cast to DfuMode in
// startDfu, so it and the 2 and 3 below must stay equal to that enum's values.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_StartDfuDownload(uint32_t deviceIndex, uint32_t targetImageId, uint32_t flags)
{
    return Driver::instance().startDfu(1, deviceIndex, targetImageId, flags);
}

// Needs no loaded image. Starting drops the result of an earlier upload, so that must be read out
// first.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_StartDfuUpload(uint32_t deviceIndex, uint32_t targetImageId, uint32_t flags)
{
    return Driver::instance().startDfu(2, deviceIndex, targetImageId, flags);
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_StartDfuRevertToFactoryImage(uint32_t deviceIndex, uint32_t flags)
{
    // This function has no target parameter, so it passes 0, the one target that startDfu accepts.
    return Driver::instance().startDfu(3, deviceIndex, 0, flags);
}

// A caller polls this for progress, and any of the four pointers may be null when its value is not
// wanted.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetDfuStatus(uint32_t* dfuState, uint32_t* bytesDone, uint32_t* bytesTotal,
                                                     TUsbAudioStatus* completionStatus)
{
    return Driver::instance().dfuStatus(dfuState, bytesDone, bytesTotal, completionStatus);
}

// Resets the progress counters to 0, so the final figures have to be read before this call. An
// uploaded image stays readable afterwards.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_EndDfuProc(void)
{
    return Driver::instance().endDfu();
}

UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetFirmwareImageSize(uint32_t* imageSize, uint32_t imageKind)
{
    return Driver::instance().firmwareImageSize(imageSize, imageKind);
}

// Reads the uploaded image piecewise: the caller adds bytesCopied to startOffset until it gets 0.
// With a 4096-byte buffer, 65536 bytes take 16 calls, and a 17th at offset 65536 succeeds with 0
// bytes.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_GetFirmwareImage(uint8_t* buffer, uint32_t bufferSize, uint32_t* bytesCopied,
                                                         uint32_t startOffset)
{
    return Driver::instance().firmwareImage(buffer, bufferSize, bytesCopied, startOffset);
}

// Drops the uploaded image as well as the loaded one.
UACSIM_EXPORT TUsbAudioStatus TUSBAUDIO_UnloadFirmwareImage(void)
{
    return Driver::instance().unloadFirmware();
}

UACSIM_EXPORT const char* TUSBAUDIO_StatusCodeStringA(TUsbAudioStatus status)
{
    return uacsim::statusText(status);
}
