/*
 * Exercises the clock, ASIO and streaming-mode calls of the simulated USB audio driver. The
 * TUSBAUDIO_ calls act as a program would, while the UACSIM_ calls play the device and its
 * surroundings, such as a signal arriving at an optical input. Small helpers read the clock
 * entities by raw control requests, so a change made through one path is confirmed through
 * another. Refused settings are checked by status, by the set log and by the collected refusal
 * texts. The last tests add a re-lock time, during which a clock reads invalid after a change.
 */
#include "DriverTestSupport.h"

using namespace uacsimtest;

namespace
{

using ClocksTest = DriverTest;

// The rate arrives as four bytes, lowest first: 48000 is 0xBB80 and comes as 80 BB 00 00. The
// casts come before the shifts so that the top byte is never shifted into the sign bit of an int.
uint32_t rateOf(TUsbAudioHandle h, uint8_t clock)
{
    uint8_t b[4] = {};
    EXPECT_EQ(TSTATUS_SUCCESS, curGet(h, clock, 1, 0, b, 4));
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint8_t validOf(TUsbAudioHandle h, uint8_t clock)
{
    // 0xAA is neither valid (1) nor invalid (0), so a request that succeeds without writing its
    // answer cannot pass for one.
    uint8_t v = 0xAA;
    EXPECT_EQ(TSTATUS_SUCCESS, curGet(h, clock, 2, 0, &v, 1));
    return v;
}

uint8_t selectedPin(TUsbAudioHandle h)
{
    // Entity 40 is the clock selector. Its pins count from 1, so the starting 0 cannot be mistaken
    // for a selected pin.
    uint8_t pin = 0;
    EXPECT_EQ(TSTATUS_SUCCESS, curGet(h, 40, 1, 0, &pin, 1));
    return pin;
}

TEST_F(ClocksTest, SampleRateChangesShowThroughTheInternalClockSource)
{
    TUsbAudioHandle h = plugAndOpen();
    uint32_t rate = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetCurrentSampleRate(h, &rate));
    EXPECT_EQ(48000u, rate);
    EXPECT_EQ(48000u, rateOf(h, 41));
    EXPECT_EQ(1, validOf(h, 41));
    // The round ends at 48000 again, which is the rate that must survive the refused 32000 below.
    for (uint32_t r : {44100u, 88200u, 96000u, 48000u})
    {
        ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetSampleRate(h, r));
        EXPECT_EQ(r, rateOf(h, 41));
    }
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_SetSampleRate(h, 32000));
    EXPECT_EQ(expected.count("32000 Hz is not supported"), 1);
    EXPECT_EQ(48000u, rateOf(h, 41));
    const auto log = setLog();
    // Four accepted rates and the refused one make 5 entries: refused settings are logged too,
    // with their status.
    ASSERT_EQ(5u, log.size());
    EXPECT_STREQ("SetSampleRate", log[0].operation);
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, log[4].status);
}

TEST_F(ClocksTest, ClockRecordsNameTheClockSourcesAndSelectThem)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    TUsbAudioClockSource records[10];
    uint32_t count = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetSupportedClockSources(h, 10, records, &count));
    ASSERT_EQ(5u, count);
    const char16_t* names[] = {u"Internal", u"Optical 1 S/PDIF", u"Optical 1 ADAT", u"Optical 1", u"Optical 2"};
    for (uint32_t i = 0; i < count; ++i)
    {
        // Records, unit ids and selector pins run in the same order: record 3 is Optical 1, unit
        // 44 on pin 4. The record's clockSourceId is a separate number, and it is the one used to
        // select a source.
        EXPECT_EQ(std::u16string(names[i]), text16(records[i].clockNameString, 160));
        EXPECT_EQ(41 + i, records[i].clockSourceUnitId);
        EXPECT_EQ(i + 1, records[i].clockSelectorPin);
    }
    EXPECT_EQ(1, selectedPin(h));

    // Optical 1 receives 44.1 kHz: selecting it makes the device follow that rate.
    ASSERT_EQ(0, UACSIM_SetClock(id, 44, 1, 44100));
    EXPECT_EQ(1, validOf(h, 44));
    EXPECT_EQ(44100u, rateOf(h, 44));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetCurrentClockSource(h, records[3].clockSourceId));
    EXPECT_EQ(4, selectedPin(h));
    uint32_t rate = 0;
    TUSBAUDIO_GetCurrentSampleRate(h, &rate);
    EXPECT_EQ(44100u, rate);
    // While following it, the driver cannot run at another rate.
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_SetSampleRate(h, 48000));
    // The signal goes: the clock is no longer valid and reads rate 0.
    ASSERT_EQ(0, UACSIM_SetClock(id, 44, 0, 0));
    EXPECT_EQ(0, validOf(h, 44));
    EXPECT_EQ(0u, rateOf(h, 44));
    // With the signal gone there is no external rate to follow, so the same call that was refused
    // above now succeeds.
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetSampleRate(h, 48000));

    // Ids are the driver's, not unit ids.
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_SetCurrentClockSource(h, 41));
    EXPECT_EQ(expected.count("follows an external clock"), 1);
    EXPECT_EQ(expected.count("no clock-source id this driver gave out"), 1);
    uint8_t clock = 0;
    UACSIM_GetSelectedClock(id, &clock);
    // Clock 44 is still selected: neither losing its signal, nor setting a rate, nor the refused
    // id moved the selector back to the internal clock.
    EXPECT_EQ(44, clock);
}

