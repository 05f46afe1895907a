// The fromString / fromHexString family and the decoding of outside bytes as text.
#include "FuzzInput.h"

#include "common/TextConversions.h"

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
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        common::sanitizeNameCharacter(p.getAndAdvance());
    common::toMemoryBlock(text);
    return 0;
}
