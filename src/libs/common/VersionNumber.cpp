/*
 * Orders versions and writes them as a number or text.
 */
#include "common/VersionNumber.h"

#include <tuple>

namespace common
{
int VersionNumber::getCode() const
{
    // 5.0.9 gives (5 * 100 + 0) * 100 + 9 = 50009. A part above 99 carries over: 1.100.0 and 2.0.0
    // both give 20000.
    return (major * 100 + minor) * 100 + patch;
}

juce::String VersionNumber::toString() const
{
    return juce::String(major) + "." + juce::String(minor) + "." + juce::String(patch);
}

juce::String VersionNumber::toShortString() const
{
    return juce::String(major) + "." + juce::String(minor).paddedLeft('0', 2);
}

bool operator<(const VersionNumber& a, const VersionNumber& b)
{
    return std::tie(a.major, a.minor, a.patch) < std::tie(b.major, b.minor, b.patch);
}

bool operator==(const VersionNumber& a, const VersionNumber& b)
{
    return std::tie(a.major, a.minor, a.patch) == std::tie(b.major, b.minor, b.patch);
}
} // namespace common
