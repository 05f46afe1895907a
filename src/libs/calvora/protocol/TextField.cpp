#include "calvora/protocol/TextField.h"

#include "common/TextConversions.h"

#include <algorithm>

namespace calvora::protocol
{
namespace
{
// Where a field of the given place ends within a block, so that no read goes past it.
std::pair<std::size_t, std::size_t> clip(std::size_t dataSize, std::size_t offset, std::size_t length)
{
    if (offset >= dataSize)
        return {0, 0};
    return {offset, std::min(length, dataSize - offset)};
}
} // namespace

std::vector<std::uint8_t> TextField::encode(const juce::String& text, std::size_t maxBytes)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(maxBytes);
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        // The string holds its text as UTF-8: copy each character's own bytes, whole or not at all.
        const auto* first = reinterpret_cast<const std::uint8_t*>(p.getAddress());
        p.getAndAdvance();
        const auto* end = reinterpret_cast<const std::uint8_t*>(p.getAddress());
        if (bytes.size() + (std::size_t)(end - first) > maxBytes)
            break;
        bytes.insert(bytes.end(), first, end);
    }
    return bytes;
}

std::vector<std::uint8_t> TextField::encodePadded(const juce::String& text, std::size_t fieldBytes)
{
    auto bytes = encode(text, fieldBytes);
    bytes.resize(fieldBytes, 0);
    return bytes;
}

juce::String TextField::readUpToZero(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};
    // The conversion stops at the first zero byte and replaces invalid sequences.
    return common::toString(juce::MemoryBlock(bytes, size));
}

juce::String TextField::readSkippingZeros(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};
    std::vector<std::uint8_t> kept;
    kept.reserve(size);
    std::copy_if(bytes, bytes + size, std::back_inserter(kept), [](std::uint8_t b) { return b != 0; });
    return kept.empty() ? juce::String() : common::toString(juce::MemoryBlock(kept.data(), kept.size()));
}

juce::String TextField::readUpToZero(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length)
{
    const auto [start, size] = clip(data.size(), offset, length);
    return size == 0 ? juce::String() : readUpToZero(data.data() + start, size);
}

juce::String TextField::readSkippingZeros(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length)
{
    const auto [start, size] = clip(data.size(), offset, length);
    return size == 0 ? juce::String() : readSkippingZeros(data.data() + start, size);
}
} // namespace calvora::protocol
