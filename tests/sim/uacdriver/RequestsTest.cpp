/*
 * Sends control and memory requests through the driver to the simulated device and checks the
 * bytes read back, the status of what is refused and the log of SETs. The tests open a device and
 * talk to it with curSet, curGet and memGet, while UACSIM calls change or read the same device by
 * its id, outside the request path. db() turns decibels into the bytes of a request and level()
 * turns meter bytes into a number, both low byte first. The last two tests plug devices with other
 * descriptor variants and check the limits that move with them.
 */
#include "DriverTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace uacsimtest;

namespace
{

using Bytes = std::vector<uint8_t>;
using RequestsTest = DriverTest;

// Encodes decibels as a signed 16-bit number in steps of 1/256 dB, low byte first. For -6.0 that
// is -1536, or 0xFA00, sent as 00 FA. The value has to lie from -128 to just below 128, because
// converting a larger double to int16_t is undefined. The lowest code, 0x8000, is what the tests
// write as {0x00, 0x80} for "off".
Bytes db(double value)
{
    const auto raw = static_cast<int16_t>(value * 256);
    return {static_cast<uint8_t>(raw & 0xFF), static_cast<uint8_t>((raw >> 8) & 0xFF)};
}

TEST_F(RequestsTest, WhatIsSetIsReadBack)
{
    TUsbAudioHandle h = plugAndOpen();
    struct Case
    {
        uint8_t entity, selector, channel;
        Bytes value;
    };
    // For the mixer, entity 20, the channel is a control number, input * 4 + output: 59 is 14 * 4
    // + 3, the last of 15 inputs into the last of 4 outputs.
    const Case cases[] = {
        {20, 1, 59, db(-6.0)},     // mixer control: last input to last output
        {20, 1, 0, {0x00, 0x80}},  // -128 dB: off
        {22, 2, 4, db(-12.5)},     // mix output volume
        {21, 1, 3, {1}},           // headphone mute
        {10, 13, 2, {1}},          // phase inverter of Mic 2
        {10, 11, 1, db(10.0)},     // input gain boost
        {51, 6, 3, {17}},          // routing: cue mix to output 3
        {51, 6, 0, {0xFF}},        // routing: none
        {54, 1, 0, {2}},           // mono mode
        {54, 6, 0, db(-20.0)},     // dim attenuation
        {54, 8, 0, {14}},          // talkback source
        {54, 16, 3, {0xFF, 0xFF}}, // function key unassigned
        {54, 23, 1, db(12.0)},     // ALT trim
        {54, 25, 0, {1}},          // monitor mix mode
        {3, 0, 0, {0, 0, 0, 0}},   // optical input port 1: ADAT
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "entity " << int(c.entity) << " selector " << int(c.selector));
        ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, c.entity, c.selector, c.channel, c.value));
        // The buffer has the size of the value that was set, since a GET of another length is
        // refused.
        Bytes back(c.value.size());
        ASSERT_EQ(TSTATUS_SUCCESS,
                  curGet(h, c.entity, c.selector, c.channel, back.data(), static_cast<uint32_t>(back.size())));
        EXPECT_EQ(c.value, back);
    }
    // One entry for each SET and none for the GETs in between.
    EXPECT_EQ(std::size(cases), setLog().size());
}