TEST_F(ClocksTest, FewerRecordsThanSourcesWhenAskedForFewerUnlessTheDriverMisbehaves)
{
    TUsbAudioHandle h = plugAndOpen();
    TUsbAudioClockSource records[10];
    uint32_t count = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetSupportedClockSources(h, 2, records, &count));
    // The count is what was written, not how many sources exist: room for 2 of the 5 gives 2.
    EXPECT_EQ(2u, count);
    UACSIM_SetQuirks(UACSIM_QUIRK_CLOCK_COUNT_OVERFLOW | UACSIM_QUIRK_UNTERMINATED_TEXTS);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetSupportedClockSources(h, 10, records, &count));
    // The reported count exceeds the 10 records handed in, so a caller has to bound its loop by
    // its own array and not by this number.
    EXPECT_EQ(12u, count);
    // The last of the 160 characters is not zero, so the name has no terminator and reading must
    // stop at the end of the array.
    EXPECT_NE(0, records[0].clockNameString[159]);
}

TEST_F(ClocksTest, ControlRefusesClocksAndRatesTheDeviceLacks)
{
    int32_t id = UACSIM_PlugDefault();
    // Three different refusals: clock 46 does not exist, 12345 is not a supported rate, and the
    // internal clock 41 cannot be made invalid.
    EXPECT_EQ(-2, UACSIM_SetClock(id, 46, 1, 48000));
    EXPECT_EQ(-2, UACSIM_SetClock(id, 44, 1, 12345));
    EXPECT_EQ(-2, UACSIM_SetClock(id, 41, 0, 0));
    ASSERT_EQ(0, UACSIM_SetClock(id, 41, 1, 96000)); // another program changed the rate
    uint32_t rate = 0;
    UACSIM_GetSampleRate(id, &rate);
    EXPECT_EQ(96000u, rate);
}

// --- ASIO and streaming mode ---------------------------------------------------------------

TEST_F(ClocksTest, AsioBufferSizeIsSetWithTheRecordsKey)
{
    // The ASIO calls take an instance number and no handle, but they still need a device to be
    // present.
    plugAndOpen();
    TUsbAudioAsioInstanceInfo info;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetASIOInstanceInfo(0, &info));
    EXPECT_EQ(256u, info.currentBufferSize);
    EXPECT_EQ(32u, info.bufferSizes[0]);
    EXPECT_EQ(2048u, info.bufferSizes[6]);
    // A 0 after the last size marks the end of the list.
    EXPECT_EQ(0u, info.bufferSizes[7]);
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_GetASIOInstanceInfo(1, &info));

    struct Case
    {
        uint32_t instance, key, size, flags;
        TUsbAudioStatus status;
    };
    // Only the first row is accepted. The others spoil the key, the flags, the size (4096 is above
    // the largest, 2048) or the instance. They ask for 64 or 4096, so finding 128 afterwards
    // proves that none of them took effect.
    const Case cases[] = {
        {0, info.instanceKey, 128, 0x10000, TSTATUS_SUCCESS},
        {0, info.instanceKey + 1, 64, 0x10000, TSTATUS_INVALID_PARAMETER},
        {0, info.instanceKey, 64, 0, TSTATUS_INVALID_PARAMETER},
        {0, info.instanceKey, 4096, 0x10000, TSTATUS_INVALID_PARAMETER},
        {1, info.instanceKey, 64, 0x10000, TSTATUS_INVALID_PARAMETER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status, TUSBAUDIO_SetASIOBufferPreferredSize(c.instance, c.key, c.size, c.flags)) << c.size;
    uint32_t size = 0;
    UACSIM_GetAsioBufferSize(&size);
    EXPECT_EQ(128u, size);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetASIOInstanceInfo(0, &info));
    EXPECT_EQ(128u, info.currentBufferSize);
    EXPECT_EQ(std::size(cases), setLog().size());
    // Five refusals, though only four rows are refused: the query for instance 1 above is the
    // fifth. It is a read, so it does not appear in the set log, which holds the five rows.
    EXPECT_EQ(expected.refusals().size(), std::size(cases));
}

