/*
 * Reads the USB configuration descriptor of the simulated device and checks its bytes: the default
 * layout, the extended one and variants that are malformed on purpose. The fixture fetches the raw
 * bytes and walks them by the length that starts each descriptor, collecting the audio-control
 * entities by id so that tests can look at single fields. A variant is chosen on the plugged
 * device and shows in the next read through the same open handle. Unit names are followed too,
 * from the index in a unit's last byte to the string request.
 */
#include "DriverTestSupport.h"

#include <map>

using namespace uacsimtest;

namespace
{

using Bytes = std::vector<uint8_t>;

class DescriptorTest : public DriverTest
{
protected:
    // On success the buffer is cut to the length the driver reported. When a failure is expected
    // the result is empty, so unused buffer bytes are never taken for a descriptor.
    Bytes read(TUsbAudioHandle h, TUsbAudioStatus expected = TSTATUS_SUCCESS)
    {
        Bytes buffer(1024);
        uint32_t length = 0;
        EXPECT_EQ(expected, TUSBAUDIO_GetUsbConfigDescriptor(h, buffer.data(), 1024, &length));
        buffer.resize(expected == TSTATUS_SUCCESS ? length : 0);
        return buffer;
    }

    // Class-specific descriptors of the audio-control interface by entity id (walking by bLength
    // from the control interface to the next interface).
    static std::map<int, Bytes> units(const Bytes& config)
    {
        std::map<int, Bytes> found;
        bool inControl = false;
        // The walk starts behind the configuration descriptor. A length below 2 ends it, since a
        // zero length would otherwise keep it at the same place for ever.
        for (size_t at = config[0]; at + 4 <= config.size() && config[at] >= 2; at += config[at])
        {
            // Type 4 is an interface descriptor, and class 1 with subclass 1 is audio control. The
            // next interface of another kind switches collecting off again. Of the class-specific
            // descriptors (0x24), subtype 1 is the header, which carries no entity id and is left
            // out.
            if (config[at + 1] == 4)
                inControl = config[at + 5] == 1 && config[at + 6] == 1;
            else if (inControl && config[at + 1] == 0x24 && config[at + 2] != 1)
                found[config[at + 3]] = Bytes(config.begin() + at, config.begin() + at + config[at]);
        }
        return found;
    }

