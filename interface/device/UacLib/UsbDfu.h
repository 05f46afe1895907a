#pragma once

#include "UacLib/UsbDevice.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace UacLib
{
// The driver's firmware procedure as one object per operation: a download of an image, an upload of
// the device's image, or a revert to the factory image. While it runs, a 10 ms message-thread timer
// reads the driver's state and tells listeners of progress and state changes.
class UsbDfuImplBase
{
public:
    // States as listeners see them: the driver's 0 to 5, anything else 6.
    enum State
    {
        idle = 0,
        inProgress = 3,
        finished = 5,
        failed = 6
    };

    virtual ~UsbDfuImplBase() = default;
    virtual int startDownload() = 0;
    virtual int startUpload() = 0;
    // The last state told to listeners; once finished (5) it stays 5. Always succeeds.
    virtual int getState(int& state) = 0;
    // 12 when the driver's state cannot be read, 13 while a procedure runs.
    virtual int revertToFactoryImage() = 0;
    virtual int getProgress(std::uint32_t& done, std::uint32_t& total) = 0;
    virtual bool isBusy() const { return false; }
};

class UsbDfu
{
public:
    // An upload announcing a larger image than this is refused: the image stays empty.
    static constexpr std::uint32_t maxUploadSize = 16 * 1024 * 1024;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dfuProgress(UsbDfu* dfu, std::uint32_t done, std::uint32_t total) = 0;
        virtual void dfuStateChanged(UsbDfu* dfu, int state) = 0;
    };

    explicit UsbDfu(UsbDevice* device);
    ~UsbDfu();
    UsbDfu(const UsbDfu&) = delete;
    UsbDfu& operator=(const UsbDfu&) = delete;

    UsbDevice* getDevice() const { return device; }
    UsbDfuImplBase& getImpl() const { return *impl; }
    // The image to download (filled by the user before); after an upload the device's image.
    juce::MemoryBlock& getImage() { return image; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Calls every listener, last added first, without holding the listener lock.
    void callListeners(const std::function<void(Listener&)>& call);

private:
    UsbDevice* device;
    juce::MemoryBlock image;
    std::mutex listenerMutex;
    std::vector<Listener*> listeners;
    std::unique_ptr<UsbDfuImplBase> impl;
};
} // namespace UacLib

class UsbDfuImpl : public UacLib::UsbDfuImplBase, private juce::Timer
{
public:
    static constexpr int statusIntervalMs = 10;

    UsbDfuImpl(UacLib::UsbDfu& owner, UacLib::UsbDevice* device);
    ~UsbDfuImpl() override;

    int startDownload() override;
    int startUpload() override;
    int getState(int& state) override;
    int revertToFactoryImage() override;
    int getProgress(std::uint32_t& done, std::uint32_t& total) override;

    // One tick of the status timer, as the timer makes it.
    void checkStatusNow() { timerCallback(); }
    bool isWatching() const { return isTimerRunning(); }

private:
    enum Mode
    {
        none = 0,
        upload = 1,
        download = 2,
        revert = 3
    };

    int readCurrentState(int& state) const;
    void finish();
    void timerCallback() override;

    UacLib::UsbDfu& owner;
    UacLib::UsbDevice* device;
    std::atomic<int> lastState{0};
    int lastReported = 0;
    std::uint32_t lastProgress = 0;
    std::atomic<int> mode{none};
};
