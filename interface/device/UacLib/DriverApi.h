#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// The programming interface of the USB Audio 2.0 driver as this library calls it. The driver lives
// in a shared library loaded at run time; its operations are C functions found by their exported
// names. The types below are this library's own declaration of what it passes and expects.

// The driver's records, under the names its functions are declared with. A call through a pointer
// whose type differs from the function's is undefined (clang's sanitizer reports it), so the
// pointers below name them; this library never needs their members, it reads their bytes at the
// offsets given below.
extern "C"
{
    struct TUsbAudioDeviceProperties;
    struct TUsbAudioClockSource;
    struct TUsbAudioAsioInstanceInfo;
}

namespace UacLib::driver
{
using DeviceProperties = ::TUsbAudioDeviceProperties;
using ClockSourceRecord = ::TUsbAudioClockSource;
using AsioInstanceInfo = ::TUsbAudioAsioInstanceInfo;

// The bytes of a record as the record type the driver's functions take.
template <typename Record> Record* asRecord(std::uint8_t* bytes)
{
    return reinterpret_cast<Record*>(bytes);
}

using Status = std::uint32_t; // 0 is success, anything else a failure
using Handle = void*;         // a device handle; stable while the device stays connected
// The plug-and-play event: an eventfd that the driver signals (writes to) on every arrival and
// removal; reading it resets it.
using EventHandle = int;

// Record sizes as this library lays them out. The driver fills at most these many bytes.
constexpr std::size_t devicePropertiesSize = 1024;
constexpr std::size_t devicePropertiesVendorId = 0;
constexpr std::size_t devicePropertiesProductId = 4;
constexpr std::size_t devicePropertiesReleaseNumber = 8;
constexpr std::size_t devicePropertiesProductText = 524; // UTF-16, at most 128 units
constexpr std::size_t devicePropertiesProductTextUnits = 128;

constexpr std::size_t configDescriptorBufferSize = 1024;
constexpr std::size_t stringDescriptorBufferSize = 1024; // bytes of UTF-16

constexpr std::size_t clockSourceRecordSize = 340;
constexpr std::size_t clockSourceRecordName = 20; // UTF-16 up to the end of the record
constexpr std::uint32_t maxClockSourceRecords = 10;

constexpr std::size_t asioInstanceInfoSize = 512;
constexpr std::size_t asioInstanceInfoCurrentBufferSize = 28;
constexpr std::size_t asioInstanceInfoBufferSizes = 36;
constexpr int asioInstanceInfoBufferSizeCount = 32;

using CheckApiVersionFn = Status (*)(std::uint32_t major, std::uint32_t minor);
using RegisterPnpNotificationFn = Status (*)(EventHandle arrivalEvent, EventHandle removalEvent, void* window,
                                             std::uint32_t windowMessage, std::uint32_t flags);
using UnregisterPnpNotificationFn = Status (*)();
using EnumerateDevicesFn = Status (*)();
using GetDeviceCountFn = std::uint32_t (*)();
using OpenDeviceByIndexFn = Status (*)(std::uint32_t index, Handle* handle);
using CloseDeviceFn = Status (*)(Handle handle);
using GetDevicePropertiesFn = Status (*)(Handle handle, DeviceProperties* properties);
using GetUsbConfigDescriptorFn = Status (*)(Handle handle, std::uint8_t* buffer, std::uint32_t bufferSize,
                                            std::uint32_t* length);
using GetUsbStringDescriptorStringFn = Status (*)(Handle handle, std::uint8_t stringIndex, std::uint16_t languageId,
                                                  char16_t* buffer, std::uint32_t bufferSizeBytes);
// channelOrControl carries the whole wValue: the channel or mixer control in its low byte, or for a
// memory request the 16-bit offset.
using AudioControlRequestGetFn = Status (*)(Handle handle, std::uint8_t entityId, std::uint8_t request,
                                            std::uint8_t controlSelector, std::uint16_t channelOrControl, void* data,
                                            std::uint32_t length, std::uint32_t* bytesTransferred,
                                            std::uint32_t timeoutMs);
using AudioControlRequestSetFn = Status (*)(Handle handle, std::uint8_t entityId, std::uint8_t request,
                                            std::uint8_t controlSelector, std::uint16_t channelOrControl,
                                            const void* data, std::uint32_t length, std::uint32_t* bytesTransferred,
                                            std::uint32_t timeoutMs);
using GetSupportedClockSourcesFn = Status (*)(Handle handle, std::uint32_t maxRecords, ClockSourceRecord* records,
                                              std::uint32_t* count);
using SetCurrentClockSourceFn = Status (*)(Handle handle, std::uint32_t clockSourceId);
using GetCurrentSampleRateFn = Status (*)(Handle handle, std::uint32_t* sampleRate);
using SetSampleRateFn = Status (*)(Handle handle, std::uint32_t sampleRate);
using GetAsioInstanceInfoFn = Status (*)(std::uint32_t instance, AsioInstanceInfo* info);
using SetAsioBufferPreferredSizeFn = Status (*)(std::uint32_t instance, std::uint32_t instanceValue,
                                                std::uint32_t bufferSize, std::uint32_t flags);
using SetDeviceStreamingModeFn = Status (*)(Handle handle, std::uint32_t mode, std::uint32_t flags);
using LoadFirmwareImageFromBufferFn = Status (*)(const std::uint8_t* image, std::uint32_t size, std::uint32_t flags);
// The firmware procedure runs on the device at an index of the latest enumeration.
using StartDfuFn = Status (*)(std::uint32_t deviceIndex, std::uint32_t targetImage, std::uint32_t flags);
using StartDfuRevertToFactoryImageFn = Status (*)(std::uint32_t deviceIndex, std::uint32_t flags);
using GetDfuStatusFn = Status (*)(std::uint32_t* state, std::uint32_t* bytesDone, std::uint32_t* bytesTotal,
                                  std::uint32_t* completionStatus);
using EndDfuProcFn = Status (*)();
using GetFirmwareImageSizeFn = Status (*)(std::uint32_t* size, std::uint32_t flags);
using GetFirmwareImageFn = Status (*)(std::uint8_t* buffer, std::uint32_t size, std::uint32_t* count,
                                      std::uint32_t startOffset);
using UnloadFirmwareImageFn = Status (*)();
using StatusCodeStringFn = const char* (*) (Status status);

// The bound operations of one loaded library; a null pointer is an operation that is not bound.
struct DriverApi
{
    CheckApiVersionFn checkApiVersion = nullptr;
    RegisterPnpNotificationFn registerPnpNotification = nullptr;
    UnregisterPnpNotificationFn unregisterPnpNotification = nullptr;
    EnumerateDevicesFn enumerateDevices = nullptr;
    GetDeviceCountFn getDeviceCount = nullptr;
    OpenDeviceByIndexFn openDeviceByIndex = nullptr;
    CloseDeviceFn closeDevice = nullptr;
    GetDevicePropertiesFn getDeviceProperties = nullptr;
    GetUsbConfigDescriptorFn getUsbConfigDescriptor = nullptr;
    GetUsbStringDescriptorStringFn getUsbStringDescriptorString = nullptr;
    AudioControlRequestSetFn audioControlRequestSet = nullptr;
    AudioControlRequestGetFn audioControlRequestGet = nullptr;
    GetSupportedClockSourcesFn getSupportedClockSources = nullptr;
    SetCurrentClockSourceFn setCurrentClockSource = nullptr;
    GetCurrentSampleRateFn getCurrentSampleRate = nullptr;
    SetSampleRateFn setSampleRate = nullptr;
    GetAsioInstanceInfoFn getAsioInstanceInfo = nullptr;
    SetAsioBufferPreferredSizeFn setAsioBufferPreferredSize = nullptr;
    SetDeviceStreamingModeFn setDeviceStreamingMode = nullptr;
    LoadFirmwareImageFromBufferFn loadFirmwareImageFromBuffer = nullptr;
    StartDfuFn startDfuDownload = nullptr;
    StartDfuFn startDfuUpload = nullptr;
    StartDfuRevertToFactoryImageFn startDfuRevertToFactoryImage = nullptr;
    GetDfuStatusFn getDfuStatus = nullptr;
    EndDfuProcFn endDfuProc = nullptr;
    GetFirmwareImageSizeFn getFirmwareImageSize = nullptr;
    GetFirmwareImageFn getFirmwareImage = nullptr;
    UnloadFirmwareImageFn unloadFirmwareImage = nullptr;
    StatusCodeStringFn statusCodeString = nullptr;
};

// Loads a driver library and binds every operation by its exported name. Fails (null, with the
// reason in error) when the file does not exist, the library does not load, an operation is missing
// or the library refuses API version 5.0; a library that failed to bind is unloaded again. A library
// that bound stays loaded until the process ends.
std::shared_ptr<const DriverApi> bindDriverLibrary(const juce::File& library, juce::String& error);

// The driver bound most recently in this process (the device list binds it); an API with nothing
// bound when none was. Operations without a device (clock manager, ASIO buffer size, firmware
// download) call through it.
std::shared_ptr<const DriverApi> currentDriver();
void setCurrentDriver(std::shared_ptr<const DriverApi> api);
} // namespace UacLib::driver