    // Counts only inside control interfaces, because streaming interfaces also have class-specific
    // descriptors of subtype 1.
    static int controlHeaders(const Bytes& config)
    {
        int headers = 0;
        bool inControl = false;
        for (size_t at = config[0]; at + 3 <= config.size() && config[at] >= 2; at += config[at])
        {
            if (config[at + 1] == 4)
                inControl = config[at + 5] == 1 && config[at + 6] == 1;
            else if (inControl)
                headers += config[at + 1] == 0x24 && config[at + 2] == 1;
        }
        return headers;
    }
};

TEST_F(DescriptorTest, DefaultDescriptorHoldsTheInterfacesUnits)
{
    const Bytes config = read(plugAndOpen());
    ASSERT_GT(config.size(), 100u);
    EXPECT_EQ(2, config[1]);
    // Bytes 2 and 3 hold the total length, low byte first, and must match what the driver
    // returned.
    EXPECT_EQ(config.size(), size_t(config[2] | (config[3] << 8)));

    // The first audio-control header: its total length covers exactly the class-specific units.
    size_t header = 0;
    for (size_t at = config[0]; at < config.size(); at += config[at])
        if (config[at + 1] == 0x24 && config[at + 2] == 1)
        {
            header = at;
            break;
        }
    ASSERT_NE(0u, header);
    const size_t total = config[header + 6] | (config[header + 7] << 8);
    size_t walked = 0;
    // The sum includes the header itself and ends at the first descriptor that is not
    // class-specific.
    for (size_t at = header; at < config.size() && config[at + 1] == 0x24; at += config[at])
        walked += config[at];
    EXPECT_EQ(total, walked);

    const auto u = units(config);
    struct Expected
    {
        int id;
        int subtype;
    };
    // Pairs of entity id and descriptor subtype: 10 is a clock source, 11 the clock selector, 2
    // and 3 input and output terminals, 4 a mixer, 6 a feature unit and 9 an extension unit.
    const Expected table[] = {{41, 10}, {42, 10}, {43, 10}, {44, 10}, {45, 10}, {40, 11}, {1, 2},  {2, 2}, {3, 2},
                              {10, 6},  {20, 4},  {22, 6},  {51, 9},  {54, 9},  {21, 6},  {30, 3}, {31, 3}};
    for (const auto& e : table)
    {
        ASSERT_TRUE(u.count(e.id)) << "unit " << e.id;
        EXPECT_EQ(e.subtype, u.at(e.id)[2]) << "unit " << e.id;
    }
    EXPECT_EQ(table[0].id, 41);
    // Mixer: three input pins, 4 channels at position bNrInPins + 5.
    const Bytes& mixer = u.at(20);
    EXPECT_EQ(3, mixer[4]);
    // The source ids lie between the pin count and the channel count, so the offset depends on the
    // pins: with 3 of them the channel count is at byte 8.
    EXPECT_EQ(4, mixer[5 + mixer[4]]);
    // Extension units: codes 0 (routing) and 1 (monitor controller), 4 channels each.
    EXPECT_EQ(0, u.at(51)[4] | (u.at(51)[5] << 8));
    EXPECT_EQ(1, u.at(54)[4] | (u.at(54)[5] << 8));
    EXPECT_EQ(4, u.at(51)[7 + u.at(51)[6]]);
    // Input terminals: USB streaming first, then analogue (3 channels), then optical (0x0201, 8).
    EXPECT_EQ(0x0101, u.at(1)[4] | (u.at(1)[5] << 8));
    EXPECT_EQ(3, u.at(2)[8]);
    EXPECT_EQ(0x0201, u.at(3)[4] | (u.at(3)[5] << 8));
    EXPECT_EQ(8, u.at(3)[8]);
    // The monitor controller's outputs reach the first output terminal through feature unit 21.
    EXPECT_EQ(21, u.at(30)[7]);
    // Mic 1/DI offers a programmable phase inverter and input gain; "No Vantor" does not.
    const Bytes& inputs = u.at(10);
    // Control bits of channel n as four bytes, lowest first, where 0 is the master channel. The
    // entries start at byte 5, so channel 1 is at byte 9.
    const auto controls = [&inputs](int n)
    {
        const size_t at = 5 + 4 * static_cast<size_t>(n);
        return uint32_t(inputs[at]) | uint32_t(inputs[at + 1]) << 8 | uint32_t(inputs[at + 2]) << 16 |
               uint32_t(inputs[at + 3]) << 24;
    };
    // Each control takes two bits, the low one for present and the high one for programmable. Bit
    // 25 is the high bit of the phase inverter, bit 20 the low bit of input gain.
    EXPECT_TRUE(controls(1) & (1u << 25));
    EXPECT_TRUE(controls(1) & (1u << 20));
    EXPECT_FALSE(controls(3) & (1u << 25));
    // Clock 41 is internal and programmable, the optical clocks external; the selector has 5 pins.
    EXPECT_EQ(3, u.at(41)[4] & 3);
    EXPECT_EQ(0, u.at(44)[4] & 3);
    EXPECT_EQ(5, u.at(40)[4]);
}

TEST_F(DescriptorTest, TheExtendedVariantHasTwoMixersThreePairsAndTwoOpticalPorts)
{
    int32_t id = 0;
    const TUsbAudioHandle h = plugAndOpen(&id);
    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "extended"));
    const Bytes config = read(h);
    const auto u = units(config);
    // Both mixers take the same three pins (23 channels); 4 and 2 outputs, each feeding a feature unit.
    ASSERT_TRUE(u.count(20) && u.count(23) && u.count(22) && u.count(24) && u.count(32));
    EXPECT_EQ(4, u.at(20)[5 + u.at(20)[4]]);
    EXPECT_EQ(2, u.at(23)[5 + u.at(23)[4]]);
    // Three pins put the source ids at bytes 5 to 7.
    EXPECT_EQ(Bytes({10, 3, 1}), Bytes(u.at(23).begin() + 5, u.at(23).begin() + 8));
    // Byte 4 of a feature unit names its source: 22 is fed by mixer 20, and 24 by mixer 23.
    EXPECT_EQ(20, u.at(22)[4]);
    EXPECT_EQ(23, u.at(24)[4]);
    // Five leading bytes, four bytes of controls each for the master and two channels, and the
    // name index make 18.
    EXPECT_EQ(size_t(5 + 4 * 3 + 1), u.at(24).size()) << "master and two channels";
    // Optical input terminal with two ports of 8 channels; the optical output terminal (0x0301).
    EXPECT_EQ(16, u.at(3)[8]);
    EXPECT_EQ(0x0301, u.at(32)[4] | (u.at(32)[5] << 8));
    // The routing matrix has six channels, fed by both mixers' outputs and the playback.
    const Bytes& routing = u.at(51);
    // From byte 6 on: the pin count 3, the sources 22, 24 and 1, then the channel count 6.
    EXPECT_EQ(Bytes({3, 22, 24, 1, 6}), Bytes(routing.begin() + 6, routing.begin() + 11));
    // Its names are strings of the device.
    char16_t name[64] = {};
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetUsbStringDescriptorString(h, u.at(23).back(), 0, name, sizeof name));
    EXPECT_EQ(u"Cue Mixer", text16(name, 64));
}

