// The simulated driver's firmware procedure: download, upload and revert, paced by a thread or
// stepped by hand, with the device leaving the bus in download mode.
#include "DriverDetail.h"

namespace uacsim
{
using namespace detail;

// Runs one firmware procedure at a time as a state machine that moves from STARTING through
// ENTERING_DFU, IN_PROGRESS and LEAVING_DFU to FINISHED, FAILED or DEVICE_LOST. startDfu only sets
// up the state; dfuAdvance makes each later move, called by pacerLoop on a timer or by dfuStep.
// One mutex guards the state, both images and the device, and dfuAdvance with its helpers expects
// it to be held already. The running states are tested as a range, so their order in the enum
// matters.
uint32_t Driver::loadFirmware(const uint8_t* image, uint32_t size, uint32_t flags)
{
    std::optional<Fault> fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fault = callStarts("LoadFirmwareImageFromBuffer", 0);
    }
    // sufferFault runs with the mutex released, so it holds up neither the pacer nor other calls.
    // State may change in that gap, so it is examined only after locking again.
    if (auto status = sufferFault(fault, 0))
        return *status;
    std::lock_guard<std::mutex> lock(mutex);
    if (image == nullptr || size < minImageSize || size > maxImageSize || flags != 0)
    {
        refuse("LoadFirmwareImageFromBuffer: an image of 16 bytes to 16 MiB and flags 0 expected");
        return TSTATUS_INVALID_PARAMETER;
    }
    // A running download takes its total from loadedImage and checks its header at the end, so the
    // image must not be replaced meanwhile.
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
    // A finished procedure has to be acknowledged with endDfu first, so that its result is not
    // overwritten unseen.
    if (dfuState == TUSBAUDIO_DFU_STATE_FINISHED)
    {
        refuse(std::string(operation) + ": the finished procedure was not ended");
        return TSTATUS_INVALID_STATE;
    }
    // The index counts within snapshot. An entry whose connection number differs from the device's
    // present one is stale, so the procedure does not start on a device that has reconnected
    // since.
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
    // A revert has no data of its own, so it counts through the same 65536 bytes as an upload.
    dfuTotal = mode == dfuDownload ? static_cast<uint32_t>(loadedImage.size()) : uploadImageSize;
    dfuCompletion = TSTATUS_SUCCESS;
    dfuLeavingSteps = 0;
    if (mode == dfuUpload)
    {
        uploadedImage.clear();
        imageUploaded = false;
    }
    // The pacer may be in its untimed wait, and without this wake the procedure would stay in
    // STARTING.
    pacerWake.notify_all();
    return TSTATUS_SUCCESS;
}

