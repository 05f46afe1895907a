/*
 * Checks the control requests that the units of a topology send, byte by byte, and what comes back
 * from them. A Fixture parses a small configuration held by a FakeDevice; each test then calls a
 * unit method and looks at the last recorded request, the returned status and the output value.
 * The fake's store lets a written value be read back, and its flags produce the closed, failing
 * and blocked cases. Status 5 means the device is not open and 2 covers the other failures.
 */
#include "DescriptorBuilder.h"
#include "DiagnosticLines.h"
#include "FakeDevice.h"

#include "UacLib/UacExtensionUnits.h"
#include "UacLib/UacTopology.h"

#include <gtest/gtest.h>

using namespace uaclibtest;
using namespace UacLib;

namespace
{
// A chain of four entities: input terminal 1 feeds feature unit 10, which feeds mixer 20, which
// feeds extension unit 51. The tests address the units by index and expect these identifiers in
// the high byte of wIndex.
struct Fixture
{
    Fixture()
    {
        // Listed separately to work out the header's total, which is its own 9 bytes plus all the
        // units. The list must stay the same as the units in the configuration below, or the
        // header would state a wrong length.
        const std::initializer_list<Bytes> units{
            inputTerminal(1, 0x0101, 0, 24),
            featureUnit(10, 1, {0, (1u << 20), (1u << 25)}),
            mixerUnit(20, {1}, 16),
            extensionUnit(51, 0, {20}, 16),
        };
        device.bytes = configuration({interfaceDescriptor(0, 1, 1), acHeader(9 + totalLength(units)),
                                      inputTerminal(1, 0x0101, 0, 24), featureUnit(10, 1, {0, (1u << 20), (1u << 25)}),
                                      mixerUnit(20, {1}, 16), extensionUnit(51, 0, {20}, 16)});
        // The topology was constructed while the device had no bytes yet, so parsing has to wait
        // until here. An ASSERT cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(topology.parse());
    }

    const ControlRequest& last() const { return device.requests.back(); }

    // Must stay above topology, which takes a pointer to it when initialised and is destroyed
    // before it.
    FakeDevice device;
    UacTopology topology{device.getDevice()};
};
} // namespace

TEST(DecibelsTest, EncodesAndDecodesInEighthsOfEightBits)
{
    struct Case
    {
        double decibels;
        std::uint16_t raw;
    };
    // The raw value is decibels times 256 as a signed 16-bit number, cut towards zero: -15.5 x 256
    // = -3968 = 0xF080, and 1.999 x 256 = 511.7 becomes 511 = 0x01FF. Rounding down instead would
    // turn -0.001 into 0xFFFF.
    for (const auto& c : {Case{-15.0, 0xF100}, Case{12.0, 0x0C00}, Case{-128.0, 0x8000}, Case{1.999, 0x01FF},
                          Case{0.0, 0x0000}, Case{-0.001, 0x0000}, Case{-15.5, 0xF080}, Case{6.0, 0x0600}})
        EXPECT_EQ(decibels::toRaw(c.decibels), c.raw) << c.decibels;

    struct Read
    {
        std::uint16_t raw;
        double decibels;
    };
    // Reading drops the fraction towards zero, so only whole decibels come back: 0xF080 is -15.5
    // and reads as -15, and 0xFFFF is -1/256 and reads as 0. A written half decibel therefore does
    // not survive a round trip.
    for (const auto& c : {Read{0x01FF, 1.0}, Read{0xF080, -15.0}, Read{0x8000, -128.0}, Read{0xF100, -15.0},
                          Read{0x0C00, 12.0}, Read{0xFF00, -1.0}, Read{0xFFFF, 0.0}})
        EXPECT_EQ(decibels::fromRaw(c.raw), c.decibels) << std::hex << c.raw;
}

