// Linked into every test binary that uses the simulated driver: a test fails when the driver
// refused a request during it, unless the test held a uacsim::ExpectedRefusals at the time.

#include "support/DriverRefusals.h"

#include <UacSimControl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace uacsim
{
// Moves what the driver has refused to the innermost open scope, or to the test's unexpected list.
struct RefusalRouting
{
    static RefusalRouting& instance()
    {
        static RefusalRouting routing;
        return routing;
    }

    void drain()
    {
        std::lock_guard<std::mutex> lock(mutex);
        char text[512];
        while (UACSIM_TakeRefusal(text, sizeof text) == 1)
            (innermost != nullptr ? innermost->collected : unexpected).emplace_back(text);
    }

    std::vector<std::string> takeUnexpected()
    {
        drain();
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(unexpected, {});
    }

    std::mutex mutex;
    ExpectedRefusals* innermost = nullptr;
    std::vector<std::string> unexpected;
};

ExpectedRefusals::ExpectedRefusals()
{
    auto& routing = RefusalRouting::instance();
    routing.drain();
    std::lock_guard<std::mutex> lock(routing.mutex);
    outer = routing.innermost;
    routing.innermost = this;
}

ExpectedRefusals::~ExpectedRefusals()
{
    auto& routing = RefusalRouting::instance();
    routing.drain();
    std::lock_guard<std::mutex> lock(routing.mutex);
    routing.innermost = outer;
}

const std::vector<std::string>& ExpectedRefusals::refusals()
{
    RefusalRouting::instance().drain();
    return collected;
}

int ExpectedRefusals::count(const std::string& text)
{
    const auto& all = refusals();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; }));
}
} // namespace uacsim

namespace
{
class DriverRefusalCheck : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { uacsim::RefusalRouting::instance().takeUnexpected(); }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const auto& refusal : uacsim::RefusalRouting::instance().takeUnexpected())
            ADD_FAILURE() << "The simulated driver refused a request: " << refusal;
    }
};

// Appended after gtest's own printer, so the failures show in the ending test's result.
const bool installed = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriverRefusalCheck);
    return true;
}();
} // namespace
