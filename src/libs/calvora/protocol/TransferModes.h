#pragma once

#include <cstdint>

namespace calvora::protocol::transfer
{
// The report modes of a transfer in parts (an impulse-response record or a firmware part): the
// unit's status reports, then the header, data and end reports written to it.
inline constexpr int statusMode = 8;
inline constexpr std::uint8_t headerMode = 'n';
inline constexpr std::uint8_t dataMode = 'o';
inline constexpr std::uint8_t endMode = 'p';
// The level of a status report by which the unit refuses the transfer.
inline constexpr int refusalLevel = 3;
} // namespace calvora::protocol::transfer
