/*
 * Passes reports to one USBDevice and follows a reboot of the unit in two phases: probing until
 * the device stops taking reports, then reopening it. The flag reconnectWaiting can stay set
 * between calls, so a later call to waitForReconnection skips the probing and goes on with the
 * reopening. While it is set, reads return nothing and the channel does not count as disconnected.
 */
#include "usb/USBChannel.h"

#include <chrono>
#include <thread>

namespace usb
{
namespace
{
constexpr int reconnectionProbePeriodMs = 50;
}

USBChannel::USBChannel(const USBDeviceDescription& description) : device(makeDevice(description)) {}

USBChannel::~USBChannel()
{
    device->close();
}

juce::String USBChannel::getLastError()
{
    return device->getLastError();
}

bool USBChannel::isDisconnected()
{
    if (reconnectWaiting)
        return false;
    return !device->isOpen() || device->hasError();
}

juce::String USBChannel::getPath()
{
    return device->getDescription().serialNumber;
}

int USBChannel::waitForReconnection(int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();

    bool gone = false;
    if (!reconnectWaiting)
    {
        reconnectWaiting = true;
        // A time-out of 1000 ms gives 20 probes. Below 50 ms there is none, and the call returns
        // notAnswering at once.
        const int probes = timeoutMs / reconnectionProbePeriodMs;
        for (int i = 0; i < probes && !gone; ++i)
        {
            if (device->hasError() || !device->writeProbe())
                gone = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(reconnectionProbePeriodMs));
        }
        if (!gone)
        {
            // The unit still takes reports: it has not begun its reboot yet.
            reconnectWaiting = false;
            return USBDevice::notAnswering;
        }
    }

    const auto spent =
        (int) std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The probing has used part of the time-out. Even with nothing left, open makes one attempt.
    const int result = device->reopen(timeoutMs - spent);
    if (result == USBDevice::opened)
        reconnectWaiting = false;
    return result;
}

bool USBChannel::write(const std::uint8_t* bytes, std::size_t count)
{
    if (device->hasError())
        return false;
    return device->write(bytes, count);
}

int USBChannel::read(std::uint8_t* buffer, std::size_t size, int timeoutMs)
{
    if (reconnectWaiting || device->hasError())
        return 0;
    return device->read(buffer, size, timeoutMs);
}

int USBChannel::read(std::uint8_t* buffer, std::size_t size)
{
    return read(buffer, size, -1);
}
} // namespace usb
