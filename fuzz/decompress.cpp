// zlib streams of cabinet files.
#include "FuzzInput.h"

#include "common/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::MemoryBlock output;
    juce::String error;
    common::decompress(fuzz::block(data, size), output, 4 * 1024 * 1024, &error);

    // Whatever is compressed comes back unchanged.
    juce::MemoryBlock packed, unpacked;
    common::compress(fuzz::block(data, size), packed);
    if (size > 0 && (!common::decompress(packed, unpacked) || !fuzz::sameBytes(unpacked, fuzz::block(data, size))))
        __builtin_trap();
    return 0;
}
