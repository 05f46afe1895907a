#include "common/CommunicationChannel.h"

#include "common/DataLoggingProbe.h"
#include "common/FeatureFlagChecker.h"

#include <climits>

namespace common
{
const char* const communicationTrafficLogFeature = "CommunicationTrafficLog";

namespace
{
// A decimal integer read the C way: leading white space, an optional sign, then the digits up
// to the first other character; 0 when the text does not begin with a number. Values beyond
// the 32-bit range are clamped instead of overflowing.
int parseLeadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (!p.isEmpty() && p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    while (!p.isEmpty() && *p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        if (value > (juce::int64) INT_MAX + 1)
            value = (juce::int64) INT_MAX + 1;
        ++p;
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit((juce::int64) INT_MIN, (juce::int64) INT_MAX, value);
}

std::unique_ptr<CommunicationChannelProbe> createTrafficProbe()
{
    const juce::String feature(communicationTrafficLogFeature);
    if (!FeatureFlagChecker::isFeatureEnabled(feature))
        return nullptr;

    bool clear = false;
    if (FeatureFlagChecker::hasFeatureAttribute(feature, "clear"))
        clear = parseLeadingInteger(FeatureFlagChecker::getFeatureAttribute(feature, "clear")) != 0;

    // A relative value names a file in the current working directory.
    const auto value = FeatureFlagChecker::getFeatureValue(feature);
    const auto file = value.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile(value);

    auto probe = std::make_unique<probe::DataLoggingProbe>(file, clear);
    if (FeatureFlagChecker::hasFeatureAttribute(feature, "packets-to-drop"))
        probe->setPacketsToDrop(FeatureFlagChecker::getFeatureAttribute(feature, "packets-to-drop"));
    if (FeatureFlagChecker::hasFeatureAttribute(feature, "max-log-count"))
        probe->setMaxLogCount(
            (juce::int64) parseLeadingInteger(FeatureFlagChecker::getFeatureAttribute(feature, "max-log-count")));
    return probe;
}
} // namespace

CommunicationChannel::CommunicationChannel() : probe(createTrafficProbe()) {}

CommunicationChannel::~CommunicationChannel() = default;

bool CommunicationChannel::writePacket(const std::uint8_t* bytes, std::size_t count)
{
    const bool written = write(bytes, count);
    if (probe != nullptr)
    {
        if (written)
            probe->packetWritten(bytes, count);
        else
            probe->writeFailed(bytes, count);
    }
    return written;
}

int CommunicationChannel::readPacket(std::uint8_t* buffer, std::size_t size, int timeoutMs)
{
    const int result = read(buffer, size, timeoutMs);
    reportRead(probe.get(), buffer, size, result);
    return result;
}

void CommunicationChannel::reportRead(CommunicationChannelProbe* probe, const std::uint8_t* buffer, std::size_t size,
                                      int result)
{
    if (probe == nullptr)
        return;
    // Never more than the buffer holds, and a failed read never carries a byte count.
    if (result > 0)
        probe->packetRead(buffer, juce::jmin((std::uint64_t) result, (std::uint64_t) size));
    else
        probe->readFailed(buffer, 0);
}
} // namespace common
