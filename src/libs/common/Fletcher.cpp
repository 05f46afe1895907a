/*
 * Computes two running checksums over a byte range; with modulus 256 the bytes 1, 2 give a = 3, b
 * = 4.
 */
#include "common/Fletcher.h"

namespace common
{
FletcherSums fletcherSums(const std::uint8_t* bytes, size_t count, std::uint32_t modulus)
{
    FletcherSums sums;
    for (size_t i = 0; i < count; ++i)
    {
        sums.a = (sums.a + bytes[i]) % modulus;
        sums.b = (sums.b + sums.a) % modulus;
    }
    return sums;
}
} // namespace common