TEST_F(RequestsTest, TheDeviceRefusesWhatARealOneWould)
{
    TUsbAudioHandle h = plugAndOpen();
    struct Case
    {
        const char* what;
        uint8_t entity, request, selector;
        uint16_t wValue;
        Bytes value;
        bool set;
        TUsbAudioStatus status;
    };
    // Request, selector and wValue are separate columns so that they can disagree, which curSet
    // and curGet do not allow. wValue is selector * 256 + channel: 0x013C is selector 1 and
    // control 60, one past the last. The row where the two selectors differ is the one answered as
    // an invalid parameter instead of a stalled request.
    const Case cases[] = {
        {"unknown entity", 77, 1, 1, 0x0100, {1}, true, TSTATUS_REQUEST_STALLED},
        {"unknown selector", 54, 1, 2, 0x0200, {1}, true, TSTATUS_REQUEST_STALLED},
        {"channel beyond the unit", 22, 1, 2, 0x0205, db(0), true, TSTATUS_REQUEST_STALLED},
        {"mixer control beyond 15 x 4", 20, 1, 1, 0x013C, db(0), true, TSTATUS_REQUEST_STALLED},
        {"wrong length", 54, 1, 4, 0x0400, {1, 0}, true, TSTATUS_REQUEST_STALLED},
        {"wrong length on GET", 41, 1, 1, 0x0100, {0, 0}, false, TSTATUS_REQUEST_STALLED},
        {"mixer above +6 dB", 20, 1, 1, 0x0100, db(6.5), true, TSTATUS_REQUEST_STALLED},
        {"volume above 0 dB", 22, 1, 2, 0x0201, db(1), true, TSTATUS_REQUEST_STALLED},
        {"mono mode 3", 54, 1, 1, 0x0100, {3}, true, TSTATUS_REQUEST_STALLED},
        {"routing code 30", 51, 1, 6, 0x0600, {30}, true, TSTATUS_REQUEST_STALLED},
        {"talkback source 15", 54, 1, 8, 0x0800, {15}, true, TSTATUS_REQUEST_STALLED},
        {"ALT trim on channel 0", 54, 1, 23, 0x1700, db(0), true, TSTATUS_REQUEST_STALLED},
        {"headphone volume is a knob", 21, 1, 2, 0x0203, db(-10), true, TSTATUS_REQUEST_STALLED},
        {"clock validity is read-only", 41, 1, 2, 0x0200, {1}, true, TSTATUS_REQUEST_STALLED},
        {"selector by class request", 40, 1, 1, 0x0100, {2}, true, TSTATUS_REQUEST_STALLED},
        {"standalone store is write-only", 54, 1, 24, 0x1800, {0, 0, 0, 0}, false, TSTATUS_REQUEST_STALLED},
        {"standalone store takes 0 only", 54, 1, 24, 0x1800, {1, 0, 0, 0}, true, TSTATUS_REQUEST_STALLED},
        {"no phase inverter on No Vantor", 10, 1, 13, 0x0D03, {1}, true, TSTATUS_REQUEST_STALLED},
        {"selector differs from wValue", 54, 1, 4, 0x0500, {1}, true, TSTATUS_INVALID_PARAMETER},
        {"RANGE request", 22, 2, 2, 0x0201, Bytes(8), false, TSTATUS_REQUEST_STALLED},
        {"MEM write", 20, 3, 0, 0x0000, Bytes(30), true, TSTATUS_REQUEST_STALLED},
        {"MEM of another unit", 54, 3, 0, 0x0000, Bytes(30), false, TSTATUS_REQUEST_STALLED},
        {"MEM area 4", 20, 3, 0, 0x0004, Bytes(4), false, TSTATUS_REQUEST_STALLED},
        {"MEM short read", 20, 3, 0, 0x0000, Bytes(20), false, TSTATUS_REQUEST_STALLED},
    };
    size_t refused = 0;
    uacsim::ExpectedRefusals expected;
    // Takes a copy of each row, because a GET needs a writable buffer and the table is const.
    for (auto c : cases)
    {
        // Starts at 99, so the zero checked below must have been written by the failing call.
        uint32_t transferred = 99;
        const TUsbAudioStatus status =
            c.set ? TUSBAUDIO_AudioControlRequestSet(h, c.entity, c.request, c.selector, c.wValue, c.value.data(),
                                                     static_cast<uint32_t>(c.value.size()), &transferred, 1000)
                  : TUSBAUDIO_AudioControlRequestGet(h, c.entity, c.request, c.selector, c.wValue, c.value.data(),
                                                     static_cast<uint32_t>(c.value.size()), &transferred, 1000);
        EXPECT_EQ(c.status, status) << c.what;
        EXPECT_EQ(0u, transferred) << c.what;
        // Compares the running total after each row, so a row that adds no refusal, or two, is
        // named by its own message.
        EXPECT_EQ(++refused, expected.refusals().size()) << c.what;
    }
    // Every SET reached the log, refused or not.
    size_t sets = 0;
    for (const auto& c : cases)
        sets += c.set;
    const auto log = setLog();
    // The total includes the SET with the mismatched selector, so a request refused for its
    // parameters is logged like one the device stalled.
    ASSERT_EQ(sets, log.size());
    EXPECT_EQ(TSTATUS_REQUEST_STALLED, log[0].status);
    EXPECT_EQ(77, log[0].entity);
}

