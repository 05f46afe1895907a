/*
 * Runs one firmware update across two threads. The message thread handles clicks, the panel and
 * the driver's reports, and the run thread walks through runSteps in order. They share the atomic
 * phase, which decides whether a click, a close or a progress report counts. The run posts the
 * making, starting and deleting of the driver object through onMessageThread, and its polling
 * waits go through sleepFor, which ends it on request or past the time limit. A failed step goes
 * through fail, which keeps the text, and run then has the panel show FAILED.
 */
#include "firmware/FirmwareUpdateDialogue.h"

#include "UacLib/Diagnostics.h"

namespace
{
// Atomic because the run thread reads it at each sleepFor; a new limit therefore also applies to a
// run already under way.
std::atomic<int> runTimeLimitMinutes{10};

void diag(const juce::String& line)
{
    UacLib::diagnostics::write(line);
}
} // namespace

int FirmwareUpdateDialogue::getRunTimeLimitMinutes()
{
    return runTimeLimitMinutes.load();
}

void FirmwareUpdateDialogue::setRunTimeLimitMinutes(int minutes)
{
    // Zero or a negative setting becomes one minute, so a run always has some time.
    runTimeLimitMinutes = juce::jmax(1, minutes);
}

FirmwareUpdateDialogue::FirmwareUpdateDialogue(const juce::String& path, UacLib::UsbDevice* d, int style, bool revert,
                                               UacLib::UsbDevices* list)
    : juce::Thread("Uac Firmware update monitor"), juce::ResizableWindow("Update Firmware", juce::Colour(0xFF5B5B5B),
                                                                         true),
      firmwarePath(path), device(d), devices(list != nullptr ? list : UacLib::UsbDevices::getInstance()),
      revertFirst(revert)
{
    // Thread::wait ends early on notify(), which is how the destructor and dfuStateChanged cut a
    // wait short.
    pause = [this](int milliseconds) { wait(milliseconds); };
    // The device is known by its ids once it has re-enumerated with a new handle.
    if (device != nullptr)
    {
        vendorId = (*device)->getVendorId();
        productId = (*device)->getProductId();
    }
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    // With any other style there is no panel; the window still works, so each later use of panel
    // checks for null.
    if (style == 0)
        panel = std::make_unique<FirmwareUpdateDialogueComponent>();
    else if (style == 1)
        panel = std::make_unique<ModernFirmwareUpdateComponent>();
    if (panel != nullptr)
    {
        panel->addListener(this);
        panel->setProgress(0.0);
        // The window takes its size from the panel but does not own it; the unique_ptr does.
        setContentNonOwned(panel.get(), true);
    }
    else
        setSize(400, 300);
    centreWithSize(getWidth(), getHeight());
    dfu = std::make_unique<UacLib::UsbDfu>(device);
    dfu->addListener(this);
}

// The order matters. Clearing alive first turns calls still queued by the run into no-ops, which
// they must be because some write to locals of runSteps. The thread is then stopped before dfu and
// panel go, since the run uses dfu directly.
FirmwareUpdateDialogue::~FirmwareUpdateDialogue()
{
    *alive = false;
    // The window cannot close while the run works; a run still there (the program ends) is asked
    // to stop and gives up at its next wait.
    signalThreadShouldExit();
    notify();
    stopThread(10000);
    clearContentComponent();
    dfu.reset();
    panel.reset();
}

void FirmwareUpdateDialogue::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

juce::String FirmwareUpdateDialogue::getFailureText() const
{
    const juce::ScopedLock lock(failureLock);
    return failureText;
}

void FirmwareUpdateDialogue::firmwareCloseClicked()
{
    // Cancel, OK and the title bar's close button all arrive here, and all are ignored while the
    // run works with the device.
    const auto now = phase.load();
    if (now == reverting || now == downloading)
        return;
    setVisible(false);
    notifyLastFirst(*this, listeners, [](Listener& l) { l.firmwareDialogueClosed(); });
}

