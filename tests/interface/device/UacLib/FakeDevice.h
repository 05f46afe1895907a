/*
 * Stands in for a USB device without any driver behind it, so descriptor parsing and class
 * requests can be tested on plain bytes. Code under test gets the UsbDevice from getDevice(),
 * whose calls come back to this object. A write is kept in the store and a later read with the
 * same key returns it, while the public fields let a test set up the answers and inspect what was
 * sent.
 */
#pragma once

#include "UacLib/UsbDescriptor.h"
#include "UacLib/UsbDevice.h"

#include <map>
#include <tuple>
#include <vector>

namespace uaclibtest
{
// A device without a driver for tests of the pure parts: its descriptor is given as bytes, its
// string descriptors as a table, and its class requests are recorded and answered from a store
// keyed by (entity, request, wValue).
class FakeDevice : public UacLib::UsbDeviceImplBase
{
public:
    explicit FakeDevice(std::vector<std::uint8_t> configuration = {}) : bytes(std::move(configuration)) {}

    std::uint16_t getVendorId() const override { return 0x2708; }
    std::uint16_t getProductId() const override { return 4; }
    std::uint16_t getReleaseNumber() const override { return release; }
    juce::String getProductText() const override { return "Dravik"; }
    int getConfigurationCount() const override { return bytes.empty() ? 0 : 1; }
    std::unique_ptr<UacLib::UsbConfigurationDescriptor> getConfigurationDescriptor(int index) const override
    {
        // The descriptor is built from the current bytes at each call, so a test may fill them
        // after construction but before parsing.
        if (index != 0 || bytes.empty())
            return nullptr;
        return std::make_unique<UacLib::UsbConfigurationDescriptor>(const_cast<UacLib::UsbDevice*>(&device),
                                                                    bytes.data(), bytes.size());
    }
    juce::String getStringDescriptor(std::uint16_t, std::uint8_t index) override
    {
        ++stringRequests;
        const auto found = strings.find(index);
        return found != strings.end() ? found->second : juce::String();
    }
    int open() override
    {
        isOpen = true;
        return 0;
    }
    int close() override
    {
        isOpen = false;
        return 0;
    }
    int controlRequest(UacLib::ControlRequest& request) override
    {
        // Recorded before any check, so requests also holds those that are refused. The closed
        // state is tested ahead of failing, and therefore a device that is both reports
        // deviceNotOpen.
        requests.push_back(request);
        if (!isOpen)
            return UacLib::status::deviceNotOpen;
        if (failing)
            return UacLib::status::failure;
        const auto key = std::make_tuple(request.getEntityId(), request.bRequest, request.wValue);
        if (request.isGet())
        {
            const auto found = store.find(key);
            // Copies only as many bytes as both sides have and leaves the rest of the caller's
            // data as it came. A key without an answer still succeeds, with the data untouched.
            if (found != store.end())
                for (std::size_t i = 0; i < request.data.size() && i < found->second.size(); ++i)
                    request.data[i] = found->second[i];
        }
        else
        {
            store[key] = request.data;
        }
        return 0;
    }
    // Only reported here: controlRequest does not look at it, so holding a request back is up to
    // the caller.
    bool isRequestBlocked() const override { return blocked; }
    void* getHandle() const override { return const_cast<FakeDevice*>(this); }

    // The answer to CUR GET (request 1) or MEM GET (request 3) for an entity and wValue.
    void answer(std::uint8_t entity, std::uint8_t request, std::uint16_t wValue, std::vector<std::uint8_t> data)
    {
        store[std::make_tuple(entity, request, wValue)] = std::move(data);
    }

    UacLib::UsbDevice* getDevice() { return &device; }

    std::vector<std::uint8_t> bytes;
    std::map<std::uint8_t, juce::String> strings;
    std::vector<UacLib::ControlRequest> requests;
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint16_t>, std::vector<std::uint8_t>> store;
    std::uint16_t release = 0x0102;
    // Starts open, so a test can send requests without calling open() first.
    bool isOpen = true;
    bool failing = false;
    bool blocked = false;
    int stringRequests = 0;

private:
    // Declared last, so the fields above are initialised by the time it is built from this object.
    UacLib::UsbDevice device{*this};
};
} // namespace uaclibtest
