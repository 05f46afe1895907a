// The window manager's tries at opening an interface that will not open: the tries after the
// first come from a timer, so the message thread (tray, windows) goes on between them; three tries
// in all, then "Connection error"; an interface unplugged between two tries is let go.
#include "WindowManagerFixture.h"

namespace
{
class ConnectionRetryTest : public WindowManagerFixture
{
protected:
    // Plugs an interface, waits until the device list holds it (the list opens it once to read
    // it), then makes its next `refusedOpens` opens fail (-1: every open). The window manager is
    // told of the arrival by the test itself, so that the test sees what the arrival did by the
    // time it returns.
    void plugRefusingOpens(int refusedOpens)
    {
        deviceId = UACSIM_PlugDefault();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 1; }));
        UacSimFault fault{};
        fault.operation = "OpenDeviceByIndex";
        fault.entity = -1;
        fault.selector = -1;
        fault.kind = UACSIM_FAULT_REFUSE;
        fault.count = refusedOpens;
        ASSERT_EQ(UACSIM_AddFault(&fault), 0);
        opensBefore = (int) UACSIM_GetCallCount("OpenDeviceByIndex");
        listen();
    }

    // The opens since the fault was set.
    int opens() const { return (int) UACSIM_GetCallCount("OpenDeviceByIndex") - opensBefore; }

    int opensBefore = 0;
};
} // namespace

TEST_F(ConnectionRetryTest, TheThirdTryTakesTheInterfaceUpWithoutHoldingTheMessageThread)
{
    plugRefusingOpens(2);
    manager->deviceAdded(nullptr);
    // The arrival returned after one try: the next waits on a timer, not on this thread.
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(manager->getDevice(), nullptr);
    // A second arrival meanwhile starts no second round of tries.
    manager->deviceAdded(nullptr);
    EXPECT_EQ(opens(), 1);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->getConsoleWindow() != nullptr; }));
    EXPECT_EQ(opens(), 3);
    EXPECT_NE(manager->getInterface(), nullptr);
    EXPECT_FALSE(messages.contains("Connection error"));
    EXPECT_EQ(UACSIM_GetOpenCount(deviceId), 1);
}

TEST_F(ConnectionRetryTest, AfterThreeFailedTriesTheConnectionErrorIsShownOnce)
{
    plugRefusingOpens(-1);
    manager->deviceAdded(nullptr);
    EXPECT_EQ(opens(), 1);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return messages.contains("Connection error"); }));
    EXPECT_EQ(opens(), 3);
    EXPECT_EQ(manager->getDevice(), nullptr);
    EXPECT_EQ(manager->getInterface(), nullptr);
    testsupport::pumpFor(1200);
    EXPECT_EQ(opens(), 3);
    EXPECT_EQ(messages.size(), 1);

    // The interface stays un-taken: a later arrival tries again.
    UACSIM_ClearFaults();
    manager->deviceAdded(nullptr);
    EXPECT_EQ(opens(), 4);
    EXPECT_NE(manager->getDevice(), nullptr);
}

TEST_F(ConnectionRetryTest, ADeviceOfNoRegisteredProductIsLeftAlone)
{
    UacSimDeviceSpec spec{};
    spec.vendorId = 0x1209;
    spec.productId = 0x7A01;
    spec.productText = "Other Box";
    ASSERT_GT(UACSIM_Plug(&spec), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 1; }));
    opensBefore = (int) UACSIM_GetCallCount("OpenDeviceByIndex");
    devices->addListener(manager.get());
    listening = true;
    manager->deviceAdded(nullptr);
    EXPECT_EQ(opens(), 0);
    EXPECT_EQ(manager->getDevice(), nullptr);
    EXPECT_EQ(manager->getInterface(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConnectionRetryTest, AnInterfaceUnpluggedBetweenTwoTriesIsLetGo)
{
    plugRefusingOpens(-1);
    manager->deviceAdded(nullptr);
    ASSERT_EQ(opens(), 1);
    ASSERT_EQ(UACSIM_Unplug(deviceId), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 0; }));
    testsupport::pumpFor(1200);
    EXPECT_EQ(opens(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(manager->getDevice(), nullptr);
}
