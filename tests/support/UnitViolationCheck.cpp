// Linked into every test binary that uses the simulated units: a test fails when a simulated unit
// refused a report the editor wrote, unless the test held a sim::ExpectedViolations while it sent
// bad input on purpose.

#include "units/ProtocolViolations.h"

#include <gtest/gtest.h>

namespace
{
class UnitViolationCheck : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { sim::ProtocolViolations::take(); }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const auto& violation : sim::ProtocolViolations::take())
            ADD_FAILURE() << "A simulated unit refused a report: " << violation.describe();
    }
};

// Appended before the tests run and after gtest's own printer, so it is told of a test's end
// first and its failures show in that test's result.
const bool installed = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnitViolationCheck);
    return true;
}();
} // namespace
