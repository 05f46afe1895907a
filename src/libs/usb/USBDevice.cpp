/*
 * Finds a HID device by its serial number, opens it through hidapi and exchanges reports with it.
 * open asks the scanner for the current list, opens the path of the match and keeps the handle
 * only when a probe report went out, so being listed is not enough. The handle is null while no
 * device is open. Failures set errorFlag, which close leaves alone and a successful open clears.
 */
#include "usb/USBDevice.h"

#include "usb/USBDeviceScanner.h"

#include <hidapi/hidapi.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace usb
{
namespace
{
constexpr int attemptPeriodMs = 200;

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

USBDevice::USBDevice(const USBDeviceDescription& d) : description(d) {}

USBDevice::~USBDevice()
{
    close();
}

int USBDevice::open(int timeoutMs)
{
    close();

    // A time-out of 1000 ms gives 5 attempts; the 10 ms of makeDevice divide to 0 and are raised
    // to 1.
    const int attempts = juce::jmax(1, timeoutMs / attemptPeriodMs);
    int result = notFound;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto devices = USBDeviceScanner::getInstance().requestDevices();
        const USBDeviceDescription* found = nullptr;
        for (const auto& d : devices)
        {
            if (d.serialNumber == description.serialNumber)
            {
                found = &d;
                break;
            }
        }

        if (found == nullptr)
        {
            pause(attemptPeriodMs);
            continue;
        }

        handle = hid_open_path(found->path.toRawUTF8());
        if (handle == nullptr)
        {
            // A path that cannot be opened ends the search at once, whatever attempts remain; an
            // absent or silent device is tried again.
            errorFlag = true;
            return notFound;
        }

        if (writeProbe())
        {
            description = *found;
            errorFlag = false;
            return opened;
        }

        // Listed and openable, but it does not take a report: busy or still starting.
        hid_close(handle);
        handle = nullptr;
        errorFlag = true;
        pause(attemptPeriodMs);
        // Kept for the remaining attempts: if the device then drops off the list, the outcome is
        // still notAnswering.
        result = notAnswering;
    }
    errorFlag = true;
    return result;
}

void USBDevice::close()
{
    if (handle != nullptr)
    {
        hid_close(handle);
        handle = nullptr;
    }
}

int USBDevice::reopen(int timeoutMs)
{
    close();
    const int result = open(timeoutMs);
    // After a reboot the device may be missing from the list for a while, so the caller sees one
    // result for both cases and can simply wait on.
    return result == notFound ? notAnswering : result;
}

bool USBDevice::writeRaw(const std::uint8_t* report, std::size_t length)
{
    if (handle == nullptr)
    {
        errorFlag = true;
        return false;
    }
    const int written = hid_write(handle, report, length);
    if (written != (int) length)
    {
        errorFlag = true;
        return false;
    }
    return true;
}

bool USBDevice::write(const std::uint8_t* data, std::size_t length)
{
    // Byte 0 stays zero as the report id and the data starts at byte 1. Three data bytes leave 61
    // zeros behind them; data beyond 64 bytes is cut off.
    std::array<std::uint8_t, writeSize> report{};
    if (data != nullptr)
        std::memcpy(report.data() + 1, data, juce::jmin(length, (std::size_t) reportSize));
    return writeRaw(report.data(), report.size());
}

bool USBDevice::writeProbe()
{
    return write(nullptr, 0);
}

int USBDevice::read(std::uint8_t* buffer, std::size_t length, int timeoutMs)
{
    if (buffer == nullptr || length == 0)
        return 0;
    if (handle == nullptr)
    {
        errorFlag = true;
        return -1;
    }
    const int result = hid_read_timeout(handle, buffer, length, timeoutMs < 0 ? -1 : timeoutMs);
    if (result < 0)
    {
        errorFlag = true;
        return -1;
    }
    return juce::jmin(result, (int) length);
}

juce::String USBDevice::getLastError() const
{
    if (handle == nullptr)
        return "Device not connected";
    const auto* text = hid_error(handle);
    return text != nullptr ? juce::String(text) : juce::String();
}

std::unique_ptr<USBDevice> makeDevice(const USBDeviceDescription& description)
{
    auto device = std::make_unique<USBDevice>(description);
    device->open(10);
    return device;
}
} // namespace usb
