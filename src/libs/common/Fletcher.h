#pragma once

#include <cstddef>
#include <cstdint>

namespace common
{
// Fletcher sums over a byte range, as the units check their records: A adds the bytes, B adds
// the running values of A, both modulo `modulus` (256 or 65536).
struct FletcherSums
{
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

FletcherSums fletcherSums(const std::uint8_t* bytes, size_t count, std::uint32_t modulus);
} // namespace common