TEST_F(ClocksTest, NoAsioInstanceWithoutAnInterface)
{
    TUsbAudioAsioInstanceInfo info;
    // With no device plugged in, even instance 0 gives this status, unlike the invalid parameter
    // for an unknown instance when a device is there.
    EXPECT_EQ(TSTATUS_NO_SUCH_DEVICE, TUSBAUDIO_GetASIOInstanceInfo(0, &info));
}

TEST_F(ClocksTest, StreamingModeIsKeptPerDevice)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetDeviceStreamingMode(h, 2, 1));
    uint32_t mode = 0, flags = 0;
    UACSIM_GetStreamingMode(id, &mode, &flags);
    EXPECT_EQ(2u, mode);
    EXPECT_EQ(1u, flags);
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER, TUSBAUDIO_SetDeviceStreamingMode(h, 3, 0));
    EXPECT_EQ(expected.count("SetDeviceStreamingMode: mode 0 to 2"), 1);
}

} // namespace

namespace
{
// --- Re-locking after a rate or source change ------------------------------------------------

TEST_F(ClocksTest, AfterARateChangeTheClocksReadInvalidAndOtherRequestsWaitForTheLock)
{
    TUsbAudioHandle h = plugAndOpen();
    // 400 lies between the two timeouts used below, 1 and 1000, so the first request must give up
    // and the second must outlast the lock.
    ASSERT_EQ(0, UACSIM_SetRelockTime(400));
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetSampleRate(h, 96000));
    EXPECT_EQ(0, validOf(h, 41)) << "the clock re-locks";
    // The new rate is readable at once and only the validity lags. Requests to the clock itself
    // are answered during the re-lock.
    EXPECT_EQ(96000u, rateOf(h, 41));

    // A request that may wait less than the lock takes times out; one that may wait longer is
    // answered once the clock has locked.
    uint8_t mute = 0xAA;
    uint32_t transferred = 0;
    EXPECT_EQ(TSTATUS_TIMEOUT,
              TUSBAUDIO_AudioControlRequestGet(h, 22, TUSBAUDIO_REQUEST_CUR, 1, 0x0101, &mute, 1, &transferred, 1));
    EXPECT_EQ(TSTATUS_SUCCESS,
              TUSBAUDIO_AudioControlRequestGet(h, 22, TUSBAUDIO_REQUEST_CUR, 1, 0x0101, &mute, 1, &transferred, 1000));
    // The 0xAA from the start has been replaced, so the answer really came from the device.
    EXPECT_EQ(0, mute);
    EXPECT_EQ(1, validOf(h, 41)) << "locked";

    // Setting the rate it already runs at changes nothing and needs no lock.
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetSampleRate(h, 96000));
    EXPECT_EQ(1, validOf(h, 41));
}

TEST_F(ClocksTest, WithoutARelockTimeTheClockStaysValid)
{
    TUsbAudioHandle h = plugAndOpen();
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetSampleRate(h, 44100));
    EXPECT_EQ(1, validOf(h, 41));
    // 20000 is outside the range that is accepted for the re-lock time.
    EXPECT_EQ(-2, UACSIM_SetRelockTime(20000));
}

TEST_F(ClocksTest, AnExternalSourceWithoutASignalIsNotSelected)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    TUsbAudioClockSource records[10];
    uint32_t count = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetSupportedClockSources(h, 10, records, &count));
    // Set before the refused switch, so that a switch made by mistake would show as an invalid
    // clock.
    ASSERT_EQ(0, UACSIM_SetRelockTime(400));
    EXPECT_EQ(TSTATUS_INVALID_STATE, TUSBAUDIO_SetCurrentClockSource(h, records[4].clockSourceId));
    EXPECT_EQ(1, selectedPin(h));
    EXPECT_EQ(1, validOf(h, 41)) << "no change, no re-lock";
    const auto log = setLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(TSTATUS_INVALID_STATE, log[0].status);

    // With a signal the switch takes place, and the device locks to it.
    ASSERT_EQ(0, UACSIM_SetClock(id, 45, 1, 88200));
    EXPECT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_SetCurrentClockSource(h, records[4].clockSourceId));
    EXPECT_EQ(5, selectedPin(h));
    // The source has its signal, yet it reads invalid while the device locks to it. The driver
    // already reports the new rate below.
    EXPECT_EQ(0, validOf(h, 45));
    uint32_t rate = 0;
    TUSBAUDIO_GetCurrentSampleRate(h, &rate);
    EXPECT_EQ(88200u, rate);
}
} // namespace
