#pragma once

#include "usb/USBDeviceDescription.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace usb
{
// The one place that enumerates HID devices. Enumeration can take long, so it runs on a worker
// thread of its own; callers on any thread queue a request and block until their own result
// is filed. Created on first use; the worker lives until the process ends.
class USBDeviceScanner
{
public:
    static USBDeviceScanner& getInstance();

    ~USBDeviceScanner();
    USBDeviceScanner(const USBDeviceScanner&) = delete;
    USBDeviceScanner& operator=(const USBDeviceScanner&) = delete;

    // The HID devices of the units (the units' and the partner's id pairs), in that order.
    std::vector<USBDeviceDescription> requestDevices();
    // Every HID device that has a manufacturer and a serial-number text.
    std::vector<USBDeviceDescription> requestAllDevices();

    // Starts the worker when it does not run yet.
    void start();

    // Whether the HID library took its initialisation; without it every enumeration is empty.
    static void setHidAvailable(bool available);
    static bool isHidAvailable();

private:
    USBDeviceScanner() = default;

    struct Request
    {
        bool filtered = true;
        std::int64_t id = 0;
    };

    std::vector<USBDeviceDescription> request(bool filtered);
    void run();
    static std::vector<USBDeviceDescription> enumerate(bool filtered);

    std::mutex mutex;
    std::condition_variable requestCondition;
    std::condition_variable resultCondition;
    std::deque<Request> requests;
    std::map<std::int64_t, std::vector<USBDeviceDescription>> results;
    std::int64_t requestCounter = 0;
    bool stopRequested = false;
    std::thread worker;
};
} // namespace usb