TEST_F(RequestsTest, TheLogHoldsEverySetWithItsBytes)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 5, 0, {1}));
    // 200 % 60 is control 20, so wValue is 256 + 20 = 0x0114. -3 dB is -768, or 0xFD00, which the
    // log holds as 00 then FD.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 20, 1, 200 % 60, db(-3)));
    const auto log = setLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(id, log[0].deviceId);
    EXPECT_STREQ("AudioControlRequestSet", log[0].operation);
    EXPECT_EQ(54, log[0].entity);
    EXPECT_EQ(1, log[0].request);
    EXPECT_EQ(5, log[0].selector);
    EXPECT_EQ(0x0500, log[0].wValue);
    EXPECT_EQ(1u, log[0].length);
    EXPECT_EQ(1, log[0].data[0]);
    EXPECT_EQ(0x0114, log[1].wValue);
    EXPECT_EQ(0x00, log[1].data[0]);
    EXPECT_EQ(0xFD, log[1].data[1]);
    UACSIM_ClearSetLog();
    EXPECT_EQ(0u, UACSIM_GetSetLogCount());
}

TEST_F(RequestsTest, FrontPanelChangesAreReadButNotLogged)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    const uint8_t dimOn = 1;
    // Changes the control by device id, without a handle or a request, which is why the log stays
    // empty below.
    ASSERT_EQ(0, UACSIM_SetControl(id, 54, 5, 0, &dimOn, 1));
    const Bytes knob = db(-33);
    // A SET request for this same control is refused as a stalled request in the refusal table;
    // here the change goes through and the host can read it.
    ASSERT_EQ(0, UACSIM_SetControl(id, 21, 2, 3, knob.data(), 2));
    uint8_t dim = 0;
    ASSERT_EQ(TSTATUS_SUCCESS, curGet(h, 54, 5, 0, &dim, 1));
    EXPECT_EQ(1, dim);
    Bytes level(2);
    ASSERT_EQ(TSTATUS_SUCCESS, curGet(h, 21, 2, 3, level.data(), 2));
    EXPECT_EQ(knob, level);
    EXPECT_EQ(0u, UACSIM_GetSetLogCount());
    EXPECT_EQ(-2, UACSIM_SetControl(id, 54, 5, 0, &dimOn, 2)); // wrong width
    // An unknown device answers -1, while a wrong width or a control that cannot be set this way
    // answers -2.
    EXPECT_EQ(-1, UACSIM_SetControl(id + 1, 54, 5, 0, &dimOn, 1));
    // 48000 as four bytes, low byte first: 0xBB80. The width is right for a rate, so the refusal
    // concerns the control itself.
    const uint8_t rate[4] = {0x80, 0xBB, 0, 0};
    EXPECT_EQ(-2, UACSIM_SetControl(id, 44, 1, 0, rate, 4)) << "clock rates are set with UACSIM_SetClock";
}

TEST_F(RequestsTest, DefaultsAreThoseOfAFreshDevice)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    struct Case
    {
        uint8_t entity, selector, channel;
        Bytes value;
    };
    const Case cases[] = {
        {20, 1, 7, {0x00, 0x80}}, {54, 6, 0, db(-15)},     {54, 8, 0, {255}},   {51, 6, 0, {21}},
        {51, 6, 3, {26}},         {3, 0, 0, {1, 0, 0, 0}}, {21, 2, 3, db(-20)}, {54, 25, 0, {0}},
    };
    for (const auto& c : cases)
    {
        Bytes back(c.value.size());
        ASSERT_EQ(TSTATUS_SUCCESS,
                  curGet(h, c.entity, c.selector, c.channel, back.data(), static_cast<uint32_t>(back.size())));
        EXPECT_EQ(c.value, back) << "entity " << int(c.entity) << " selector " << int(c.selector);
    }
    // A reboot forgets what the host set.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 6, 0, db(-40)));
    UACSIM_Reboot(id, -1);
    Bytes back(2);
    // Reads by device id, because the reboot ended the connection that h belongs to. The return
    // value is the number of bytes.
    ASSERT_EQ(2, UACSIM_GetControl(id, 54, 6, 0, back.data(), 2));
    EXPECT_EQ(db(-15), back);
}

TEST_F(RequestsTest, StoringTheStandaloneStateIsCounted)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    // Four zero bytes are what this control accepts, and it cannot be read back, so the counter
    // below is the way to see that the store happened.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 24, 0, {0, 0, 0, 0}));
    EXPECT_EQ(1, UACSIM_GetStandaloneStoreCount(id));
}

