/*
 * Implements one device on top of the driver's function table. Construction reads the properties
 * and the configuration descriptor; after that, open and close manage the handle that string reads
 * and class requests use. Each optional driver entry is checked for null before its call, and a
 * missing one counts as failure or an empty result. The handle and the closed flag are read
 * through load and written through store.
 */
#include "UacLib/UsbDeviceImpl.h"

#include "UacLib/RequestBudget.h"
#include "UacLib/Utf16Text.h"

using namespace UacLib;

UsbDeviceImpl::UsbDeviceImpl(std::shared_ptr<const driver::DriverApi> driverApi, driver::Handle h, std::uint32_t i)
    : api(std::move(driverApi)), index(i), handle(h)
{
    const bool propertiesRead =
        api->getDeviceProperties != nullptr &&
        api->getDeviceProperties(h, driver::asRecord<driver::DeviceProperties>(properties.data())) == 0;
    // A failed call may have left part of a record behind, so the getters read zeros instead.
    if (!propertiesRead)
        properties.fill(0);
    // The handle must exist before the descriptor is read, because the descriptor keeps a pointer
    // to it. If that read fails no descriptor was stored, so the reset leaves no pointer behind. A
    // null device afterwards marks a failed construction.
    device = std::make_unique<UsbDevice>(*this);
    if (!propertiesRead || !readConfigurationDescriptor())
        device.reset();
}

UsbDeviceImpl::~UsbDeviceImpl() = default;

bool UsbDeviceImpl::readConfigurationDescriptor()
{
    if (api->getUsbConfigDescriptor == nullptr)
        return false;
    std::array<std::uint8_t, driver::configDescriptorBufferSize> buffer{};
    std::uint32_t length = 0;
    if (api->getUsbConfigDescriptor(handle.load(), buffer.data(), (std::uint32_t) buffer.size(), &length) != 0)
        return false;
    // The length comes from outside: never beyond the buffer the driver filled.
    const auto kept = std::min<std::size_t>(length, buffer.size());
    configurations.push_back(std::make_unique<UsbConfigurationDescriptor>(device.get(), buffer.data(), kept));
    return true;
}

std::uint32_t UsbDeviceImpl::propertyField(std::size_t offset) const
{
    // The caller's offset must leave four bytes inside the record, as there is no bounds check
    // here.
    return (std::uint32_t) properties[offset] | ((std::uint32_t) properties[offset + 1] << 8) |
           ((std::uint32_t) properties[offset + 2] << 16) | ((std::uint32_t) properties[offset + 3] << 24);
}

std::uint16_t UsbDeviceImpl::getVendorId() const
{
    // Only the low 16 bits of the 32-bit field are kept.
    return (std::uint16_t) propertyField(driver::devicePropertiesVendorId);
}

std::uint16_t UsbDeviceImpl::getProductId() const
{
    return (std::uint16_t) propertyField(driver::devicePropertiesProductId);
}

std::uint16_t UsbDeviceImpl::getReleaseNumber() const
{
    return (std::uint16_t) propertyField(driver::devicePropertiesReleaseNumber);
}

juce::String UsbDeviceImpl::getProductText() const
{
    return readUtf16Text(properties.data() + driver::devicePropertiesProductText,
                         driver::devicePropertiesProductTextUnits);
}

std::unique_ptr<UsbConfigurationDescriptor> UsbDeviceImpl::getConfigurationDescriptor(int i) const
{
    if (i < 0 || i >= (int) configurations.size())
        return nullptr;
    // The copy still refers to the same UsbDevice, so that pointer is valid only while this object
    // keeps its device.
    return std::make_unique<UsbConfigurationDescriptor>(*configurations[(std::size_t) i]);
}

juce::String UsbDeviceImpl::getStringDescriptor(std::uint16_t languageId, std::uint8_t stringIndex)
{
    // Index 0 is how USB descriptors say that they have no string.
    if (stringIndex == 0 || api->getUsbStringDescriptorString == nullptr)
        return {};
    // Remembers whether this call opened the device, so that one already open for other work is
    // not closed below.
    const bool openedHere = closed.load();
    if (openedHere && open() != status::success)
        return {};

    std::array<std::uint8_t, driver::stringDescriptorBufferSize> buffer{};
    const auto result =
        api->getUsbStringDescriptorString(handle.load(), stringIndex, languageId,
                                          reinterpret_cast<char16_t*>(buffer.data()), (std::uint32_t) buffer.size());
    // Closing comes before the result check, so a failed read does not leave the device open.
    if (openedHere)
        close();
    if (result != 0)
        return {};
    return readUtf16Text(buffer.data(), buffer.size() / 2);
}

int UsbDeviceImpl::open()
{
    driver::Handle opened = nullptr;
    if (api->openDeviceByIndex == nullptr || api->openDeviceByIndex(index, &opened) != 0)
        return status::failure;
    // The handle is stored before the flag is cleared, so code that sees the device as open finds
    // the new handle.
    handle.store(opened);
    closed.store(false);
    return status::success;
}

int UsbDeviceImpl::close()
{
    if (api->closeDevice == nullptr || api->closeDevice(handle.load()) != 0)
        return status::failure;
    // Reached only when the driver has closed the device; after a failure the flag stays as it
    // was. The old handle value is kept either way.
    closed.store(true);
    return status::success;
}

int UsbDeviceImpl::controlRequest(ControlRequest& request)
{
    if (closed.load())
        return status::deviceNotOpen;
    // A GET inside a polling pass waits at most for what is left of the pass's budget.
    const auto getTimeout = request.isGet() ? ScopedRequestBudget::timeoutForNextGet() : 0u;
    // With no time left in the pass, the GET fails without reaching the driver.
    if (request.isGet() && getTimeout == 0)
        return status::failure;
    void* data = request.data.empty() ? nullptr : request.data.data();
    const auto length = (std::uint32_t) request.data.size();
    std::uint32_t transferred = 0;
    // Starts as a failure, so a missing driver entry for the request's direction returns 2.
    driver::Status result = 1;
    if (request.isGet() && api->audioControlRequestGet != nullptr)
        result = api->audioControlRequestGet(handle.load(), request.getEntityId(), request.bRequest,
                                             request.getControlSelector(), request.wValue, data, length, &transferred,
                                             getTimeout);
    else if (!request.isGet() && api->audioControlRequestSet != nullptr)
        result = api->audioControlRequestSet(handle.load(), request.getEntityId(), request.bRequest,
                                             request.getControlSelector(), request.wValue, data, length, &transferred,
                                             ControlRequest::timeoutMs);
    // Any nonzero driver status becomes the same failure code, so callers cannot tell a time-out
    // from a refusal.
    return result == 0 ? status::success : status::failure;
}