TEST_F(DescriptorTest, UnitNamesAreStringDescriptors)
{
    TUsbAudioHandle h = plugAndOpen();
    const auto u = units(read(h));
    const std::pair<int, const char16_t*> names[] = {
        {41, u"Internal"}, {42, u"Optical 1 S/PDIF"},  {43, u"Optical 1 ADAT"}, {44, u"Optical 1"}, {45, u"Optical 2"},
        {20, u"Mixer"},    {54, u"Monitor Controller"}};
    for (const auto& [id, name] : names)
    {
        char16_t buffer[512];
        // The request takes its room in bytes, whereas text16 is given the number of characters.
        ASSERT_EQ(TSTATUS_SUCCESS,
                  TUSBAUDIO_GetUsbStringDescriptorString(h, u.at(id).back(), 0, buffer, sizeof buffer));
        EXPECT_EQ(std::u16string(name), text16(buffer, 512)) << "unit " << id;
    }
}

TEST_F(DescriptorTest, StringRequestsAreCheckedLikeTheDevicesOwn)
{
    TUsbAudioHandle h = plugAndOpen();
    char16_t buffer[512];
    struct Case
    {
        uint8_t index;
        uint16_t language;
        uint32_t bytes;
        TUsbAudioStatus status;
    };
    // Language 0 works as well as 0x0409, while another language or an unknown index stalls. Index
    // 0 is refused as a parameter. Eight bytes hold 4 characters, too few for the 6 of "Dravik".
    const Case cases[] = {
        {2, 0, sizeof buffer, TSTATUS_SUCCESS},
        {2, 0x0409, sizeof buffer, TSTATUS_SUCCESS},
        {2, 0x0407, sizeof buffer, TSTATUS_REQUEST_STALLED},
        {0, 0, sizeof buffer, TSTATUS_INVALID_PARAMETER},
        {200, 0, sizeof buffer, TSTATUS_REQUEST_STALLED},
        {2, 0, 8, TSTATUS_BUFFER_TOO_SMALL},
    };
    uacsim::ExpectedRefusals expected;
    for (const auto& c : cases)
        EXPECT_EQ(c.status, TUSBAUDIO_GetUsbStringDescriptorString(h, c.index, c.language, buffer, c.bytes))
            << "index " << int(c.index) << " language " << c.language;
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetUsbStringDescriptorString(h, 2, 0, buffer, sizeof buffer));
    EXPECT_EQ(u"Dravik", text16(buffer, 512));

    UACSIM_SetQuirks(UACSIM_QUIRK_UNTERMINATED_TEXTS);
    // 16 bytes are 8 characters, more than the name has, and still none of them is zero.
    ASSERT_EQ(TSTATUS_SUCCESS, TUSBAUDIO_GetUsbStringDescriptorString(h, 2, 0, buffer, 16));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(0, buffer[i]);

    TUSBAUDIO_CloseDevice(h);
    EXPECT_EQ(TSTATUS_INVALID_HANDLE, TUSBAUDIO_GetUsbStringDescriptorString(h, 2, 0, buffer, sizeof buffer));
    // The buffer that was too small gives an error status but is not counted as a refusal.
    EXPECT_EQ(expected.refusals().size(), 4u) << "language, index 0, unknown index, handle not open";
}

