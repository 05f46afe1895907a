/*
 * Checks how the device object copes with a driver that misreports or fails, by filling a driver
 * function table with the small functions below. The object reads properties and descriptor while
 * it is constructed, so the table entries must be set before that. Afterwards the getters show
 * what was accepted, and a null getDevice() marks a device that could not be read.
 */
#include "UacLib/UsbDeviceImpl.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace UacLib;

// The device object against a driver table of the test's own, for what the simulated driver never
// does: claim more descriptor bytes than the buffer holds.
namespace
{
driver::Status properties(driver::Handle, driver::DeviceProperties* record)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(record);
    // Numbers are stored low byte first: 0x08, 0x27 is vendor 0x2708, and 0x05, 0x03 is release
    // 0x0305, shown as 3.5.
    bytes[0] = 0x08;
    bytes[1] = 0x27;
    bytes[4] = 4;
    bytes[8] = 0x05;
    bytes[9] = 0x03;
    const char16_t text[] = u"Dra\xD800vik"; // an unpaired surrogate
    std::memcpy(bytes + driver::devicePropertiesProductText, text, sizeof(text));
    return 0;
}

driver::Status overlongDescriptor(driver::Handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t* length)
{
    // Fills just the size it was given, so only the claimed length goes beyond the buffer.
    std::memset(buffer, 0x09, size);
    *length = 5000;
    return 0;
}

driver::Status failingDescriptor(driver::Handle, std::uint8_t*, std::uint32_t, std::uint32_t*)
{
    return 0xE0000001u;
}
} // namespace

TEST(UsbDeviceImplTest, ClaimedDescriptorLengthIsKeptToTheBuffer)
{
    auto api = std::make_shared<driver::DriverApi>();
    api->getDeviceProperties = properties;
    api->getUsbConfigDescriptor = overlongDescriptor;
    UsbDeviceImpl device(api, reinterpret_cast<driver::Handle>(0x10), 0);
    ASSERT_NE(device.getDevice(), nullptr);
    EXPECT_EQ(device.getVendorId(), 0x2708);
    EXPECT_EQ(device.getProductId(), 4);
    EXPECT_EQ(device.getVersionText(), "3.5");
    // The lone surrogate has no UTF-8 form and comes out as the replacement character U+FFFD, with
    // the text after it kept.
    EXPECT_EQ(device.getProductText(), juce::String::fromUTF8("Dra\xEF\xBF\xBDvik"));
    auto configuration = device.getConfigurationDescriptor(0);
    ASSERT_NE(configuration, nullptr);
    // The claim of 5000 bytes is cut to the 1024 that the buffer holds.
    EXPECT_EQ(configuration->getLength(), 1024);
    EXPECT_EQ(configuration->getDevice(), device.getDevice());
}

TEST(UsbDeviceImplTest, UnboundOrFailingDriverLeavesNoHandle)
{
    auto api = std::make_shared<driver::DriverApi>();
    // Built while the table is still empty: calls must end in a status and not go through a null
    // function pointer.
    UsbDeviceImpl unbound(api, nullptr, 0);
    EXPECT_EQ(unbound.getDevice(), nullptr);
    EXPECT_EQ(unbound.open(), 2);
    ControlRequest request;
    EXPECT_EQ(unbound.controlRequest(request), 5);

    // Properties now succeed, so the missing device below is due to the descriptor alone.
    api->getDeviceProperties = properties;
    api->getUsbConfigDescriptor = failingDescriptor;
    UsbDeviceImpl noDescriptor(api, nullptr, 0);
    EXPECT_EQ(noDescriptor.getDevice(), nullptr);
    EXPECT_EQ(noDescriptor.getConfigurationCount(), 0);
    EXPECT_EQ(noDescriptor.getConfigurationDescriptor(0), nullptr);
}
