// The budget that bounds how long the reads of one polling pass wait for the driver, seen from the
// simulated driver: the time-out each request carries and whether a request reached it at all.
#include "SimDriverFixture.h"

#include "UacLib/RequestBudget.h"
#include "UacLib/UacTopology.h"

#include <thread>

using namespace uaclibtest;
using namespace UacLib;

namespace
{
class OpenedInterface
{
public:
    explicit OpenedInterface(UsbDevice* d) : device(d), topology(d)
    {
        EXPECT_EQ(device->getImpl().open(), 0);
        parsed = topology.parse();
    }
    ~OpenedInterface() { device->getImpl().close(); }

    // A CUR GET of the internal clock's rate: 0 when it succeeded.
    int readRate()
    {
        std::uint8_t bytes[4] = {};
        return topology.getClockSource(0)->getControl(UacClockSource::samplingFrequencySelector, 0, bytes, 4);
    }

    UsbDevice* device;
    UacTopology topology;
    bool parsed = false;
};

// Waits until the rest that follows a spent pass has ended on this thread, so that a pass is given
// time again; false when it has not ended within five seconds.
bool waitForTheRestToEnd()
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
    while (ScopedRequestBudget::isResting())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

UacSimFault getFault(int kind, int count)
{
    UacSimFault f{};
    f.operation = "AudioControlRequestGet";
    f.entity = -1;
    f.selector = -1;
    f.kind = kind;
    f.count = count;
    return f;
}
} // namespace

TEST_F(SimDriverTest, ReadsInsideABudgetCarryWhatIsLeftOfIt)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedInterface opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);

    ASSERT_EQ(opened.readRate(), 0);
    EXPECT_EQ(UACSIM_GetLastRequestTimeout(), (std::uint32_t) ControlRequest::timeoutMs);
    {
        const ScopedRequestBudget budget(900);
        ASSERT_EQ(opened.readRate(), 0);
        EXPECT_GT(UACSIM_GetLastRequestTimeout(), 0u);
        EXPECT_LE(UACSIM_GetLastRequestTimeout(), 900u);
        {
            // A tighter budget inside holds; a wider one does not widen the outer.
            const ScopedRequestBudget wider(5000);
            ASSERT_EQ(opened.readRate(), 0);
            EXPECT_LE(UACSIM_GetLastRequestTimeout(), 900u);
        }
    }
    // Outside every budget again.
    ASSERT_EQ(opened.readRate(), 0);
    EXPECT_EQ(UACSIM_GetLastRequestTimeout(), (std::uint32_t) ControlRequest::timeoutMs);
}

TEST_F(SimDriverTest, ASpentBudgetFailsReadsWithoutReachingTheDriverButLetsWritesThrough)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedInterface opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);

    const auto refuseOnce = getFault(UACSIM_FAULT_REFUSE, 1);
    ASSERT_EQ(UACSIM_AddFault(&refuseOnce), 0);
    const auto callsBefore = UACSIM_GetCallCount("AudioControlRequestGet");
    {
        const ScopedRequestBudget spent(0);
        EXPECT_NE(opened.readRate(), 0);
        EXPECT_EQ(UACSIM_GetCallCount("AudioControlRequestGet"), callsBefore);
        // A write keeps its full time-out: the monitor controller's dim switched off.
        ControlRequest dimOff;
        dimOff.bmRequestType = 0x21;
        dimOff.bRequest = 1;
        dimOff.wValue = 5 << 8;
        dimOff.wIndex = 54 << 8;
        dimOff.data = {0};
        ASSERT_EQ(opened.device->getImpl().controlRequest(dimOff), 0);
        EXPECT_EQ(UACSIM_GetLastRequestTimeout(), (std::uint32_t) ControlRequest::timeoutMs);
    }
    // The refusal waited for the first read that reached the driver.
    EXPECT_NE(opened.readRate(), 0);
    EXPECT_EQ(opened.readRate(), 0);
    EXPECT_EQ(UACSIM_GetRefusalCount(), 0u);
}

TEST_F(SimDriverTest, ARequestThatNeverAnswersTakesOnlyTheRestOfThePass)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedInterface opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);

    // Every read hangs until its time-out: the first of the pass takes what is left of the budget,
    // the others do not reach the driver (on a machine that stalls, not even the first may).
    const auto hang = getFault(UACSIM_FAULT_TIMEOUT, -1);
    ASSERT_EQ(UACSIM_AddFault(&hang), 0);
    const auto callsBefore = UACSIM_GetCallCount("AudioControlRequestGet");
    {
        const ScopedRequestBudget pass(ScopedRequestBudget::pollMs);
        EXPECT_NE(opened.readRate(), 0);
        EXPECT_LE(UACSIM_GetLastRequestTimeout(), (std::uint32_t) ScopedRequestBudget::pollMs);
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(opened.readRate(), 0);
    }
    EXPECT_LE(UACSIM_GetCallCount("AudioControlRequestGet"), callsBefore + 1);
    UACSIM_ClearFaults();
    EXPECT_EQ(opened.readRate(), 0);
    // The rest that follows the spent pass ends before the next test.
    EXPECT_TRUE(waitForTheRestToEnd());
}

TEST_F(SimDriverTest, BudgetsBelongToTheThreadThatMadeThem)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedInterface opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);

    const ScopedRequestBudget spent(0);
    EXPECT_EQ(ScopedRequestBudget::timeoutForNextGet(), 0u);
    std::uint32_t onOtherThread = 0;
    int result = -1;
    std::thread other(
        [&]
        {
            onOtherThread = ScopedRequestBudget::timeoutForNextGet();
            result = opened.readRate();
        });
    other.join();
    EXPECT_EQ(onOtherThread, (std::uint32_t) ControlRequest::timeoutMs);
    EXPECT_EQ(result, 0);
}

TEST_F(SimDriverTest, APassThatSpendsItsBudgetIsFollowedByARestInWhichPassesReadNothing)
{
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    OpenedInterface opened(onlyDevice(*devices));
    ASSERT_TRUE(opened.parsed);

    const auto hang = getFault(UACSIM_FAULT_TIMEOUT, -1);
    ASSERT_EQ(UACSIM_AddFault(&hang), 0);
    {
        const ScopedRequestBudget spent(200);
        EXPECT_NE(opened.readRate(), 0);
    }
    UACSIM_ClearFaults();
    const auto calls = UACSIM_GetCallCount("AudioControlRequestGet");
    {
        // Another poller's pass right after: the device is given a rest.
        const ScopedRequestBudget resting(200);
        EXPECT_NE(opened.readRate(), 0);
        EXPECT_EQ(UACSIM_GetCallCount("AudioControlRequestGet"), calls);
    }
    // Reads outside every budget are not held back.
    EXPECT_EQ(opened.readRate(), 0);
    ASSERT_TRUE(waitForTheRestToEnd());
    {
        const ScopedRequestBudget afterTheRest(200);
        EXPECT_EQ(opened.readRate(), 0);
    }
}
