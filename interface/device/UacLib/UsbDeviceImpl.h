#pragma once

#include "UacLib/DriverApi.h"
#include "UacLib/UsbDescriptor.h"
#include "UacLib/UsbDevice.h"

#include <array>
#include <atomic>
#include <memory>

// One interface as the driver lists it: the properties and configuration descriptor read when it
// was found, and its requests through the driver. Without readable properties or descriptor it has
// no UsbDevice handle and is never handed out.
class UsbDeviceImpl : public UacLib::UsbDeviceImplBase
{
public:
    UsbDeviceImpl(std::shared_ptr<const UacLib::driver::DriverApi> api, UacLib::driver::Handle handle,
                  std::uint32_t index);
    ~UsbDeviceImpl() override;

    UacLib::UsbDevice* getDevice() const { return device.get(); }
    std::uint32_t getIndex() const { return index; }

    std::uint16_t getVendorId() const override;
    std::uint16_t getProductId() const override;
    std::uint16_t getReleaseNumber() const override;
    juce::String getProductText() const override;
    int getConfigurationCount() const override { return (int) configurations.size(); }
    std::unique_ptr<UacLib::UsbConfigurationDescriptor> getConfigurationDescriptor(int index) const override;
    juce::String getStringDescriptor(std::uint16_t languageId, std::uint8_t stringIndex) override;
    int open() override;
    int close() override;
    int controlRequest(UacLib::ControlRequest& request) override;
    void* getHandle() const override { return handle.load(); }
    bool isOpen() const { return !closed.load(); }

private:
    std::uint32_t propertyField(std::size_t offset) const;
    bool readConfigurationDescriptor();

    std::shared_ptr<const UacLib::driver::DriverApi> api;
    std::vector<std::unique_ptr<UacLib::UsbConfigurationDescriptor>> configurations;
    std::unique_ptr<UacLib::UsbDevice> device;
    std::uint32_t index;
    std::atomic<UacLib::driver::Handle> handle;
    alignas(8) std::array<std::uint8_t, UacLib::driver::devicePropertiesSize> properties{};
    std::atomic<bool> closed{true};

    JUCE_DECLARE_NON_COPYABLE(UsbDeviceImpl)
};
