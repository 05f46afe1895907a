/*
 * Runs the driver's firmware procedure and turns its polled state into listener calls. A start
 * method hands the request to the driver, records the mode and starts a timer whose ticks read the
 * state and report changes. On the finished state the tick ends the procedure and, if the mode is
 * upload, collects the image. The timer then runs on until the driver is back at idle.
 */
#include "UacLib/UsbDfu.h"

#include "UacLib/Diagnostics.h"
#include "UacLib/DriverApi.h"
#include "UacLib/ListenerPass.h"

using namespace UacLib;

UsbDfu::UsbDfu(UsbDevice* d) : device(d)
{
    impl = std::make_unique<UsbDfuImpl>(*this, d);
}

UsbDfu::~UsbDfu()
{
    impl.reset();
}

void UsbDfu::addListener(Listener* listener)
{
    const std::lock_guard<std::mutex> lock(listenerMutex);
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UsbDfu::removeListener(Listener* listener)
{
    const std::lock_guard<std::mutex> lock(listenerMutex);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void UsbDfu::callListeners(const std::function<void(Listener&)>& call)
{
    callListenersLastFirst(listeners, &listenerMutex, [&call](Listener* listener) { call(*listener); });
}

UsbDfuImpl::UsbDfuImpl(UsbDfu& o, UsbDevice* d) : owner(o), device(d) {}

UsbDfuImpl::~UsbDfuImpl()
{
    // The timer base outlives the members, so it is stopped here while the fields its callback
    // uses still exist.
    stopTimer();
}

int UsbDfuImpl::startDownload()
{
    const auto api = driver::currentDriver();
    auto& image = owner.getImage();
    // An empty block is no image: the driver is not asked to load it.
    if (image.getSize() == 0)
    {
        diagnostics::write("No firmware image to download.");
        return status::failure;
    }
    if (api->loadFirmwareImageFromBuffer == nullptr ||
        api->loadFirmwareImageFromBuffer(static_cast<const std::uint8_t*>(image.getData()),
                                         (std::uint32_t) image.getSize(), 0) != 0)
        return status::failure;
    // A missing function counts as result 1, for which no status text is asked below.
    const auto result = api->startDfuDownload != nullptr ? api->startDfuDownload(0, 0, 0) : 1u;
    if (result != 0)
    {
        const char* text = api->statusCodeString != nullptr && api->startDfuDownload != nullptr
                               ? api->statusCodeString(result)
                               : nullptr;
        diagnostics::write(text != nullptr ? juce::String(text) : juce::String());
        return status::failure;
    }
    mode = download;
    startTimer(statusIntervalMs);
    return status::success;
}

int UsbDfuImpl::startUpload()
{
    const auto api = driver::currentDriver();
    if (api->startDfuUpload == nullptr || api->startDfuUpload(0, 0, 0) != 0)
        return status::failure;
    mode = upload;
    startTimer(statusIntervalMs);
    return status::success;
}

int UsbDfuImpl::getState(int& state)
{
    state = lastState.load();
    return status::success;
}

int UsbDfuImpl::revertToFactoryImage()
{
    // The driver is asked afresh, because lastState holds what listeners were last told and stays
    // at finished.
    int state = 0;
    if (readCurrentState(state) != status::success)
        return status::dfuStateUnreadable;
    if (state != idle)
        return status::dfuBusy;
    const auto api = driver::currentDriver();
    if (api->startDfuRevertToFactoryImage == nullptr || api->startDfuRevertToFactoryImage(0, 0) != 0)
        return status::failure;
    mode = revert;
    startTimer(statusIntervalMs);
    return status::success;
}

int UsbDfuImpl::getProgress(std::uint32_t& done, std::uint32_t& total)
{
    const auto api = driver::currentDriver();
    std::uint32_t state = 0;
    if (api->getDfuStatus == nullptr || api->getDfuStatus(&state, &done, &total, nullptr) != 0)
        return status::failure;
    return status::success;
}

int UsbDfuImpl::readCurrentState(int& state) const
{
    const auto api = driver::currentDriver();
    std::uint32_t driverState = 0;
    if (api->getDfuStatus == nullptr || api->getDfuStatus(&driverState, nullptr, nullptr, nullptr) != 0)
        return status::failure;
    // Codes 0 to 5 pass unchanged and larger ones become failed: 4 stays 4, 9 becomes 6.
    state = driverState <= 5 ? (int) driverState : failed;
    return status::success;
}

void UsbDfuImpl::finish()
{
    const auto api = driver::currentDriver();
    if (api->endDfuProc != nullptr)
        api->endDfuProc();
    // An upload's image is fetched before the unload at the end; the other modes go straight to
    // that unload.
    std::uint32_t size = 0;
    if (mode == upload && api->getFirmwareImageSize != nullptr && api->getFirmwareImage != nullptr &&
        api->getFirmwareImageSize(&size, 1) == 0)
    {
        auto& image = owner.getImage();
        // Checked before the allocation, so the size the driver announces cannot demand more than
        // 16 MiB.
        if (size > UsbDfu::maxUploadSize)
        {
            diagnostics::write("Firmware image of " + juce::String(size) + " bytes refused.");
            image.reset();
        }
        else
        {
            image.setSize(size, true);
            // Bytes the driver does not fill stay 0.
            image.fillWith(0);
            std::uint32_t count = 0;
            api->getFirmwareImage(static_cast<std::uint8_t*>(image.getData()), size, &count, 0);
        }
    }
    if (api->unloadFirmwareImage != nullptr)
        api->unloadFirmwareImage();
}

void UsbDfuImpl::timerCallback()
{
    int state = 0;
    // An unreadable state reports nothing and leaves the timer running, so the next tick tries
    // again.
    if (readCurrentState(state) != status::success)
        return;

    if (state == inProgress)
    {
        std::uint32_t done = 0, total = 0;
        // Told just when the count has moved; as lastProgress starts at 0, a first done value of 0
        // is not reported.
        if (getProgress(done, total) == status::success && done != lastProgress)
        {
            lastProgress = done;
            owner.callListeners([this, done, total](UsbDfu::Listener& l) { l.dfuProgress(&owner, done, total); });
        }
    }
    // lastReported starts at idle, so an idle reading before the driver gets going neither reports
    // nor stops the timer.
    if (state == lastReported)
        return;

    // Finishing leaves the timer on; a later tick that reads idle stops it. For the readings 0, 3,
    // 3, 5, 0 listeners hear 3, 5, 0, while getState keeps giving 5.
    if (state == finished)
        finish();
    else if (state == idle)
        stopTimer();

    lastReported = state;
    // The state is readable before the listeners hear of it: a run woken by the news reads it.
    if (lastState.load() != finished)
        lastState = state;
    owner.callListeners([this, state](UsbDfu::Listener& l) { l.dfuStateChanged(&owner, state); });
}
