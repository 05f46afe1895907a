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

// Sets the process-wide file of trusted certificate authorities for a test and puts the
// previous one back afterwards.
class ScopedTrustedAuthorities
{
public:
    explicit ScopedTrustedAuthorities(const juce::String& path) : old(common::getTrustedAuthoritiesFile())
    {
        common::setTrustedAuthoritiesFile(path);
    }
    ~ScopedTrustedAuthorities() { common::setTrustedAuthoritiesFile(old); }
    ScopedTrustedAuthorities(const ScopedTrustedAuthorities&) = delete;
    ScopedTrustedAuthorities& operator=(const ScopedTrustedAuthorities&) = delete;

private:
    juce::String old;
};
} // namespace commontest
