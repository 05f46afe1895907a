/*
 * Holds descriptor bytes and reads them with bounds checks, little-endian. The walk in
 * forEachSubDescriptor moves from one bLength to the next, and both the lookup by number and the
 * search for an audio interface are visitors on it.
 */
#include "UacLib/UsbDescriptor.h"

namespace UacLib
{
UsbDescriptor::UsbDescriptor(UsbDevice* d, const std::uint8_t* bytes, std::size_t length)
    : data(bytes, bytes + (bytes != nullptr ? length : 0)), device(d)
{
}

std::uint8_t UsbDescriptor::getType() const
{
    // A descriptor cut short by the end of the data has fewer bytes than its bLength claims, so
    // its type reads as 0.
    if (data.size() < 2 || data.size() < data[0])
        return 0;
    return data[1];
}

std::uint8_t UsbDescriptor::byteAt(std::size_t position) const
{
    return position < data.size() ? data[position] : 0;
}

std::uint16_t UsbDescriptor::wordAt(std::size_t position) const
{
    if (position + 2 > data.size())
        return 0;
    return (std::uint16_t)(data[position] | (data[position + 1] << 8));
}

std::uint32_t UsbDescriptor::dwordAt(std::size_t position) const
{
    if (position + 4 > data.size())
        return 0;
    // Each byte is widened before shifting, since a top byte of 0x80 or more would not fit a
    // signed int.
    return (std::uint32_t) data[position] | ((std::uint32_t) data[position + 1] << 8) |
           ((std::uint32_t) data[position + 2] << 16) | ((std::uint32_t) data[position + 3] << 24);
}

void UsbDescriptor::forEachSubDescriptor(
    const std::function<bool(std::size_t offset, std::size_t length)>& visitor) const
{
    std::size_t offset = 0;
    while (offset < data.size())
    {
        const std::size_t step = data[offset];
        if (step < 2)
            return;
        // The step comes before the visit, so the outer descriptor itself is never reported: with
        // a 9-byte header the first visit is at offset 9.
        offset += step;
        if (offset >= data.size() || data[offset] < 2)
            return;
        const std::size_t available = std::min<std::size_t>(data[offset], data.size() - offset);
        if (!visitor(offset, available))
            return;
    }
}

std::unique_ptr<UsbDescriptor> UsbDescriptor::getSubDescriptor(int n) const
{
    if (n < 0)
        return nullptr;
    std::unique_ptr<UsbDescriptor> found;
    int index = 0;
    forEachSubDescriptor(
        [&](std::size_t offset, std::size_t length)
        {
            // For n = 2 the visits with index 0 and 1 pass on, and the third is copied.
            if (index++ < n)
                return true;
            found = std::make_unique<UsbDescriptor>(device, data.data() + offset, length);
            return false;
        });
    return found;
}

bool UsbConfigurationDescriptor::hasAudioInterface() const
{
    bool found = false;
    forEachSubDescriptor(
        [&](std::size_t offset, std::size_t length)
        {
            const UsbInterfaceDescriptor descriptor(getDevice(), getData() + offset, length);
            // An interface descriptor truncated by the end of the data has type 0 and is not
            // counted.
            found = descriptor.getType() == interfaceType &&
                    descriptor.getInterfaceClass() == UsbInterfaceDescriptor::audioClass;
            return !found;
        });
    return found;
}
} // namespace UacLib