TEST_F(DescriptorTest, VariantsAreMalformedTheWayTheyClaim)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    // Kept as the measure for the truncated variant, which must be shorter yet claim this same
    // length.
    const Bytes good = read(h);

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "no-audio"));
    Bytes v = read(h);
    for (size_t at = v[0]; at < v.size(); at += v[at])
        EXPECT_FALSE(v[at + 1] == 4 && v[at + 5] == 1) << "an audio interface at " << at;

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "truncated"));
    v = read(h);
    EXPECT_LT(v.size(), good.size());
    EXPECT_EQ(good.size(), size_t(v[2] | (v[3] << 8))); // still claims the whole length

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "zero-length"));
    v = read(h);
    size_t at = v[0];
    // Stops on the zero length itself. Reaching the end of the bytes instead would mean the
    // variant has none.
    while (at < v.size() && v[at] != 0)
        at += v[at];
    EXPECT_LT(at, v.size()) << "no zero-length descriptor";

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "overlong"));
    v = read(h);
    at = v[0];
    size_t last = at;
    // The last step jumps past the end, so the start of the final descriptor is remembered to show
    // that its length overruns the data.
    while (at < v.size())
    {
        last = at;
        at += v[at];
    }
    EXPECT_GT(last + v[last], v.size());

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "cyclic"));
    const auto u = units(read(h));
    ASSERT_TRUE(u.count(60) && u.count(61));
    // Units 60 and 61 name each other as source, so code that follows sources without remembering
    // where it has been would never finish.
    EXPECT_EQ(61, u.at(60)[4]);
    EXPECT_EQ(60, u.at(61)[4]);

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "second-header"));
    EXPECT_EQ(2, controlHeaders(read(h)));

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "oversized"));
    Bytes buffer(1024);
    uint32_t length = 0;
    EXPECT_EQ(TSTATUS_BUFFER_TOO_SMALL, TUSBAUDIO_GetUsbConfigDescriptor(h, buffer.data(), 1024, &length));
    // The length is reported even though the call fails, and it tells the caller that 1024 bytes
    // are not enough.
    EXPECT_GT(length, 1024u);

    ASSERT_EQ(0, UACSIM_SetDescriptorVariant(id, "unreadable"));
    read(h, TSTATUS_GENERAL_ERROR);

    EXPECT_EQ(-2, UACSIM_SetDescriptorVariant(id, "no-such-variant"));
    // A lone configuration descriptor: 9 bytes long, with a total length of 9 and no interfaces.
    // Custom bytes come back exactly as given.
    const uint8_t custom[] = {9, 2, 9, 0, 0, 1, 0, 0x80, 50};
    ASSERT_EQ(0, UACSIM_SetDescriptorBytes(id, custom, sizeof custom));
    EXPECT_EQ(Bytes(custom, custom + sizeof custom), read(h));
}

TEST_F(DescriptorTest, UnreadablePropertiesFail)
{
    int32_t id = 0;
    TUsbAudioHandle h = plugAndOpen(&id);
    // Switched off after opening, so the handle is still valid and the failure comes from reading
    // the properties.
    UACSIM_SetPropertiesReadable(id, 0);
    TUsbAudioDeviceProperties p;
    EXPECT_EQ(TSTATUS_GENERAL_ERROR, TUSBAUDIO_GetDeviceProperties(h, &p));
}

} // namespace