void FirmwareUpdateDialogue::firmwareUpdateClicked()
{
    const auto now = phase.load();
    if (now == complete)
    {
        firmwareCloseClicked();
        return;
    }
    // A failed run leaves the phase at failed, so the same window cannot start a second run.
    if (now != waiting || isThreadRunning())
        return;
    // The phase leaves 0 at once, so a second click does nothing while the owner lets go of the
    // device.
    phase = revertFirst ? reverting : downloading;
    // A listener may delete the window in its callback; after that no member may be touched, hence
    // the check before the panel and the thread.
    juce::Component::SafePointer<juce::Component> self(this);
    notifyLastFirst(*this, listeners, [](Listener& l) { l.firmwareUpdateStarting(); });
    if (self == nullptr)
        return;
    if (panel != nullptr)
        panel->showInitialising();
    startThread();
}

void FirmwareUpdateDialogue::dfuProgress(UacLib::UsbDfu*, std::uint32_t done, std::uint32_t total)
{
    // Reports during a revert are dropped, so the bar moves for the download only, and a zero
    // total never reaches the division. 512 of 2048 bytes gives 0.25.
    const auto now = phase.load();
    if (total == 0 || (now != downloading && now != complete))
        return;
    const double value = (double) done / (double) total;
    progress = value;
    if (panel != nullptr)
        panel->setProgress(value);
}

void FirmwareUpdateDialogue::dfuStateChanged(UacLib::UsbDfu*, int state)
{
    // The run learns of the end at once instead of at its next look.
    if (state == UacLib::UsbDfuImplBase::finished || state == UacLib::UsbDfuImplBase::failed)
        notify();
    if (panel == nullptr)
        return;
    // A finish met while reverting leaves the panel alone, because the download still has to
    // follow.
    if (state == UacLib::UsbDfuImplBase::finished && phase.load() == downloading)
    {
        panel->showComplete();
        panel->setUpdateEnabled(true);
        panel->setCancelEnabled(false);
    }
    else if (state == UacLib::UsbDfuImplBase::failed)
        panel->showFailed();
}

// The run, on its own thread.

void FirmwareUpdateDialogue::run()
{
    elapsedMs = 0;
    if (runSteps())
        return;
    // However the run failed, the window shows it and can be closed with OK.
    auto life = alive;
    // The panel may only be changed on the message thread. The copied life keeps the flag readable
    // even if the window is gone when the call runs.
    juce::MessageManager::callAsync(
        [this, life]
        {
            if (*life && panel != nullptr)
                panel->showFailed();
        });
}

bool FirmwareUpdateDialogue::runSteps()
{
    if (revertFirst)
    {
        phase = reverting;
        diag("Restoring to factory image");
        // Starts as failure, so only a call that really ran and returned 0 counts as success.
        int reverted = UacLib::status::failure;
        if (!onMessageThread([this, &reverted] { reverted = dfu->getImpl().revertToFactoryImage(); }) || reverted != 0)
            return fail("Could not restore to factory image");
        const int state = waitForEnd();
        if (state != UacLib::UsbDfuImplBase::finished)
            return fail(state < 0 ? "Firmware update timed out" : "Revert to factory image did not complete");
    }

    // Set before the look-ups, so closing stays blocked between the revert and the download.
    phase = downloading;
    if (!sleepFor(pollMs))
        return fail("Firmware update stopped");
    UacLib::UsbDevice* found = nullptr;
    // One wait before the loop and one in each pass put the first look-up at about 2 s and the
    // tenth at about 11 s.
    for (int attempt = 0; attempt < deviceLookups && found == nullptr; ++attempt)
    {
        if (!sleepFor(pollMs))
            return fail("Firmware update stopped");
        const auto list =
            devices != nullptr ? devices->getDevices(vendorId, productId) : juce::Array<UacLib::UsbDevice*>();
        // getFirst gives null for an empty list, which keeps the loop going.
        found = list.getFirst();
    }
    if (found == nullptr)
        return fail("Could not find device.");

    diag("Programming...");
    if (!onMessageThread([this, found] { replaceDfu(found); }))
        return fail("Firmware update stopped");

    juce::MemoryBlock image;
    if (!loadImage(firmwarePath, image))
        return fail("Could not load firmware file.");
    // The image has to be in the new driver object before startDownload; swapping hands over the
    // bytes without copying them.
    dfu->getImage().swapWith(image);

    int started = UacLib::status::failure;
    if (!onMessageThread([this, &started] { started = dfu->getImpl().startDownload(); }))
        return fail("Firmware update stopped");
    if (started != 0)
        return fail("Could not start firmware update.");

    const int state = waitForEnd();
    if (state != UacLib::UsbDfuImplBase::finished)
        return fail(state < 0 ? "Firmware update timed out" : "Firmware update failed");
    // The driver object is gone before the phase becomes complete, so it no longer exists once the
    // window may be closed.
    if (!onMessageThread([this] { dfu.reset(); }))
        return fail("Firmware update stopped");
    progress = 1.0;
    phase = complete;
    return true;
}

