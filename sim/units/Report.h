#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sim
{
// One HID report as the unit sees it, without the report id: 64 bytes on the wire. Reports the
// unit produces may be shorter when a fault cuts them.
using Report = std::vector<std::uint8_t>;

constexpr std::size_t reportSize = 64;

// A full 64-byte report beginning with the given bytes, the rest zero.
inline Report makeReport(std::initializer_list<int> bytes)
{
    Report report(reportSize, 0);
    std::size_t i = 0;
    for (int b : bytes)
    {
        if (i == reportSize)
            break;
        report[i++] = (std::uint8_t) b;
    }
    return report;
}
} // namespace sim
