// The simulated driver's refusals in tests: every test binary that uses the simulated driver fails
// a test in which the driver refused a request, unless the test held an ExpectedRefusals while it
// sent what the driver must refuse (and checked that it did).
#pragma once

#include <string>
#include <vector>

namespace uacsim
{
// While it lives, what the driver refuses is collected here instead of failing the test. Refusals
// recorded before it was made stay the test's own (they still fail it).
class ExpectedRefusals
{
public:
    ExpectedRefusals();
    ~ExpectedRefusals();
    ExpectedRefusals(const ExpectedRefusals&) = delete;
    ExpectedRefusals& operator=(const ExpectedRefusals&) = delete;

    // Every refusal since this scope began, oldest first.
    const std::vector<std::string>& refusals();
    // How many of them contain the text.
    int count(const std::string& text);

private:
    ExpectedRefusals* outer = nullptr;
    std::vector<std::string> collected;
    friend struct RefusalRouting;
};
} // namespace uacsim
