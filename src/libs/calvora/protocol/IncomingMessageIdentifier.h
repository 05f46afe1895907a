#pragma once

#include <cstdint>

namespace calvora::protocol
{
// Names a kind of report: its mode (byte 0) and optionally a range of byte 1. It keys the
// incoming-message factory and is the form of the answer patterns of outgoing messages.
//
// A lookup key made from a received report compares equal to the registered identifier that
// matches the report, so the factory finds it with a plain search. Registered identifiers of
// one mode must therefore not overlap: either one identifier without a range, or ranges that
// share no value.
class IncomingMessageIdentifier
{
public:
    // Any report of the mode.
    explicit IncomingMessageIdentifier(int mode);
    // Reports of the mode whose byte 1 lies in low..high.
    IncomingMessageIdentifier(int mode, std::uint8_t low, std::uint8_t high);

    // The command answer [4, code].
    static IncomingMessageIdentifier commandAnswer(std::uint8_t code);
    // The end-of-batch answer [4, 13].
    static IncomingMessageIdentifier endOfBatch();
    // The lookup key of a received report of at least two bytes; it points at the report,
    // which must outlive the key.
    static IncomingMessageIdentifier forReport(const std::uint8_t* report);

    bool matches(const std::uint8_t* report) const;

    int getMode() const { return mode; }
    bool hasByteRange() const { return hasRange; }
    std::uint8_t getLow() const { return low; }
    std::uint8_t getHigh() const { return high; }
    bool isReportKey() const { return report != nullptr; }

    // Orders by mode, then by range; a report key sits with the identifier that matches it.
    friend bool operator<(const IncomingMessageIdentifier& a, const IncomingMessageIdentifier& b);

private:
    IncomingMessageIdentifier() = default;

    const std::uint8_t* report = nullptr;
    int mode = 0;
    bool hasRange = false;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
};
} // namespace calvora::protocol
