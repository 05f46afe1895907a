#pragma once

#include "common/NetworkRead.h"

namespace commontest
{
// Sets the process-wide network time-out and size limit for a test and puts the previous
// values back afterwards.
class ScopedNetworkSettings
{
public:
    ScopedNetworkSettings(int timeoutMs, juce::uint64 sizeLimit)
        : oldTimeout(common::getNetworkTimeoutMs()), oldLimit(common::getNetworkSizeLimit())
    {
        common::setNetworkTimeoutMs(timeoutMs);
        common::setNetworkSizeLimit(sizeLimit);
    }
    ~ScopedNetworkSettings()
    {
        common::setNetworkTimeoutMs(oldTimeout);
        common::setNetworkSizeLimit(oldLimit);
    }
    ScopedNetworkSettings(const ScopedNetworkSettings&) = delete;
    ScopedNetworkSettings& operator=(const ScopedNetworkSettings&) = delete;

private:
    int oldTimeout;
    juce::uint64 oldLimit;
};
} // namespace commontest
