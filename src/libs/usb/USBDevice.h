#pragma once

#include "usb/USBDeviceDescription.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct hid_device_;

namespace usb
{
// One opened HID device of a unit. Every report goes out as 65 bytes: report id 0 and 64 bytes.
// Any failed open, write or read sets the error flag; only a successful (re)open clears it.
// Used by one thread at a time.
class USBDevice
{
public:
    static constexpr int reportSize = 64;
    static constexpr int writeSize = reportSize + 1;

    // open results
    static constexpr int notFound = 0;
    static constexpr int opened = 1;
    static constexpr int notAnswering = 2;

    explicit USBDevice(const USBDeviceDescription& description);
    ~USBDevice();
    USBDevice(const USBDevice&) = delete;
    USBDevice& operator=(const USBDevice&) = delete;

    // Looks for the device by its serial number and opens it, trying every 200 ms within the
    // time-out (at least once): 1 opened, 2 found but not taking the probe report, 0 not found
    // or not openable.
    int open(int timeoutMs);
    void close();
    // close, then open; a device not found counts as not back yet (2).
    int reopen(int timeoutMs);

    bool isOpen() const { return handle != nullptr; }
    bool hasError() const { return errorFlag.load(); }

    // Writes one report: report id 0, then up to 64 bytes of the data, zero-filled. True when
    // all 65 bytes went out.
    bool write(const std::uint8_t* data, std::size_t length);
    // Writes the report of 64 zero bytes with which a device is probed.
    bool writeProbe();
    // One input report, waiting at most the time-out (negative: without limit): the number of
    // bytes, 0 when nothing came, -1 on failure (which sets the error flag).
    int read(std::uint8_t* buffer, std::size_t length, int timeoutMs);

    // The HID library's error text of the open device; "Device not connected" without one.
    juce::String getLastError() const;
    const USBDeviceDescription& getDescription() const { return description; }

private:
    bool writeRaw(const std::uint8_t* report, std::size_t length);

    USBDeviceDescription description;
    hid_device_* handle = nullptr;
    std::atomic<bool> errorFlag{false};
};

// A device for the description, opened with a single attempt. Success shows as an open
// device without the error flag.
std::unique_ptr<USBDevice> makeDevice(const USBDeviceDescription& description);
} // namespace usb