TEST_F(RequestsTest, ClockCorrectionTakesAFiniteFloat)
{
    TUsbAudioHandle h = plugAndOpen();
    // Copies the float's own bytes, so their order is that of the host.
    const auto asBytes = [](float f)
    {
        Bytes b(4);
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 41, 255, 0, asBytes(12.5f)));
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_REQUEST_STALLED, curSet(h, 41, 255, 0, asBytes(std::nanf(""))));
    // The value is a good one and only the entity differs, so this refusal is about a missing
    // control and the one before about the value. The two messages below tell them apart.
    EXPECT_EQ(TSTATUS_REQUEST_STALLED, curSet(h, 42, 255, 0, asBytes(1.0f)));
    EXPECT_EQ(expected.count("clock correction does not take"), 1);
    EXPECT_EQ(expected.count("no such control on that channel"), 1);
}

TEST_F(RequestsTest, RequestsNeedAnOpenHandleAndAData)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    uint32_t transferred = 0;
    uacsim::ExpectedRefusals expected;
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER,
              TUSBAUDIO_AudioControlRequestSet(h, 54, 1, 5, 0x0500, nullptr, 1, &transferred, 1000));
    uint8_t one = 1;
    // The buffer is valid this time, which leaves the time-out of 0 as the reason for the refusal.
    EXPECT_EQ(TSTATUS_INVALID_PARAMETER,
              TUSBAUDIO_AudioControlRequestSet(h, 54, 1, 5, 0x0500, &one, 1, &transferred, 0));
    TUSBAUDIO_CloseDevice(h);
    EXPECT_EQ(TSTATUS_INVALID_HANDLE, curSet(h, 54, 5, 0, {1}));
    UACSIM_Unplug(id);
    // The same closed handle now gets another answer: once the device is gone, that is reported
    // ahead of the handle not being open.
    EXPECT_EQ(TSTATUS_DEVICE_NOT_CONNECTED, curSet(h, 54, 5, 0, {1}));
    EXPECT_EQ(
        expected.refusals(),
        (std::vector<std::string>{"AudioControlRequestSet: no data buffer", "AudioControlRequestSet: time-out of 0 ms",
                                  "AudioControlRequestSet: handle used while it is not open"}))
        << "a handle whose device left answers \"not connected\" without a refusal";
}

// --- Meters --------------------------------------------------------------------------------

TEST_F(RequestsTest, StaticMetersAnswerWhatWasSetLowByteFirst)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    UACSIM_SetMeterLevel(id, 0, 0, 0x0100);
    UACSIM_SetMeterLevel(id, 0, 14, 65535);
    UACSIM_SetMeterLevel(id, 1, 3, 0x1234);
    UACSIM_SetIndicator(id, 0, 2, 1);
    UACSIM_SetIndicator(id, 1, 1, 1);
    // Areas 0 and 1 hold two bytes for each input and output, 15 * 2 = 30 and 4 * 2 = 8. Areas 2
    // and 3 hold one byte for each, 15 and 4.
    Bytes inputs(30), outputs(8), inLamps(15), outLamps(4);
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 0, inputs.data(), 30));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 1, outputs.data(), 8));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 2, inLamps.data(), 15));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 3, outLamps.data(), 4));
    EXPECT_EQ(0x00, inputs[0]);
    EXPECT_EQ(0x01, inputs[1]);
    // Input 14, the last, starts at byte 14 * 2 = 28.
    EXPECT_EQ(0xFF, inputs[28]);
    EXPECT_EQ(0xFF, inputs[29]);
    // Output 3 starts at byte 6, and 0x1234 puts its low byte 0x34 first.
    EXPECT_EQ(0x34, outputs[6]);
    EXPECT_EQ(0x12, outputs[7]);
    EXPECT_EQ(Bytes({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), inLamps);
    EXPECT_EQ(Bytes({0, 1, 0, 0}), outLamps);
    // Inputs run from 0 to 14 and outputs from 0 to 3, so these two calls are one past each end.
    EXPECT_EQ(-2, UACSIM_SetMeterLevel(id, 0, 15, 1));
    EXPECT_EQ(-2, UACSIM_SetMeterLevel(id, 1, 4, 1));
}

// Joins bytes 2i and 2i + 1, low byte first, into a value from 0 to 65535: with i = 3 and bytes 34
// 12 at positions 6 and 7 it gives 0x1234. The index is not checked, so the buffer must hold at
// least 2i + 2 bytes.
uint16_t level(const Bytes& meters, int i)
{
    return static_cast<uint16_t>(meters[2 * static_cast<size_t>(i)] | (meters[2 * static_cast<size_t>(i) + 1] << 8));
}

