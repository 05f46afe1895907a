/*
 * Enumerates HID devices on one worker thread and returns each list to the caller that asked for
 * it. request queues a numbered entry, wakes the worker and blocks; run takes the front entry,
 * enumerates without the lock, files the list under that number and wakes the waiting callers. The
 * mutex guards the queue, the results, the counter and the stop flag, while hidAvailable is atomic
 * because it is read outside the lock.
 */
#include "usb/USBDeviceScanner.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "usb/UsbIds.h"

#include <hidapi/hidapi.h>

#include <atomic>
#include <exception>
#include <utility>

namespace usb
{
namespace
{
std::atomic<bool> hidAvailable{true};

juce::String textOf(const wchar_t* text)
{
    return text != nullptr ? juce::String(text) : juce::String();
}

void appendEntries(std::uint16_t vendorId, std::uint16_t productId, std::vector<USBDeviceDescription>& into)
{
    auto* list = hid_enumerate(vendorId, productId);
    for (auto* entry = list; entry != nullptr; entry = entry->next)
    {
        USBDeviceDescription d;
        d.manufacturer = textOf(entry->manufacturer_string);
        d.serialNumber = textOf(entry->serial_number);
        // Without a serial number a device cannot be told apart from another or found again.
        if (d.manufacturer.isEmpty() || d.serialNumber.isEmpty())
            continue;
        d.path = entry->path != nullptr ? common::fromUtf8Bytes(entry->path) : juce::String();
        d.vendorId = entry->vendor_id;
        d.productId = entry->product_id;
        d.releaseNumber = entry->release_number;
        d.product = textOf(entry->product_string);
        d.usagePage = entry->usage_page;
        d.usage = entry->usage;
        d.interfaceNumber = entry->interface_number;
        into.push_back(std::move(d));
    }
    // The entries and their texts belong to the list, so it is freed only after the descriptions
    // have copied what they need.
    hid_free_enumeration(list);
}
} // namespace

USBDeviceScanner& USBDeviceScanner::getInstance()
{
    static USBDeviceScanner scanner;
    return scanner;
}

USBDeviceScanner::~USBDeviceScanner()
{
    // The worker normally lives as long as the process; it is stopped and joined when the
    // process ends so that it never outlives what it uses.
    {
        // Setting the flag under the mutex keeps a thread that has just tested its condition, but
        // does not wait yet, from missing the wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    requestCondition.notify_all();
    resultCondition.notify_all();
    if (worker.joinable())
        worker.join();
}

void USBDeviceScanner::setHidAvailable(bool available)
{
    hidAvailable = available;
}

bool USBDeviceScanner::isHidAvailable()
{
    return hidAvailable.load();
}

void USBDeviceScanner::start()
{
    std::lock_guard<std::mutex> lock(mutex);
    // A started thread stays joinable until it is joined, so repeated calls never start a second
    // worker.
    if (!worker.joinable() && !stopRequested)
        worker = std::thread([this] { run(); });
}

std::vector<USBDeviceDescription> USBDeviceScanner::requestDevices()
{
    return request(true);
}

std::vector<USBDeviceDescription> USBDeviceScanner::requestAllDevices()
{
    return request(false);
}

std::vector<USBDeviceDescription> USBDeviceScanner::request(bool filtered)
{
    start();

    std::unique_lock<std::mutex> lock(mutex);
    const auto id = ++requestCounter;
    requests.push_back({filtered, id});
    requestCondition.notify_one();

    // Callers share this condition, so each one waits for its own number. A result filed before
    // the wait begins is seen by the first test.
    resultCondition.wait(lock, [&] { return stopRequested || results.count(id) > 0; });
    auto it = results.find(id);
    // Reached without a result only when the stop request ended the wait.
    if (it == results.end())
        return {};
    auto devices = std::move(it->second);
    results.erase(it);
    return devices;
}

void USBDeviceScanner::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        requestCondition.wait(lock, [this] { return stopRequested || !requests.empty(); });
        if (stopRequested)
            return;

        // Requests queue up meanwhile: the lock is not held while the system enumerates.
        const auto next = requests.front();
        lock.unlock();
        std::vector<USBDeviceDescription> devices;
        // An exception leaving the thread function would end the process. Caught here, it leaves
        // an empty list to be filed, so the caller is still released.
        try
        {
            devices = enumerate(next.filtered);
        }
        catch (const std::exception& e)
        {
            VQ_LOG_ERROR(juce::String("HID enumeration failed: ") + e.what());
        }
        catch (...)
        {
            VQ_LOG_ERROR("HID enumeration failed");
        }
        lock.lock();
        results[next.id] = std::move(devices);
        requests.pop_front();

        lock.unlock();
        // With notify_one the wake-up could go to a caller whose number is not filed yet, and the
        // right one would sleep on.
        resultCondition.notify_all();
        lock.lock();
    }
}

std::vector<USBDeviceDescription> USBDeviceScanner::enumerate(bool filtered)
{
    std::vector<USBDeviceDescription> devices;
    if (!hidAvailable)
        return devices;
    if (filtered)
    {
        appendEntries(ids::unitVendorId, ids::unitProductId, devices);
        appendEntries(ids::partnerVendorId, ids::partnerProductId, devices);
    }
    else
    {
        // Zero for both ids makes hidapi match any vendor and product.
        appendEntries(0, 0, devices);
    }
    return devices;
}
} // namespace usb
