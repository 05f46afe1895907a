#pragma once

#include <cstdint>

namespace common
{
// Watches the traffic of one communication channel: told about every packet written or read.
// A probe only looks: it never changes the bytes and never fails the transfer it is told about.
class CommunicationChannelProbe
{
public:
    virtual ~CommunicationChannelProbe() = default;

    virtual void packetWritten(const std::uint8_t* bytes, std::uint64_t count) = 0;
    virtual void packetRead(const std::uint8_t* bytes, std::uint64_t count) = 0;
    virtual void writeFailed(const std::uint8_t* bytes, std::uint64_t count) = 0;
    // A read that brought no bytes or failed; the count is then 0.
    virtual void readFailed(const std::uint8_t* bytes, std::uint64_t count) = 0;
};
} // namespace common