TEST_F(RequestsTest, SignalMetersMoveAndTheOutputsFollowTheMixersGains)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    ASSERT_EQ(0, UACSIM_SetMeterMode(id, UACSIM_METERS_SIGNAL));
    Bytes outputs(8);
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 1, outputs.data(), 8));
    // The gains of a fresh device are at the "off" code, so moving inputs still give silent
    // outputs.
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(0, level(outputs, o)) << "every mixer gain starts off";

    // DAW 1 (input 11) at 0 dB into output 0 only.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 20, 1, 11 * 4 + 0, db(0)));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 1, outputs.data(), 8));
    EXPECT_GT(level(outputs, 0), 0);
    EXPECT_EQ(0, level(outputs, 1));
    // The mix output's mute silences it again.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 22, 1, 1, {1}));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 1, outputs.data(), 8));
    EXPECT_EQ(0, level(outputs, 0));

    // Inputs move: wait (bounded) until a read differs from the first.
    Bytes first(30), next(30);
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 0, first.data(), 30));
    EXPECT_GT(level(first, 0), 0);
    EXPECT_EQ(0, level(first, 10)) << "an unused optical channel stays silent";
    bool moved = false;
    // Up to 500 waits of 10 ms, so levels that never move fail after about five seconds instead of
    // hanging the test.
    for (int i = 0; i < 500 && !moved; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 0, next.data(), 30));
        moved = next != first;
    }
    EXPECT_TRUE(moved);
}

} // namespace

namespace
{
// The extended interface: a second mixer unit (23, its outputs' feature unit 24) with the third
// output pair, a second optical port on the optical terminals (input 3, output 32), 23 mixer inputs.
TEST_F(RequestsTest, TheExtendedInterfaceAnswersItsSecondMixerAndOpticalPort)
{
    UacSimDeviceSpec spec{};
    spec.descriptorVariant = "extended";
    const int32_t id = UACSIM_Plug(&spec);
    ASSERT_GT(id, 0);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    TUsbAudioHandle h = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));

    // What the default interface lacks is answered.
    const struct
    {
        const char* what;
        uint8_t entity, selector, channel;
        Bytes value;
    } accepted[] = {
        {"last control of the first mixer (23 x 4)", 20, 1, 23 * 4 - 1, db(0)},
        {"last control of the second mixer (23 x 2)", 23, 1, 23 * 2 - 1, db(-6)},
        {"third pair's volume", 24, 2, 2, db(-10)},
        {"third pair's mute", 24, 1, 1, {1}},
        {"second optical input port", 3, 0, 1, {0, 0, 0, 0}},
        {"second optical output port", 32, 1, 1, {0, 0, 0, 0}},
        {"routing of the third pair", 51, 6, 5, {19}},
        {"direct routing of output 5", 51, 6, 4, {5}},
        {"solo of the second aux mix", 54, 21, 0, {2}},
        {"talkback from input 22", 54, 8, 0, {22}},
    };
    // Mixer controls count as input * outputs + output, so with 23 inputs the last ones are 91 in
    // the mixer with four outputs and 45 in the one with two.
    for (const auto& c : accepted)
    {
        EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, c.entity, c.selector, c.channel, c.value)) << c.what;
        Bytes back(c.value.size());
        EXPECT_EQ(TSTATUS_SUCCESS,
                  curGet(h, c.entity, c.selector, c.channel, back.data(), static_cast<uint32_t>(back.size())))
            << c.what;
        EXPECT_EQ(c.value, back) << c.what;
    }

    // Its own limits are kept as strictly as the default's.
    const struct
    {
        const char* what;
        uint8_t entity, selector, channel;
        Bytes value;
    } refused[] = {
        {"second mixer beyond 23 x 2", 23, 1, 23 * 2, db(0)}, {"third pair has two channels", 24, 2, 3, db(0)},
        {"no third optical port", 3, 0, 2, {0, 0, 0, 0}},     {"no third aux mix", 54, 21, 0, {3}},
        {"routing beyond six outputs", 51, 6, 6, {21}},
    };
    // Each refused row goes just one past a limit: control 46 after 45, channel 3 of two, port
    // index 2 of two, aux mix 3 of two, output index 6 of six.
    uacsim::ExpectedRefusals expected;
    for (const auto& c : refused)
        EXPECT_EQ(TSTATUS_REQUEST_STALLED, curSet(h, c.entity, c.selector, c.channel, c.value)) << c.what;
    // 12 bytes is the right length for the six output meters, so the refusal is about the unit
    // asked. It is the sixth, after the five rows above.
    Bytes area(12);
    EXPECT_EQ(TSTATUS_REQUEST_STALLED, memGet(h, 23, 1, area.data(), 12)) << "meters live in the first mixer";
    EXPECT_EQ(6u, expected.refusals().size());
    EXPECT_EQ(1, expected.count("only the first mixer unit has memory"));

    // The first mixer's memory holds the meters of all 23 inputs and of all six outputs.
    UACSIM_SetMeterLevel(id, 0, 22, 0x1234);
    UACSIM_SetMeterLevel(id, 1, 5, 0xBEEF);
    UACSIM_SetIndicator(id, 1, 5, 1);
    // 23 inputs and six outputs at two bytes each give 46 and 12; the lamps take one byte for each
    // output.
    Bytes inputs(46), outputs(12), outLamps(6);
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 0, inputs.data(), 46));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 1, outputs.data(), 12));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 3, outLamps.data(), 6));
    EXPECT_EQ(0x1234, level(inputs, 22));
    EXPECT_EQ(0xBEEF, level(outputs, 5));
    EXPECT_EQ(Bytes({0, 0, 0, 0, 0, 1}), outLamps);
    EXPECT_EQ(-2, UACSIM_SetMeterLevel(id, 1, 6, 1));

    // With moving meters the third pair follows the second mixer's gains: DAW 1 (input 19) into
    // output 0 of mixer 23 (global output 4) and nothing else.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 24, 1, 1, {0}));
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 24, 2, 1, db(0)));
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 23, 1, 23 * 2 - 1, Bytes({0x00, 0x80})));
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 20, 1, 23 * 4 - 1, Bytes({0x00, 0x80})));
    // Control 19 * 2 + 0 = 38. The first mixer supplies outputs 0 to 3, so the second mixer's
    // output 0 is number 4 in the meters.
    ASSERT_EQ(TSTATUS_SUCCESS, curSet(h, 23, 1, 19 * 2 + 0, db(0)));
    // From here the levels are computed and the fixed ones no longer show: output 5, set to 0xBEEF
    // above, has to read 0.
    ASSERT_EQ(0, UACSIM_SetMeterMode(id, UACSIM_METERS_SIGNAL));
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 1, outputs.data(), 12));
    // Compares two truth values, so it checks both that output 4 has a level and that the other
    // five have none.
    for (int o = 0; o < 6; ++o)
        EXPECT_EQ(o == 4, level(outputs, o) > 0) << o;
    ASSERT_EQ(TSTATUS_SUCCESS, memGet(h, 20, 0, inputs.data(), 46));
    EXPECT_EQ(0, level(inputs, 15)) << "the second optical port carries nothing";
    EXPECT_GT(level(inputs, 19), 0);
    TUSBAUDIO_CloseDevice(h);
}

