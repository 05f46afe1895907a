/*
 * Keeps refused reports in one list for the process, or in the innermost living ExpectedViolations
 * while there is one. A single mutex guards the list, the pointer to that object and what it has
 * collected.
 */
#include "units/ProtocolViolations.h"

#include <cstdio>
#include <mutex>

namespace sim
{
namespace
{
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ProtocolViolation>& recorded()
{
    static std::vector<ProtocolViolation> violations;
    return violations;
}

// Returns a reference to the pointer, so callers can assign through it.
ExpectedViolations*& current()
{
    static ExpectedViolations* expected = nullptr;
    return expected;
}
} // namespace

std::string ProtocolViolation::describe() const
{
    std::size_t last = report.size();
    // Trailing zeros are cut but the first byte stays: 04 0E 00 00 prints as [04 0E 00...].
    while (last > 1 && report[last - 1] == 0)
        --last;
    std::string bytes;
    for (std::size_t i = 0; i < last; ++i)
    {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02X", report[i]);
        bytes += (i == 0 ? "" : " ") + std::string(hex);
    }
    return serialNumber + ": " + problem + " [" + bytes + (last < report.size() ? " 00..." : "") + "]";
}

void ProtocolViolations::record(ProtocolViolation violation)
{
    std::lock_guard<std::mutex> guard(lock());
    if (current() != nullptr)
        current()->collected.push_back(std::move(violation));
    else
        recorded().push_back(std::move(violation));
}

std::vector<ProtocolViolation> ProtocolViolations::take()
{
    std::lock_guard<std::mutex> guard(lock());
    std::vector<ProtocolViolation> taken;
    taken.swap(recorded());
    return taken;
}

ExpectedViolations::ExpectedViolations()
{
    std::lock_guard<std::mutex> guard(lock());
    // Remembering the outer object lets these nest, provided they are destroyed in reverse order
    // of creation.
    previous = current();
    current() = this;
}

ExpectedViolations::~ExpectedViolations()
{
    std::lock_guard<std::mutex> guard(lock());
    current() = previous;
}

std::vector<ProtocolViolation> ExpectedViolations::violations() const
{
    std::lock_guard<std::mutex> guard(lock());
    return collected;
}
} // namespace sim
