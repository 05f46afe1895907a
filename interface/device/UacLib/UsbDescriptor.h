#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace UacLib
{
class UsbDevice;

// A copy of descriptor bytes from a device. Multi-byte fields are little-endian; a field that does
// not lie wholly inside the bytes reads as 0, so short or malformed descriptors never read past
// their data.
class UsbDescriptor
{
public:
    static constexpr std::uint8_t interfaceType = 4;
    static constexpr std::uint8_t classSpecificInterfaceType = 0x24;

    UsbDescriptor(UsbDevice* device, const std::uint8_t* bytes, std::size_t length);
    UsbDescriptor(const UsbDescriptor& other) = default;
    UsbDescriptor& operator=(const UsbDescriptor&) = delete;
    virtual ~UsbDescriptor() = default;

    UsbDevice* getDevice() const { return device; }
    const std::uint8_t* getData() const { return data.data(); }
    int getLength() const { return (int) data.size(); }
    // bDescriptorType when the bytes hold the whole descriptor (bLength of them, at least 2), else 0.
    std::uint8_t getType() const;

    std::uint8_t byteAt(std::size_t position) const;
    std::uint16_t wordAt(std::size_t position) const;
    std::uint32_t dwordAt(std::size_t position) const;

    // The descriptor n + 1 bLength steps from the start (n = 0 is the first one after this
    // descriptor's own header), cut at the end of the data; null when a step reaches or passes the
    // end, or meets a bLength below 2 (which could never advance).
    std::unique_ptr<UsbDescriptor> getSubDescriptor(int n) const;

    // Calls the visitor with (offset, available length) for each sub-descriptor in order, with the
    // same stopping rules as getSubDescriptor, until it returns false.
    void forEachSubDescriptor(const std::function<bool(std::size_t offset, std::size_t length)>& visitor) const;

private:
    std::vector<std::uint8_t> data;
    UsbDevice* device;
};

// The whole configuration descriptor of a device, with all its sub-descriptors.
class UsbConfigurationDescriptor : public UsbDescriptor
{
public:
    using UsbDescriptor::UsbDescriptor;

    // Whether an interface descriptor of the audio class (1) is among the sub-descriptors.
    bool hasAudioInterface() const;
};

// An interface descriptor (type 4).
class UsbInterfaceDescriptor : public UsbDescriptor
{
public:
    static constexpr std::uint8_t audioClass = 1;

    using UsbDescriptor::UsbDescriptor;

    std::uint8_t getInterfaceClass() const { return byteAt(5); }
};
} // namespace UacLib
