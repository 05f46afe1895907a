// The fromString / fromHexString family and the decoding of outside bytes as text.
#include "FuzzInput.h"

#include "common/TextConversions.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = fuzz::block(data, size);
    const auto text = common::toString(bytes);
    if (common::isValidUtf8(data, size) && text.getNumBytesAsUTF8() != size)
        __builtin_trap(); // valid text is taken whole

    bool ok = false;
    common::fromString<int>(text, &ok);
    common::fromString<unsigned>(text, &ok);
    common::fromString<float>(text, &ok);
    common::fromString<int>(text, 7);
    const auto decoded = common::fromHexString(text, &ok);
    if (ok && !fuzz::sameBytes(common::fromHexString(common::toHexString(decoded)), decoded))
        __builtin_trap();
    if (!fuzz::sameBytes(common::fromHexString(common::toHexString(bytes)), bytes))
        __builtin_trap();
    // The unbroken pairs at the start, read eight digits at a time, agree with a reading digit by digit.
    std::vector<juce::uint8> pairs(size / 2 + 1);
    const auto read = common::decodeHexPairs(reinterpret_cast<const char*>(data), size, pairs.data());
    const auto isDigit = [](std::uint8_t c) { return c != 0 && std::strchr("0123456789abcdefABCDEF", c) != nullptr; };
    size_t expected = 0;
    while (expected + 1 < size && isDigit(data[expected]) && isDigit(data[expected + 1]))
        expected += 2;
    if (read != expected || !fuzz::sameBytes(common::fromHexUtf8(reinterpret_cast<const char*>(data), read),
                                             fuzz::block(pairs.data(), read / 2)))
        __builtin_trap();
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        common::sanitizeNameCharacter(p.getAndAdvance());
    common::toMemoryBlock(text);
    return 0;
}