// The same interface with a single optical output port: two optical inputs, the output port's
// mode on channel 0 only, and the recording interface carrying both input ports.
TEST_F(RequestsTest, TheOneOpticalOutputInterfaceHasTwoInputPortsAndOneOutputPort)
{
    UacSimDeviceSpec spec{};
    spec.descriptorVariant = "one-optical-out";
    // Set in the spec so that the properties below can show it reaching the driver's caller.
    spec.productId = 5;
    const int32_t id = UACSIM_Plug(&spec);
    ASSERT_GT(id, 0);
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_EnumerateDevices());
    TUsbAudioHandle h = nullptr;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_OpenDeviceByIndex(0, &h));
    TUsbAudioDeviceProperties properties{};
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetDeviceProperties(h, &properties));
    EXPECT_EQ(5u, properties.usbProductId);

    const Bytes mode = {0, 0, 0, 0};
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 3, 0, 1, mode)) << "second optical input port";
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 32, 1, 0, mode)) << "the optical output port";
    EXPECT_EQ(TSTATUS_SUCCESS, curSet(h, 54, 23, 1, db(3))) << "ALT trim";
    uacsim::ExpectedRefusals expected;
    // Unit, selector and bytes are those accepted above on channel 0, so only the channel can be
    // the reason for the refusal.
    EXPECT_EQ(TSTATUS_REQUEST_STALLED, curSet(h, 32, 1, 1, mode)) << "no second optical output port";
    EXPECT_EQ(1u, expected.refusals().size());
    TUSBAUDIO_CloseDevice(h);
}
} // namespace