// Returns the driver's end state, or -1 when sleepFor gave up. No longer being busy is not enough:
// the state is polled until it reads finished or failed.
int FirmwareUpdateDialogue::waitForEnd()
{
    auto& impl = dfu->getImpl();
    while (impl.isBusy())
        if (!sleepFor(pollMs))
            return -1;
    for (;;)
    {
        int state = 0;
        impl.getState(state);
        if (state == UacLib::UsbDfuImplBase::finished || state == UacLib::UsbDfuImplBase::failed)
            return state;
        if (!sleepFor(pollMs))
            return -1;
    }
}

bool FirmwareUpdateDialogue::sleepFor(int milliseconds)
{
    if (threadShouldExit())
        return false;
    pause(milliseconds);
    // Adds the time asked for, not the time passed, so a wait cut short still counts in full. With
    // a limit of 10 minutes, 600 waits of 1000 ms reach 600000 and pass; the next one returns
    // false.
    elapsedMs += milliseconds;
    return !threadShouldExit() && elapsedMs.load() <= (juce::int64) getRunTimeLimitMinutes() * 60000;
}

// Always returns false, so a step can end the run with "return fail(...)". The text is stored
// before the phase changes, so whoever sees failed also finds the reason.
bool FirmwareUpdateDialogue::fail(const juce::String& text)
{
    diag(text);
    {
        const juce::ScopedLock lock(failureLock);
        failureText = text;
    }
    phase = failed;
    return false;
}

bool FirmwareUpdateDialogue::onMessageThread(std::function<void()> call)
{
    // Objects whose timers run on the message thread are made, started and deleted there. The
    // run waits, but gives up when it is asked to end, so a window being deleted never waits
    // for a run that waits for the window's thread.
    auto done = std::make_shared<juce::WaitableEvent>();
    auto life = alive;
    // Tells a call that ran from one skipped because the window was going; done is signalled in
    // both cases. Both are shared, since the posted call may outlive this wait.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync(
        [call, done, life, ran]
        {
            if (*life)
            {
                call();
                *ran = true;
            }
            done->signal();
        });
    while (!done->wait(20))
        if (threadShouldExit())
            return false;
    return ran->load();
}

void FirmwareUpdateDialogue::replaceDfu(UacLib::UsbDevice* forDevice)
{
    // The old object is deleted before the device pointer changes and the next one is made.
    dfu.reset();
    device = forDevice;
    dfu = std::make_unique<UacLib::UsbDfu>(device);
    dfu->addListener(this);
    // The phase stays 2 (the close buttons stay ignored) while the new object is made.
    progress = 0.0;
}

bool FirmwareUpdateDialogue::loadImage(const juce::String& path, juce::MemoryBlock& image)
{
    // Checked before the File is made, because juce::File expects an absolute path.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;
    const juce::File file(path);
    // A file of exactly 16777216 bytes is accepted, one byte more is refused before anything is
    // read.
    const auto size = file.getSize();
    if (!file.existsAsFile() || size <= 0 || size > maxImageBytes)
        return false;
    // Comparing sizes catches a short read or a file that changed in between.
    return file.loadFileAsData(image) && (juce::int64) image.getSize() == size;
}
