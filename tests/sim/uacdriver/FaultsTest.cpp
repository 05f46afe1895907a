/*
 * Makes chosen driver calls fail, time out or answer late, and checks which calls are hit. A fault
 * record names an operation and can be narrowed to an entity and a selector; skip lets matching
 * calls pass first and count bounds how many are hit after that. The tests start from the record
 * built by fault(), change what they need and hand it to UACSIM_AddFault before making the calls.
 */
#include "DriverTestSupport.h"

using namespace uacsimtest;

namespace
{

using FaultsTest = DriverTest;

// Builds a record open to any entity and selector (-1). The fields not set here are zero, so
// nothing is skipped or delayed and no status is named; a test that cares overwrites them. The
// operation pointer is stored as it is given.
UacSimFault fault(const char* operation, int32_t kind)
{
    UacSimFault f = {};
    f.operation = operation;
    f.entity = -1;
    f.selector = -1;
    f.kind = kind;
    f.count = -1;
    return f;
}

TEST_F(FaultsTest, RefusalsHitOnlyTheMatchingRequestsAfterTheSkippedOnes)
{
    TUsbAudioHandle h = plugAndOpen();
    UacSimFault f = fault("AudioControlRequestSet", UACSIM_FAULT_REFUSE);
    f.entity = 54;
    f.selector = 5;
    // The SET of selector 4 does not match and uses up nothing. Of the four that match, the first
    // is skipped, two are refused and the last succeeds because the count is spent.
    f.skip = 1;
    f.count = 2;
    f.status = TSTATUS_GENERAL_ERROR;
    ASSERT_EQ(0, UACSIM_AddFault(&f));
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 4, 0, {1}));       // another selector
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 5, 0, {1}));       // skipped
    EXPECT_EQ(TSTATUS_GENERAL_ERROR, curSet(h, 54, 5, 0, {0})); // refused twice
    EXPECT_EQ(TSTATUS_GENERAL_ERROR, curSet(h, 54, 5, 0, {0}));
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 5, 0, {0}));
    // Starts at 9 so that the 0 checked below must have come from the device.
    uint8_t dim = 9;
    ASSERT_EQ(TSTATUS_SUCCESS, curGet(h, 54, 5, 0, &dim, 1));
    EXPECT_EQ(0, dim);
    // The refused SETs are in the log with the status they got.
    const auto log = setLog();
    ASSERT_EQ(5u, log.size());
    EXPECT_EQ(TSTATUS_GENERAL_ERROR, log[2].status);
    EXPECT_EQ(TSTATUS_SUCCESS, log[4].status);
}

TEST_F(FaultsTest, AnyOperationCanBeRefused)
{
    const int32_t id = UACSIM_PlugDefault();
    UacSimFault f = fault("OpenDeviceByIndex", UACSIM_FAULT_REFUSE);
    f.deviceId = id;
    f.count = 1;
    ASSERT_EQ(0, UACSIM_AddFault(&f));
    TUSBAUDIO_EnumerateDevices();
    TUsbAudioHandle h = nullptr;
    // The record names no status, and the refusal then answers as a stalled request. Its count of
    // 1 lets the same call succeed next.
    EXPECT_EQ(TSTATUS_REQUEST_STALLED, TUSBAUDIO_OpenDeviceByIndex(0, &h));
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));

    UacSimFault all = fault("EnumerateDevices", UACSIM_FAULT_REFUSE);
    ASSERT_EQ(0, UACSIM_AddFault(&all));
    EXPECT_NE(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    UACSIM_ClearFaults();
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    // Refused calls are counted too: two opens, and three enumerations, one before the fault, one
    // refused and one after clearing.
    EXPECT_EQ(2u, UACSIM_GetCallCount("OpenDeviceByIndex"));
    EXPECT_EQ(3u, UACSIM_GetCallCount("EnumerateDevices"));
}

TEST_F(FaultsTest, TimeOutsAnswerTimeoutAndDelaysStillAnswer)
{
    TUsbAudioHandle h = plugAndOpen();
    UacSimFault timeout = fault("AudioControlRequestGet", UACSIM_FAULT_TIMEOUT);
    timeout.delayMs = 5;
    timeout.count = 1;
    ASSERT_EQ(0, UACSIM_AddFault(&timeout));
    uint8_t value = 0;
    EXPECT_EQ(TSTATUS_TIMEOUT, curGet(h, 54, 5, 0, &value, 1));

    UacSimFault delay = fault("AudioControlRequestGet", UACSIM_FAULT_DELAY);
    delay.delayMs = 5;
    delay.count = 1;
    ASSERT_EQ(0, UACSIM_AddFault(&delay));
    EXPECT_EQ(TSTATUS_SUCCESS, curGet(h, 54, 5, 0, &value, 1));
    // Answer times below a millisecond.
    delay.delayMs = 0;
    delay.delayUs = 200;
    // The first delay had a count of 1 and is spent, so this call meets only the 200 microseconds.
    ASSERT_EQ(0, UACSIM_AddFault(&delay));
    EXPECT_EQ(TSTATUS_SUCCESS, curGet(h, 54, 5, 0, &value, 1));
    // This is the time-out that curGet passes, not the injected delay.
    EXPECT_EQ(1000u, UACSIM_GetLastRequestTimeout());
}

TEST_F(FaultsTest, MalformedFaultsAreRefused)
{
    // Each record is wrong in one respect: no operation, an unknown kind, a count of zero. The
    // last call passes no record at all.
    UacSimFault f = fault(nullptr, UACSIM_FAULT_REFUSE);
    EXPECT_EQ(-2, UACSIM_AddFault(&f));
    f = fault("*", 7);
    EXPECT_EQ(-2, UACSIM_AddFault(&f));
    f = fault("*", UACSIM_FAULT_REFUSE);
    f.count = 0;
    EXPECT_EQ(-2, UACSIM_AddFault(&f));
    EXPECT_EQ(-2, UACSIM_AddFault(nullptr));
}

} // namespace