// Makes one step; outside the running states it does nothing, so surplus steps do no harm. An
// upload takes 55: two to reach IN_PROGRESS, 51 for the data and two to leave.
void Driver::dfuAdvance()
{
    if (dfuState < TUSBAUDIO_DFU_STATE_STARTING || dfuState > TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return;
    Device* d = findDevice(dfuDevice);
    // Checked before every step, so an unplugged or reconnected device ends the procedure wherever
    // it stands.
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
            // About a fiftieth per step, but at least 1, or a total under 50 would make no
            // progress. For 65536 bytes the chunk is 1310; 50 chunks give 65500 and the 51st is
            // cut to the remaining 36.
            const uint32_t chunk = std::max<uint32_t>(1, dfuTotal / 50);
            dfuDone = std::min(dfuTotal, dfuDone + chunk);
            if (dfuFailAt >= 0 && dfuDone >= dfuFailAt)
            {
                // Reports the set failure point, not the end of the chunk: with a failure at 2000
                // in an upload, the second chunk reaches 2620 and the count is put back to 2000.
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
        // After the range check above, only LEAVING_DFU gets here; its work follows the switch.
        default:
            break;
    }
    // Leaving download mode: the device checks what it received.
    if (++dfuLeavingSteps < 2)
        return;
    if (dfuMode == dfuDownload)
    {
        // The release comes from image bytes 8 and 9, low byte first: 0x34, 0x12 gives 0x1234.
        uint16_t release = 0;
        if (!validImage(loadedImage, release))
        {
            dfuState = TUSBAUDIO_DFU_STATE_FAILED;
            dfuCompletion = TSTATUS_INVALID_PARAMETER;
            refuse("firmware download: the image is not one for this device (no UACSIMFW header)");
            dfuLeaveDownloadMode(*d, -1);
            return;
        }
        // Stored as pending, not as the release itself, because a device that stayed on the bus
        // keeps running its old one for now.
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
    // After an upload the value passed is whatever was pending before, or -1 for none.
    dfuLeaveDownloadMode(*d, d->pendingRelease);
}

// Download mode is tested first because the device was disconnected on entering it, so the plugged
// and connection tests no longer apply. Otherwise the connection must be the one the procedure
// started on.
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
    // A device that stayed on the bus has nothing to restart, and its pending release must
    // survive, so nothing is touched.
    if (!d.inDownloadMode)
        return;
    d.inDownloadMode = false;
    if (newRelease >= 0)
        d.release = static_cast<uint16_t>(newRelease);
    d.pendingRelease = -1;
    // The store, pin and streaming mode are set back before connect, so that the device is in its
    // starting state when it reappears.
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
            // Idle or in manual mode there is nothing to time, so the thread sleeps until notified
            // and then tests the conditions afresh.
            pacerWake.wait(lock);
            continue;
        }
        pacerWake.wait_for(lock, std::chrono::milliseconds(dfuStepMs));
        // The wait releases the mutex, so a stop or a switch to manual may have come in meanwhile.
        // The state needs no second test, as dfuAdvance makes it.
        if (!pacerStop && !dfuManual)
            dfuAdvance();
    }
}

// The four values are read under one lock and so belong together. The completion is already
// TSTATUS_SUCCESS while a procedure runs, so it means something only together with the state.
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
    // Everything below FINISHED counts as still running, so a state that endDfu is to accept must
    // not be ordered before it. The completion status is left as it was.
    if (dfuState < TUSBAUDIO_DFU_STATE_FINISHED)
        return TSTATUS_BUSY;
    dfuState = TUSBAUDIO_DFU_STATE_IDLE;
    dfuMode = dfuNone;
    dfuDone = dfuTotal = 0;
    return TSTATUS_SUCCESS;
}

// With the huge-size quirk an uploaded image is reported as 0xFFFFFFF0 bytes, while firmwareImage
// still copies from the real data; a reader has to go by the copied count.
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
    // Must precede the subtraction below, which would wrap round for a larger offset. An offset
    // equal to the size passes and copies 0 bytes; offset 65000 of 65536 yields at most 536.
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

int Driver::setDfuPacing(bool manual, uint32_t stepMs)
{
    // A step of 0 would make the pacer's timed wait return at once.
    if (stepMs == 0 || stepMs > 60000)
        return -2;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dfuManual = manual;
        dfuStepMs = stepMs;
    }
    // Wakes the pacer so that it takes up the new mode and does not sleep on in its untimed wait.
    pacerWake.notify_all();
    return 0;
}

// Does not look at dfuManual, so with pacing on, these steps add to the thread's. With 0 steps it
// just returns the state.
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
    // Every negative value becomes -1, meaning no failure, while 0 fails at the first chunk with a
    // count of 0. A point beyond the total is not reached.
    dfuFailAt = atBytes < 0 ? -1 : atBytes;
    return 0;
}

int Driver::setDfuReenumeration(bool leavesBus)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The setting is read at the STARTING step, so a change during a procedure would no longer
    // describe what the device did.
    if (dfuState >= TUSBAUDIO_DFU_STATE_STARTING && dfuState <= TUSBAUDIO_DFU_STATE_LEAVING_DFU)
        return -3;
    dfuLeavesBus = leavesBus;
    return 0;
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
