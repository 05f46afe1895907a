#pragma once

#include "units/Report.h"

#include <string>
#include <vector>

namespace sim
{
// One report a simulated unit refused: which unit, what was wrong and the report's bytes.
struct ProtocolViolation
{
    std::string serialNumber;
    std::string problem;
    Report report;

    // "<serial>: <problem> [b0 b1 ...]" with the bytes up to the last one that is not zero.
    std::string describe() const;
};

// The violations of every simulated unit of the process, in the order they happened. The tests'
// common support takes them after every test and fails the test when there are any; a test that
// sends bad input on purpose says so with an ExpectedViolations object, which takes them instead.
class ProtocolViolations
{
public:
    static void record(ProtocolViolation violation);
    // The violations recorded since the last take, and forgets them.
    static std::vector<ProtocolViolation> take();
};

// While it lives, the violations of every unit are collected here and not in the process-wide
// list: the test that holds it sends bad input on purpose and may check what was refused.
class ExpectedViolations
{
public:
    ExpectedViolations();
    ~ExpectedViolations();
    ExpectedViolations(const ExpectedViolations&) = delete;
    ExpectedViolations& operator=(const ExpectedViolations&) = delete;

    std::vector<ProtocolViolation> violations() const;

private:
    ExpectedViolations* previous = nullptr;
    std::vector<ProtocolViolation> collected;
    friend class ProtocolViolations;
};
} // namespace sim
