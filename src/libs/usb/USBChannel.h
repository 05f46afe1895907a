#pragma once

#include "common/CommunicationChannel.h"
#include "usb/USBDevice.h"

#include <atomic>
#include <memory>

namespace usb
{
// The communication channel to a unit over its USB HID device. A channel identifies its device
// by the serial number, so it finds the unit again after a reboot even under a new path.
class USBChannel : public common::CommunicationChannel
{
public:
    // Opens the device with a single attempt; a device that did not open leaves the channel
    // disconnected.
    explicit USBChannel(const USBDeviceDescription& description);
    ~USBChannel() override;

    bool supportsPreview() override { return true; }
    bool isHighLatency() override { return false; }
    juce::String getLastError() override;
    bool isDisconnected() override;
    int getTimeoutFactor() override { return 1; }
    juce::String getPath() override;
    // 1 the unit is back and reopened, 2 it has not left or not come back yet.
    int waitForReconnection(int timeoutMs) override;
    bool write(const std::uint8_t* bytes, std::size_t count) override;
    int read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override;
    // Waits for a report without a time-out.
    int read(std::uint8_t* buffer, std::size_t size) override;

    bool isWaitingForReconnection() const { return reconnectWaiting.load(); }
    USBDevice& getDevice() { return *device; }

private:
    std::unique_ptr<USBDevice> device;
    std::atomic<bool> reconnectWaiting{false};
};
} // namespace usb
