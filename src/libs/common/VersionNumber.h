#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// A three-part version (major.minor.patch) of the editor or of a unit's firmware.
// Versions are ordered part by part, major first, so every part may take any value.
class VersionNumber
{
public:
    VersionNumber() = default;
    VersionNumber(int majorNumber, int minorNumber, int patchNumber)
        : major(majorNumber), minor(minorNumber), patch(patchNumber)
    {
    }

    int getMajor() const { return major; }
    int getMinor() const { return minor; }
    int getPatch() const { return patch; }

    // The firmware version code: major * 10000 + minor * 100 + patch (4.12.0 gives 41200).
    // Meaningful for parts of 0 to 99 only; use the comparison operators to order versions.
    int getCode() const;

    // "5.0.9"
    juce::String toString() const;
    // Major and minor padded to two digits: 5.0.9 gives "5.00", 1.12.3 gives "1.12".
    juce::String toShortString() const;

    friend bool operator<(const VersionNumber& a, const VersionNumber& b);
    friend bool operator<=(const VersionNumber& a, const VersionNumber& b) { return !(b < a); }
    friend bool operator>(const VersionNumber& a, const VersionNumber& b) { return b < a; }
    friend bool operator>=(const VersionNumber& a, const VersionNumber& b) { return !(a < b); }
    friend bool operator==(const VersionNumber& a, const VersionNumber& b);
    friend bool operator!=(const VersionNumber& a, const VersionNumber& b) { return !(a == b); }

    int major = 0;
    int minor = 0;
    int patch = 0;
};
} // namespace common
