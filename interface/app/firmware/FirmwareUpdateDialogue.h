#pragma once

#include "firmware/FirmwareUpdatePanels.h"

#include "UacLib/UsbDevices.h"
#include "UacLib/UsbDfu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// The window in which one firmware update of the connected interface runs. It shows a panel with
// a progress bar and buttons; when the user confirms, a thread of its own ("Uac Firmware update
// monitor") optionally reverts the interface to its factory image, waits for it to come back,
// downloads the chosen file and waits for the driver to finish. The window cannot be closed while
// the thread works with the device.
class FirmwareUpdateDialogue : public juce::Thread,
                               public juce::ResizableWindow,
                               public UacLib::UsbDfu::Listener,
                               public FirmwareUpdateComponentListener
{
public:
    enum Phase
    {
        waiting = 0,
        reverting = 1,
        downloading = 2,
        complete = 3,
        failed = 4
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The window was closed by the user; the owner deletes it (not from inside this call).
        virtual void firmwareDialogueClosed() = 0;
        // The run is about to use the device: the owner lets go of it now.
        virtual void firmwareUpdateStarting() = 0;
    };

    // The largest image the driver takes; a larger file is not a firmware image.
    static constexpr juce::int64 maxImageBytes = 16 * 1024 * 1024;
    // Waits between device look-ups and state reads.
    static constexpr int pollMs = 1000;
    static constexpr int deviceLookups = 10;

    // Style 0 the classic panel, 1 the modern one, any other value none. The device list is the
    // one the device is found in again after it re-enumerates (the process's list when null).
    FirmwareUpdateDialogue(const juce::String& firmwarePath, UacLib::UsbDevice* device, int style, bool revertFirst,
                           UacLib::UsbDevices* deviceList = nullptr);
    ~FirmwareUpdateDialogue() override;

    void addListener(Listener* listener);

    Phase getPhase() const { return phase.load(); }
    double getProgress() const { return progress.load(); }
    FirmwareUpdatePanel* getPanel() const { return panel.get(); }
    // The run's last diagnostic line ("Could not find device.", ...), empty while none.
    juce::String getFailureText() const;

    // The whole run may take this long before it fails: a setting, in minutes.
    static int getRunTimeLimitMinutes();
    static void setRunTimeLimitMinutes(int minutes);

    // How the run waits: given the milliseconds, it returns once they have passed (or sooner
    // when the thread is asked to end). Tests replace it to speed the run up; the step counts
    // stay the same. Set before Update is clicked.
    std::function<void(int milliseconds)> pause;

    // Reads the firmware file the run downloads: false for a path that is not absolute, a missing,
    // empty or too large file, or one that cannot be read whole.
    static bool loadImage(const juce::String& path, juce::MemoryBlock& image);

    // FirmwareUpdateComponentListener
    void firmwareCloseClicked() override;
    void firmwareUpdateClicked() override;

    // UacLib::UsbDfu::Listener (message thread)
    void dfuProgress(UacLib::UsbDfu* dfu, std::uint32_t done, std::uint32_t total) override;
    void dfuStateChanged(UacLib::UsbDfu* dfu, int state) override;

    // The native close button acts as Cancel.
    void userTriedToCloseWindow() override { firmwareCloseClicked(); }

private:
    void run() override;
    bool runSteps();
    int waitForEnd();
    bool sleepFor(int milliseconds);
    bool fail(const juce::String& text);
    bool onMessageThread(std::function<void()> call);
    void replaceDfu(UacLib::UsbDevice* forDevice);

    juce::String firmwarePath;
    UacLib::UsbDevice* device;
    UacLib::UsbDevices* devices;
    std::uint16_t vendorId = 0, productId = 0;
    bool revertFirst;
    std::atomic<Phase> phase{waiting};
    std::atomic<double> progress{0.0};
    std::atomic<juce::int64> elapsedMs{0};
    std::unique_ptr<FirmwareUpdatePanel> panel;
    std::unique_ptr<UacLib::UsbDfu> dfu;
    juce::Array<Listener*> listeners;
    // Cleared by the destructor, on the message thread: calls posted by the run go nowhere then.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    mutable juce::CriticalSection failureLock;
    juce::String failureText;

    JUCE_DECLARE_NON_COPYABLE(FirmwareUpdateDialogue)
};