TEST(UnitRequestsTest, RequestsCarryTheirEncoding)
{
    Fixture f;
    auto* feature = f.topology.getFeatureUnit(0);

    // Selector 2 and channel 3 form wValue 0x0203, and the level -15 dB = 0xF100 travels low byte
    // first.
    ASSERT_EQ(feature->setDecibels(2, 3, -15.0), 0);
    EXPECT_EQ(f.last().bmRequestType, 0x21);
    EXPECT_EQ(f.last().bRequest, 1);
    EXPECT_EQ(f.last().wValue, 0x0203);
    EXPECT_EQ(f.last().wIndex, 10 << 8);
    EXPECT_EQ(f.last().data, (std::vector<std::uint8_t>{0x00, 0xF1}));

    double level = 99.0;
    // Nothing was prepared for this read: the fake returns what the write above stored, since both
    // use request 1 with the same wValue. Only the direction bit of bmRequestType differs.
    ASSERT_EQ(feature->getDecibels(2, 3, level), 0);
    EXPECT_EQ(f.last().bmRequestType, 0xA1);
    EXPECT_EQ(f.last().data.size(), 2u);
    EXPECT_EQ(level, -15.0);

    // 200 is 0xC8. Taken as a signed byte it would extend to 0xFFC8 and overwrite the selector in
    // the high byte.
    ASSERT_EQ(feature->setControl(1, 200, "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(f.last().wValue, 0x01C8) << "a channel of 128 or more keeps the selector intact";

    // Filled with ones to show that the whole buffer is overwritten. The fake supplies three bytes
    // and leaves the others alone, so the three trailing zeros come from the request's own cleared
    // data.
    std::uint8_t memory[6] = {1, 1, 1, 1, 1, 1};
    f.device.answer(20, 3, 0x0120, {9, 8, 7});
    ASSERT_EQ(f.topology.getMixerUnit(0)->readMemory(0x0120, memory, 6), 0);
    EXPECT_EQ(f.last().bmRequestType, 0xA1);
    EXPECT_EQ(f.last().bRequest, 3);
    EXPECT_EQ(f.last().wValue, 0x0120);
    EXPECT_EQ(f.last().wIndex, 20 << 8);
    EXPECT_EQ(std::vector<std::uint8_t>(memory, memory + 6), (std::vector<std::uint8_t>{9, 8, 7, 0, 0, 0}));
}

TEST(UnitRequestsTest, BoolsAndBytes)
{
    Fixture f;
    auto* unit = f.topology.getExtensionUnit(0);
    ASSERT_EQ(unit->setBool(4, 1, true), 0);
    EXPECT_EQ(f.last().data, std::vector<std::uint8_t>{1});
    bool flag = false;
    ASSERT_EQ(unit->getBool(4, 1, flag), 0);
    EXPECT_TRUE(flag);

    f.device.answer(51, 1, 0x0700, {0x7f});
    std::uint8_t byte = 0;
    ASSERT_EQ(unit->getByte(7, byte), 0);
    EXPECT_EQ(byte, 0x7f);
    EXPECT_EQ(f.last().wValue, 0x0700) << "getByte asks channel 0";
}

TEST(UnitRequestsTest, ClosedDeviceReadsZerosWithStatusFive)
{
    Fixture f;
    auto* unit = f.topology.getExtensionUnit(0);
    // Non-zero answers are stored for the controls read below, so a zero result can only come from
    // the closed device and not from an empty store.
    f.device.answer(51, 1, 0x0401, {1});
    f.device.answer(51, 1, 0x0500, {0x33});
    f.device.answer(51, 1, 0x0301, {0x00, 0x0C});
    f.device.isOpen = false;

    bool flag = true;
    EXPECT_EQ(unit->getBool(4, 1, flag), 5);
    EXPECT_FALSE(flag);
    std::uint8_t byte = 1;
    EXPECT_EQ(unit->getByte(5, byte), 5);
    EXPECT_EQ(byte, 0);
    // Unlike the bool, byte and raw reads, which clear their output on failure, a decibel read
    // keeps the caller's value, so a caller has to check the status.
    double level = -7.0;
    EXPECT_EQ(unit->getDecibels(3, 1, level), 5);
    EXPECT_EQ(level, -7.0) << "a failed decibel read leaves the output";
    std::uint8_t bytes[2] = {5, 5};
    EXPECT_EQ(unit->getControl(3, 1, bytes, 2), 5);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
}

TEST(UnitRequestsTest, FailuresAndBlockedDevices)
{
    Fixture f;
    auto* unit = f.topology.getExtensionUnit(0);
    f.device.failing = true;
    EXPECT_EQ(unit->setBool(4, 1, true), 2);

    f.device.failing = false;
    f.device.blocked = true;
    // The fake records a request before it decides on it, so an unchanged count proves that the
    // block is applied before the device is called.
    const auto sent = f.device.requests.size();
    EXPECT_EQ(unit->setBool(4, 1, true), 2);
    EXPECT_EQ(f.device.requests.size(), sent) << "a blocked device never sees the request";
    EXPECT_EQ(unit->sendRequest(nullptr), 2);
}

TEST(UnitRequestsTest, AFailedWriteIsLoggedOncePerControlAndKindUntilAWriteOfItSucceeds)
{
    Fixture f;
    auto* unit = f.topology.getExtensionUnit(0);
    DiagnosticLines diagnostics;
    // Counts lines that contain a text, because DiagnosticLines::count compares whole lines and
    // the messages looked for here carry on after the part given.
    struct
    {
        DiagnosticLines& all;
        int count(const juce::String& text) const
        {
            int n = 0;
            for (const auto& line : all.get())
                n += line.contains(text) ? 1 : 0;
            return n;
        }
        juce::StringArray get() const { return all.get(); }
    } lines{diagnostics};
    const juce::String refused = "Write of unit 51 control 4 channel 1 refused by the device (status 2);";
    const juce::String notOpen = "Write of unit 51 control 4 channel 1 not sent, the device is not open (status 5);";

    f.device.failing = true;
    EXPECT_EQ(unit->setBool(4, 1, true), 2);
    EXPECT_EQ(unit->setBool(4, 1, false), 2);
    EXPECT_EQ(lines.count(refused), 1) << lines.get().joinIntoString("\n");
    EXPECT_EQ(unit->setBool(4, 2, true), 2) << "another channel is another control";
    EXPECT_EQ(lines.count("control 4 channel 2 refused"), 1);
    // The device still has failing set, but being closed is checked first, so the status changes
    // from 2 to 5 and counts as a new kind of failure.
    f.device.isOpen = false;
    EXPECT_EQ(unit->setBool(4, 1, true), 5);
    EXPECT_EQ(unit->setBool(4, 1, true), 5);
    EXPECT_EQ(lines.count(notOpen), 1) << "another kind of failure";
    bool flag = false;
    unit->getBool(4, 1, flag);
    // One refusal for each of the two channels and one line for the closed device make three.
    EXPECT_EQ(lines.get().size(), 3) << "reads are not traced";

    f.device.isOpen = true;
    f.device.failing = false;
    EXPECT_EQ(unit->setBool(4, 1, true), 0);
    f.device.failing = true;
    EXPECT_EQ(unit->setBool(4, 1, true), 2);
    EXPECT_EQ(lines.count(refused), 2) << "a success starts the trace again";
    EXPECT_EQ(unit->setBool(4, 2, true), 2);
    EXPECT_EQ(lines.count("control 4 channel 2 refused"), 1) << "only for the control that succeeded";
    f.device.failing = false;
    // Both controls end on a write that succeeds, which ends their traces by the rule tested
    // above.
    unit->setBool(4, 1, false);
    unit->setBool(4, 2, false);
}

TEST(UnitRequestsTest, MixerControlNumbering)
{
    Fixture f;
    auto* mixer = f.topology.getMixerUnit(0);
    // Input 20 of a mixer with 16 outputs gives 20 x 16 + 15 = 335, and 335 - 256 = 79 fits the
    // low byte. Distinct crossings can thus share a number once the product passes 255.
    ASSERT_EQ(mixer->setMixerControl(20, 15, 6.0), 0);
    EXPECT_EQ(f.last().wValue, 0x0100 | 79) << "(20 x 16 + 15) mod 256";
    EXPECT_EQ(f.last().wIndex, 20 << 8);
    EXPECT_EQ(f.last().data, (std::vector<std::uint8_t>{0x00, 0x06}));
    EXPECT_EQ(UacMixerUnit::mixerControlNumber(0, 0, 16), 0);
    EXPECT_EQ(UacMixerUnit::mixerControlNumber(255, 255, 16), (255 * 16 + 255) % 256);
}

TEST(UnitRequestsTest, RoutingMatrixSetsOneByteOnSelectorSix)
{
    Fixture f;
    const UacXUOstridRoutingMatrix matrix;
    EXPECT_EQ(matrix.getTypeCode(), f.topology.getExtensionUnit(0)->getExtensionCode());
    // The output goes in as the channel and the source as the single data byte, so output 9 gives
    // wValue 0x0609.
    ASSERT_EQ(matrix.setSource(*f.topology.getExtensionUnit(0), 9, 0x21), 0);
    EXPECT_EQ(f.last().wValue, 0x0609);
    EXPECT_EQ(f.last().wIndex, 51 << 8);
    EXPECT_EQ(f.last().data, std::vector<std::uint8_t>{0x21});
    EXPECT_EQ(UacXUOstridMonitorController().getTypeCode(), 1);
    EXPECT_EQ(UacXUOstridMonoMixController().getTypeCode(), 2);
}

TEST(FeatureUnitTest, ControlTestsNeedTheFieldAndOneByteMore)
{
    Fixture f;
    auto* feature = f.topology.getFeatureUnit(0);
    // bmaControls(0..2), then iFeature: channel index 1 is the last field, followed by one byte.
    EXPECT_TRUE(feature->hasInputGainControl(0));
    EXPECT_FALSE(feature->isPhaseInverterProgrammable(0));
    EXPECT_FALSE(feature->hasInputGainControl(1));
    EXPECT_TRUE(feature->isPhaseInverterProgrammable(1));
    EXPECT_FALSE(feature->hasInputGainControl(2)) << "beyond the fields";
    EXPECT_FALSE(feature->hasInputGainControl(-1));

    // Without the trailing byte, the last channel's tests are false.
    const auto bytes = featureUnit(10, 1, {0, (1u << 20) | (1u << 25)});
    const Bytes cut(bytes.begin(), bytes.end() - 1);
    Bytes withShortLength = cut;
    // The first byte of a descriptor is its own length, so it has to shrink along with the data.
    withShortLength[0] = (std::uint8_t) cut.size();
    FakeDevice device;
    UacTopology topology(device.getDevice());
    const UacFeatureUnit shortUnit(topology, UsbDescriptor(nullptr, withShortLength.data(), withShortLength.size()));
    // The field itself is still complete and readable; only the byte after it is gone, and that
    // alone turns both tests false.
    EXPECT_EQ(shortUnit.getControls(1), (1u << 20) | (1u << 25));
    EXPECT_FALSE(shortUnit.hasInputGainControl(0));
    EXPECT_FALSE(shortUnit.isPhaseInverterProgrammable(0));
}
