// The simulated driver: connected interfaces, the enumeration snapshot, handles, plug-and-play
// events, class requests answered from each interface's store, clocks, ASIO settings, the
// firmware-download procedure, faults and the record of what the host sent.
//
// One process-wide instance; every entry point takes its lock, and waits (delays, time-outs)
// happen outside it. Its parts live by concern: the device table (DeviceTable.cpp), class requests
// (ControlRequests.cpp), clocks and streaming settings (Clocks.cpp), the firmware procedure
// (FirmwareDownload.cpp), and the bookkeeping and record (SimDriver.cpp); the control socket and
// its language have classes of their own.
#pragma once

#include "DeviceModel.h"
#include "UacSimControl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace uacsim
{

using Bytes = std::vector<uint8_t>;

struct ClockState
{
    bool valid = false;
    uint32_t rate = 0;
};

struct Device
{
    int id = 0;
    uint16_t vendorId = UACSIM_DEFAULT_VENDOR_ID;
    uint16_t productId = UACSIM_DEFAULT_PRODUCT_ID;
    uint16_t release = UACSIM_DEFAULT_RELEASE;
    std::u16string product;
    std::u16string serial;
    std::string variant = "default";
    bool customDescriptor = false;
    Bytes descriptor;
    bool propertiesReadable = true;

    bool plugged = false;
    // Off the bus in download mode: the audio driver does not list it, it comes back when the
    // firmware procedure leaves download mode.
    bool inDownloadMode = false;
    uint64_t connection = 0;
    uintptr_t handle = 0;
    int openCount = 0;
    std::chrono::steady_clock::time_point pluggedAt;

    std::map<uint32_t, Bytes> store; // CUR values by (entity, selector, channel)
    int meterMode = UACSIM_METERS_STATIC;
    uint16_t inputLevels[maxMixerInputs] = {};
    uint16_t outputLevels[maxMixerOutputs] = {};
    uint8_t inputLamps[maxMixerInputs] = {};
    uint8_t outputLamps[maxMixerOutputs] = {};

    ClockState clocks[clockSourceCount];
    uint8_t selectedPin = 1;
    uint32_t sampleRate = 48000;
    // Until then the clocks re-lock after a rate or source change: they read invalid, and class
    // requests to the other units wait for the lock.
    std::chrono::steady_clock::time_point relockedAt;
    uint32_t streamingMode = 0;
    uint32_t streamingFlags = 0;
    int standaloneStores = 0;
    int32_t pendingRelease = -1;

    // The units and controls of its variant (a descriptor set by bytes keeps the default's).
    const DeviceLayout& layout() const { return deviceLayout(customDescriptor ? "default" : variant); }
};

class Driver
{
public:
    static Driver& instance();

    // --- Driver functions (TUSBAUDIO_...) -----------------------------------------------------
    uint32_t checkApiVersion(uint32_t major, uint32_t minor);
    uint32_t registerPnp(int arrival, int removal, void* window, uint32_t message, uint32_t flags);
    uint32_t unregisterPnp();
    uint32_t enumerate();
    uint32_t deviceCount();
    uint32_t openByIndex(uint32_t index, void** handle);
    uint32_t close(void* handle);
    uint32_t properties(void* handle, TUsbAudioDeviceProperties* properties);
    uint32_t configDescriptor(void* handle, uint8_t* buffer, uint32_t size, uint32_t* returned);
    uint32_t stringDescriptor(void* handle, uint8_t index, uint16_t language, char16_t* buffer, uint32_t bytes);
    uint32_t controlRequest(void* handle, bool set, uint8_t entity, uint8_t request, uint8_t selector, uint16_t wValue,
                            void* data, uint32_t length, uint32_t* transferred, uint32_t timeoutMs);
    uint32_t supportedClockSources(void* handle, uint32_t maxCount, TUsbAudioClockSource* records, uint32_t* count);
    uint32_t setCurrentClockSource(void* handle, uint32_t id);
    uint32_t currentSampleRate(void* handle, uint32_t* rate);
    uint32_t setSampleRate(void* handle, uint32_t rate);
    uint32_t asioInstanceInfo(uint32_t instance, TUsbAudioAsioInstanceInfo* info);
    uint32_t setAsioBufferSize(uint32_t instance, uint32_t key, uint32_t size, uint32_t flags);
    uint32_t setStreamingMode(void* handle, uint32_t mode, uint32_t flags);
    uint32_t loadFirmware(const uint8_t* image, uint32_t size, uint32_t flags);
    uint32_t startDfu(int mode, uint32_t deviceIndex, uint32_t target, uint32_t flags);
    uint32_t dfuStatus(uint32_t* state, uint32_t* done, uint32_t* total, uint32_t* completion);
    uint32_t endDfu();
    uint32_t firmwareImageSize(uint32_t* size, uint32_t kind);
    uint32_t firmwareImage(uint8_t* buffer, uint32_t size, uint32_t* copied, uint32_t offset);
    uint32_t unloadFirmware();

    // --- Control ------------------------------------------------------------------------------
    void reset();
    int plug(const UacSimDeviceSpec* spec);
    int unplug(int id);
    int reboot(int id, int32_t release);
    std::vector<int> pluggedIds();
    void* handleOf(int id);
    int openCountOf(int id);
    int setEnumerationReversed(bool reversed);
    int setDescriptorVariant(int id, const std::string& variant);
    int setDescriptorBytes(int id, const uint8_t* bytes, uint32_t length);
    int setPropertiesReadable(int id, bool readable);
    int setControl(int id, uint8_t entity, uint8_t selector, uint8_t channel, const void* data, uint32_t length);
    int getControl(int id, uint8_t entity, uint8_t selector, uint8_t channel, void* data, uint32_t length);
    int setMeterMode(int id, int mode);
    int setMeterLevel(int id, bool output, uint32_t index, uint16_t level);
    int setIndicator(int id, bool output, uint32_t index, bool lit);
    int setClock(int id, uint8_t clockId, bool valid, uint32_t rate);
    int sampleRateOf(int id, uint32_t* rate);
    int selectedClockOf(int id, uint8_t* clockId);
    int streamingModeOf(int id, uint32_t* mode, uint32_t* flags);
    int asioBufferSize(uint32_t* size);
    int standaloneStoresOf(int id);
    int addFault(const UacSimFault& fault);
    void clearFaults();
    void setQuirks(uint32_t quirks);
    void setApiVersionAccepted(bool accepted);
    uint32_t lastRequestTimeout() const { return lastTimeoutMs.load(); }
    uint32_t setLogCount();
    int setLogEntry(uint32_t index, UacSimSetRecord* record);
    void clearSetLog();
    uint32_t refusalCount();
    std::string refusal(uint32_t index);
    void clearRefusals();
    std::optional<std::string> takeRefusal();
    uint32_t callCount(const std::string& operation);
    int setDfuPacing(bool manual, uint32_t stepMs);
    int dfuStep(uint32_t steps);
    int setDfuFailure(int32_t atBytes);
    int setDfuReenumeration(bool leavesBus);
    int setRelockTime(uint32_t milliseconds);
    std::string describeDevices();
    std::string describeSetLog();
    std::string describeDfu();

    // Ends the firmware-download pacing thread (before the library is unloaded).
    void stopPacer();
    ~Driver();

private:
    Driver();

    struct Fault
    {
        std::string operation;
        int deviceId;
        int entity;
        int selector;
        int kind;
        uint32_t delayMs;
        uint32_t delayUs;
        uint32_t status;
        int skip;
        int count;
    };

    struct Snapshot
    {
        Device* device;
        uint64_t connection;
    };

    // Counts the call and finds a fault for it; the caller waits outside the lock.
    std::optional<Fault> callStarts(const char* operation, int deviceId, int entity = -1, int selector = -1);
    // Carries out a fault's wait; answers the status to return, or nothing to go on.
    // A class request to a unit other than the clocks waits while the device re-locks its clock: as a
    // delay, or a time-out when the lock takes longer than the request may wait.
    std::optional<Fault> waitForLock(void* handle, uint8_t entity, uint32_t timeoutMs);
    static std::optional<uint32_t> sufferFault(const std::optional<Fault>& fault, uint32_t timeoutMs);
    int deviceIdOfHandle(void* handle);
    Device* openDevice(void* handle, uint32_t& status, const char* operation);
    // How a call on an open device starts: the fault meant for it (its wait outside the lock), then
    // the driver's lock, held until the call returns, and the device behind the handle. No device
    // means the call ends with that status.
    struct DeviceCall
    {
        std::unique_lock<std::mutex> lock;
        int deviceId = 0;
        Device* device = nullptr;
        uint32_t status = 0;
    };
    DeviceCall beginDeviceCall(void* handle, const char* operation);
    Device* findDevice(int id);
    Device* pluggedDevice(int id);
    void refuse(const std::string& text);
    void signalPnp();
    void log(int deviceId, const char* operation, uint8_t entity, uint8_t request, uint8_t selector, uint16_t wValue,
             const void* data, uint32_t length, uint32_t status);
    void connect(Device& device);
    void disconnect(Device& device);
    void initialiseStore(Device& device);
    Bytes descriptorOf(const Device& device) const;
    uint32_t classRequestLocked(Device& device, bool set, uint8_t entity, uint8_t request, uint8_t selector,
                                uint16_t wValue, uint8_t* data, uint32_t length);
    uint32_t memoryRead(Device& device, uint16_t offset, uint8_t* data, uint32_t length);
    void computeMeters(Device& device);
    // Changes one input's or output's meter or lamp of a plugged device: -1 no device, -2 no such slot.
    int setMeterSlot(int id, bool output, uint32_t index, const std::function<void(Device&)>& change);
    void followSelectedClock(Device& device);
    void startRelock(Device& device);
    static bool relocking(const Device& device);
    void dfuAdvance();
    bool dfuDevicePresent(const Device* device) const;
    void dfuEnterDownloadMode(Device& device);
    void dfuLeaveDownloadMode(Device& device, int32_t newRelease);
    void pacerLoop();

    std::mutex mutex;
    std::vector<std::unique_ptr<Device>> devices; // every device ever plugged, by id order
    std::map<uintptr_t, int> retiredHandles;      // handles of ended connections with opens left
    std::vector<Snapshot> snapshot;
    bool reversed = false;
    int nextId = 1;
    uint64_t nextConnection = 1;

    bool pnpRegistered = false;
    int pnpArrival = -1;
    int pnpRemoval = -1;

    std::vector<Fault> faults;
    std::atomic<uint32_t> lastTimeoutMs{0};
    std::vector<UacSimSetRecord> setLog;
    std::vector<std::string> refusals;
    std::map<std::string, uint32_t> calls;
    uint32_t quirks = 0;
    bool apiAccepted = true;

    uint32_t asioKey = 0x0A510001;
    uint32_t asioCurrent = 256;

    // Firmware download.
    enum DfuMode
    {
        dfuNone,
        dfuDownload,
        dfuUpload,
        dfuRevert
    };
    uint32_t dfuState = TUSBAUDIO_DFU_STATE_IDLE;
    DfuMode dfuMode = dfuNone;
    uint32_t dfuDone = 0;
    uint32_t dfuTotal = 0;
    uint32_t dfuCompletion = 0;
    int dfuDevice = 0;
    uint64_t dfuConnection = 0;
    int dfuLeavingSteps = 0;
    Bytes loadedImage;
    bool imageLoaded = false;
    Bytes uploadedImage;
    bool imageUploaded = false;
    bool dfuManual = false;
    uint32_t dfuStepMs = 20;
    int64_t dfuFailAt = -1;
    bool dfuLeavesBus = true; // the device leaves the bus in download mode and comes back after it
    uint32_t relockMs = 0;    // how long the clocks take to lock after a rate or source change
    std::condition_variable pacerWake;
    bool pacerStop = false;
    std::thread pacer;
};

// Helpers shared with the control language.
std::u16string toUtf16(const std::string& text);
std::string toUtf8(const std::u16string& text);
const char* statusText(uint32_t status);

} // namespace uacsim
