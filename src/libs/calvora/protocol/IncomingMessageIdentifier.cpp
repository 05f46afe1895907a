#include "calvora/protocol/IncomingMessageIdentifier.h"

#include <tuple>

namespace calvora::protocol
{
IncomingMessageIdentifier::IncomingMessageIdentifier(int reportMode) : mode(reportMode) {}

IncomingMessageIdentifier::IncomingMessageIdentifier(int reportMode, std::uint8_t rangeLow, std::uint8_t rangeHigh)
    : mode(reportMode), hasRange(true), low(rangeLow), high(rangeHigh)
{
}

IncomingMessageIdentifier IncomingMessageIdentifier::commandAnswer(std::uint8_t code)
{
    return IncomingMessageIdentifier(4, code, code);
}

IncomingMessageIdentifier IncomingMessageIdentifier::endOfBatch()
{
    return commandAnswer(13);
}

IncomingMessageIdentifier IncomingMessageIdentifier::forReport(const std::uint8_t* report)
{
    IncomingMessageIdentifier key;
    key.report = report;
    key.mode = report[0];
    return key;
}

bool IncomingMessageIdentifier::matches(const std::uint8_t* bytes) const
{
    if (bytes == nullptr || bytes[0] != mode)
        return false;
    return !hasRange || (low <= bytes[1] && bytes[1] <= high);
}

bool operator<(const IncomingMessageIdentifier& a, const IncomingMessageIdentifier& b)
{
    if (a.mode != b.mode)
        return a.mode < b.mode;
    if (a.isReportKey() && b.isReportKey())
        return a.report[1] < b.report[1];
    // A key lies below an identifier whose range starts above its byte 1, and above one whose
    // range ends below it; within the range (or without one) the two are equivalent.
    if (a.isReportKey())
        return b.hasRange && a.report[1] < b.low;
    if (b.isReportKey())
        return a.hasRange && a.high < b.report[1];
    return std::tie(a.hasRange, a.low, a.high) < std::tie(b.hasRange, b.low, b.high);
}
} // namespace calvora::protocol
