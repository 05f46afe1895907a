/*
 * Parses hand-built configuration descriptors into a UacTopology and checks the units, their links
 * and their names. Well-formed input comes from an interface-like fixture, while the malformed
 * cases start from valid bytes and change a length or cut the end. The channel count of a feature
 * unit or mixer is found by following source ids to other units, so cycles and missing sources are
 * tested as well. The last tests read single descriptors directly, below the level of the
 * topology.
 */
#include "DescriptorBuilder.h"
#include "FakeDevice.h"

#include "UacLib/UacTopology.h"

#include <gtest/gtest.h>

using namespace uaclibtest;
using namespace UacLib;

namespace
{
// The audio-control part of an interface like the Dravik: two clock sources behind a selector,
// two input terminals, a feature unit on the analogue inputs, the mixer, extension units 51
// (routing) and 54 (monitor controller) and an output terminal; then a streaming interface whose
// class-specific descriptors lie beyond wTotalLength.
Bytes dravikLikeConfiguration()
{
    // The units take 145 bytes: 16 for the clock sources, 9 for the selector, 34 for the input
    // terminals, 26 for the feature unit, 16 for the mixer, 32 for the extension units and 12 for
    // the output terminal. The header therefore states 154.
    const std::initializer_list<Bytes> units{
        clockSource(41, 3, 10),          clockSource(42, 0, 11),
        clockSelector(40, {41, 42}, 12), inputTerminal(1, 0x0101, 40, 8),
        inputTerminal(2, 0x0201, 40, 4), featureUnit(10, 2, {0, (1u << 20) | (1u << 25), 0, 0, 0}),
        mixerUnit(20, {1, 10}, 16),      extensionUnit(51, 0, {20}, 16),
        extensionUnit(54, 1, {51}, 2),   outputTerminal(30, 0x0301, 54, 40),
    };
    const auto header = acHeader((std::uint16_t)(9 + totalLength(units)));
    Bytes ac = header;
    for (const auto& unit : units)
        ac.insert(ac.end(), unit.begin(), unit.end());
    return configuration({interfaceDescriptor(0, 1, 1), ac, interfaceDescriptor(1, 1, 2),
                          inputTerminal(99, 0x0101, 40, 2) /* looks like a unit, but is past the header's run */});
}
} // namespace

TEST(UacTopologyTest, ParsesTheUnitTreeOfTheDescriptor)
{
    FakeDevice device(dravikLikeConfiguration());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());

    ASSERT_NE(topology.getHeader(), nullptr);
    EXPECT_EQ(topology.getNumClockSources(), 2);
    EXPECT_EQ(topology.getNumClockSelectors(), 1);
    EXPECT_EQ(topology.getNumInputTerminals(), 2);
    EXPECT_EQ(topology.getNumFeatureUnits(), 1);
    EXPECT_EQ(topology.getNumMixerUnits(), 1);
    EXPECT_EQ(topology.getNumExtensionUnits(), 2);
    EXPECT_EQ(topology.getNumOutputTerminals(), 1);
    EXPECT_EQ(topology.findUnit(99), nullptr) << "descriptors after wTotalLength are not parsed";

    EXPECT_EQ(topology.getClockSource(0)->getId(), 41);
    EXPECT_EQ(topology.getClockSource(0)->getClockType(), "INTERNAL_PROGRAMMABLE");
    EXPECT_EQ(topology.getClockSource(1)->getClockType(), "EXTERNAL");
    EXPECT_EQ(topology.getClockSource(2), nullptr);
    EXPECT_EQ(topology.findClockSource(42), topology.getClockSource(1));
    // Id 40 exists but is the selector, and this search covers clock sources only.
    EXPECT_EQ(topology.findClockSource(40), nullptr);

    auto* selector = topology.getClockSelector(0);
    EXPECT_EQ(selector->getNumInputPins(), 2);
    EXPECT_EQ(selector->getSourceIdOfPin(1), 41);
    EXPECT_EQ(selector->getSourceIdOfPin(2), 42);
    // Pins count from 1 here, and a pin beyond the last one gives 0 instead of an id.
    EXPECT_EQ(selector->getSourceIdOfPin(3), 0);

    EXPECT_EQ(topology.getInputTerminal(0)->getNumChannels(), 8);
    EXPECT_EQ(topology.getInputTerminal(0)->getClockSourceId(), 40);
    EXPECT_EQ(topology.getInputTerminal(1)->getTerminalType(), 0x0201);
    // An output terminal's descriptor carries no channel count, so 0 is reported.
    EXPECT_EQ(topology.getOutputTerminal(0)->getNumChannels(), 0);
    EXPECT_EQ(topology.getOutputTerminal(0)->getClockSourceId(), 40);

    auto* feature = topology.getFeatureUnit(0);
    EXPECT_EQ(feature->getNumChannels(), 4) << "a feature unit has the channels of its source";
    // Channel 0 reads the second control word, the one with bits 20 and 25 set. The first word is
    // for the whole unit, and channel 1 reads the third, which is 0.
    EXPECT_TRUE(feature->hasInputGainControl(0));
    EXPECT_TRUE(feature->isPhaseInverterProgrammable(0));
    EXPECT_FALSE(feature->hasInputGainControl(1));

    auto* mixer = topology.getMixerUnit(0);
    EXPECT_EQ(mixer->getId(), 20);
    EXPECT_EQ(mixer->getNumInputPins(), 2);
    // Mixer sources count from 0, unlike selector pins: index 1 of {1, 10} is 10, and index 2 is
    // past the end.
    EXPECT_EQ(mixer->getSourceId(1), 10);
    EXPECT_EQ(mixer->getSourceId(2), 0);
    EXPECT_EQ(mixer->getNumChannels(), 16);
    // Adds 8 channels of input terminal 1 and 4 of feature unit 10, which takes them from terminal
    // 2.
    EXPECT_EQ(mixer->getTotalInputChannels(), 12);

    // Both the extension code and the id must match; unit 51 has code 0, so asking for it with
    // code 1 finds nothing.
    EXPECT_EQ(topology.findExtensionUnit(0, 51), topology.getExtensionUnit(0));
    EXPECT_EQ(topology.findExtensionUnit(1, 54), topology.getExtensionUnit(1));
    EXPECT_EQ(topology.findExtensionUnit(1, 51), nullptr);
    EXPECT_EQ(topology.getExtensionUnit(1)->getNumChannels(), 2);
    // Unit 54 is fed by unit 51, whose 16 channels count here, not its own 2.
    EXPECT_EQ(topology.getExtensionUnit(1)->getTotalInputChannels(), 16);

    EXPECT_EQ(topology.findUnit(10), feature);
    EXPECT_EQ(topology.findUnit(41), nullptr) << "clock units are not searched";
}

TEST(UacTopologyTest, NamesComeFromTheStringDescriptorOfTheLastByte)
{
    FakeDevice device(dravikLikeConfiguration());
    device.strings[10] = "Internal";
    device.strings[11] = "S/PDIF";
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());

    EXPECT_EQ(topology.getClockSource(0)->getName(), "Internal");
    EXPECT_EQ(topology.getClockSource(1)->getName(), "S/PDIF");
    // The selector has name index 12, for which the device was given no string, so the name stays
    // empty.
    EXPECT_EQ(topology.getClockSelector(0)->getName(), "");
    const int asked = device.stringRequests;
    EXPECT_EQ(topology.getHeader()->getName(), "");
    EXPECT_EQ(device.stringRequests, asked) << "the header has no name to ask for";
}

TEST(UacTopologyTest, FirstUnitWithAnIdWinsInSearchOrder)
{
    // Three units share the id 5, and the mixer stands first in the bytes. The search goes by kind
    // of unit and not by position, so the input terminal is found.
    const std::initializer_list<Bytes> units{mixerUnit(5, {}, 2), inputTerminal(5, 0x0101, 0, 6),
                                             featureUnit(5, 5, {0})};
    FakeDevice device(configuration({interfaceDescriptor(0, 1, 1), acHeader(9 + totalLength(units)),
                                     mixerUnit(5, {}, 2), inputTerminal(5, 0x0101, 0, 6), featureUnit(5, 5, {0})}));
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    EXPECT_EQ(topology.findUnit(5), topology.getInputTerminal(0)) << "input terminals are searched first";
    // The feature unit names id 5 as its source. That leads to the terminal with 6 channels,
    // neither back to itself nor to the mixer with 2.
    EXPECT_EQ(topology.getFeatureUnit(0)->getNumChannels(), 6);
}

TEST(UacTopologyTest, SecondHeaderReplacesTheFirst)
{
    // The first header starts at byte 9 and states 26; the second starts at 18 and states 17. Both
    // runs end at byte 35, where clock source 42 begins, so only source 41 is parsed.
    const auto second = acHeader(9 + 8);
    FakeDevice device(configuration({acHeader(9 + 9 + 8), second, clockSource(41, 1, 0), clockSource(42, 1, 0)}));
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    EXPECT_EQ(topology.getHeader()->getTotalLength(), 17);
    EXPECT_EQ(topology.getNumClockSources(), 1) << "the first header's run ends after the first clock source";
}

TEST(UacTopologyTest, ParsingAgainReplacesTheTree)
{
    FakeDevice device(dravikLikeConfiguration());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    ASSERT_TRUE(topology.parse());
    EXPECT_EQ(topology.getNumClockSources(), 2);
    // Still 3 and not 6: the units of the first parse left the timer when they were replaced.
    EXPECT_EQ(PollingTimer::getInstance()->getNumListeners(), 3);
}

// Descriptors are device input: none of these may read out of bounds or loop, and each ends with a
// clear result.
struct MalformedCase
{
    // Becomes part of the test's name, so GoogleTest allows only letters, digits and underscores.
    const char* name;
    Bytes bytes;
    // The expected result of parse(), which can be false even when a header is present, as in
    // TotalLengthZero.
    bool headerParsed;
    int units; // every unit and terminal of every list
};

class MalformedDescriptorTest : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedDescriptorTest, EndsWithAClearResult)
{
    const auto& c = GetParam();
    FakeDevice device(c.bytes);
    UacTopology topology(device.getDevice());
    EXPECT_EQ(topology.parse(), c.headerParsed);
    const int units = topology.getNumClockSources() + topology.getNumClockSelectors() +
                      topology.getNumInputTerminals() + topology.getNumOutputTerminals() +
                      topology.getNumFeatureUnits() + topology.getNumMixerUnits() + topology.getNumExtensionUnits();
    EXPECT_EQ(units, c.units);
    // The values are ignored here; the calls only have to return, which matters when the sources
    // form a cycle.
    for (int i = 0; i < topology.getNumFeatureUnits(); ++i)
        topology.getFeatureUnit(i)->getNumChannels();
    for (int i = 0; i < topology.getNumMixerUnits(); ++i)
        topology.getMixerUnit(i)->getTotalInputChannels();
}

namespace
{
Bytes zeroLengthInTheMiddle()
{
    // The header states 200 bytes, far more than follow it, so only the data's end or a bad length
    // can stop the walk.
    auto bytes =
        configuration({interfaceDescriptor(0, 1, 1), acHeader(200), clockSource(41, 1, 0), clockSource(42, 1, 0)});
    // Byte 35, after the configuration header, the interface, the audio header and the first
    // source. A step of 0 would stay on the same descriptor for ever.
    bytes[9 + 9 + 9 + 8] = 0; // the second clock source's bLength
    return bytes;
}

Bytes lengthOneInTheMiddle()
{
    auto bytes = zeroLengthInTheMiddle();
    // A length of 1 covers only the length byte itself and leaves no room for a type.
    bytes[9 + 9 + 9 + 8] = 1;
    return bytes;
}

Bytes truncatedLastUnit()
{
    auto bytes = configuration(
        {interfaceDescriptor(0, 1, 1), acHeader(200), clockSource(41, 1, 0), inputTerminal(1, 0x0101, 41, 8)});
    // The length byte still says 17, so the unit promises more than is left and is dropped; only
    // the clock source counts.
    bytes.resize(bytes.size() - 12); // the terminal keeps 5 of its 17 bytes
    return bytes;
}

// The same terminal, but its bLength says 5: a whole, short descriptor.
Bytes shortLastUnit()
{
    auto bytes = truncatedLastUnit();
    // The terminal is the last 5 bytes, so this is its length byte. Now the length fits the data
    // and the unit is kept, which gives 2 units instead of 1.
    bytes[bytes.size() - 5] = 5;
    return bytes;
}

Bytes cyclicFeatureUnits()
{
    // Units 60 and 61 name each other as source, and the mixer enters that cycle three times,
    // twice through 60. All three units are still listed, as parsing does not depend on the links.
    const std::initializer_list<Bytes> units{featureUnit(60, 61, {0, 0}), featureUnit(61, 60, {0, 0}),
                                             mixerUnit(20, {60, 61, 60}, 2)};
    return configuration({interfaceDescriptor(0, 1, 1), acHeader(9 + totalLength(units)), featureUnit(60, 61, {0, 0}),
                          featureUnit(61, 60, {0, 0}), mixerUnit(20, {60, 61, 60}, 2)});
}

Bytes headerOnlyTruncated()
{
    auto bytes = configuration({interfaceDescriptor(0, 1, 1), acHeader(100)});
    // Removes the two bytes of the total and the one after it, so no run length can be read.
    bytes.resize(bytes.size() - 3); // wTotalLength is cut
    return bytes;
}

Bytes configurationLengthZero()
{
    auto bytes = dravikLikeConfiguration();
    // This is the length of the configuration descriptor itself. A complete tree follows, but
    // without a first step no part of it is reached.
    bytes[0] = 0;
    return bytes;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescriptorTest,
    ::testing::Values(MalformedCase{"Empty", {}, false, 0},
                      MalformedCase{"ConfigurationHeaderOnly", configuration({}), false, 0},
                      MalformedCase{"NoAudioControlHeader", configuration({interfaceDescriptor(0, 1, 1)}), false, 0},
                      MalformedCase{"ConfigurationLengthZero", configurationLengthZero(), false, 0},
                      MalformedCase{"ZeroLengthEndsTheWalk", zeroLengthInTheMiddle(), true, 1},
                      MalformedCase{"LengthOneEndsTheWalk", lengthOneInTheMiddle(), true, 1},
                      MalformedCase{"TruncatedUnitIsDropped", truncatedLastUnit(), true, 1},
                      MalformedCase{"ShortUnitIsKept", shortLastUnit(), true, 2},
                      MalformedCase{"CyclicSourcesTerminate", cyclicFeatureUnits(), true, 3},
                      MalformedCase{"TruncatedHeaderHasNoRun", headerOnlyTruncated(), false, 0},
                      MalformedCase{"TotalLengthZero", configuration({acHeader(0), clockSource(41, 1, 0)}), false, 0}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(UacTopologyTest, CutUnitsReadMissingFieldsAsZero)
{
    FakeDevice device(shortLastUnit());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    auto* terminal = topology.getInputTerminal(0);
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->getLength(), 5);
    EXPECT_EQ(terminal->getId(), 1);
    // The type lies at offsets 4 and 5. Its low byte is still there, but a half field reads as 0
    // and not as that byte.
    EXPECT_EQ(terminal->getTerminalType(), 0) << "needs 6 bytes";
    EXPECT_EQ(terminal->getNumChannels(), 0);
    EXPECT_EQ(terminal->getClockSourceId(), 0);
}

TEST(UacTopologyTest, CyclicSourcesCountNoChannels)
{
    FakeDevice device(cyclicFeatureUnits());
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    // A chain of sources that comes back to itself never reaches a terminal, so it adds 0, also
    // for each of the mixer's three inputs.
    EXPECT_EQ(topology.getFeatureUnit(0)->getNumChannels(), 0);
    EXPECT_EQ(topology.getMixerUnit(0)->getTotalInputChannels(), 0);
}

TEST(UacTopologyTest, FeatureUnitOnAClockOrNothingHasNoChannels)
{
    // Source 41 is a clock, which the unit search leaves out, and no unit has the id 77. Both
    // links count as leading nowhere.
    const std::initializer_list<Bytes> units{clockSource(41, 1, 0), featureUnit(10, 41, {0, 0}),
                                             featureUnit(11, 77, {0, 0})};
    FakeDevice device(configuration({acHeader(9 + totalLength(units)), clockSource(41, 1, 0),
                                     featureUnit(10, 41, {0, 0}), featureUnit(11, 77, {0, 0})}));
    UacTopology topology(device.getDevice());
    ASSERT_TRUE(topology.parse());
    EXPECT_EQ(topology.getFeatureUnit(0)->getNumChannels(), 0);
    EXPECT_EQ(topology.getFeatureUnit(1)->getNumChannels(), 0);
}

TEST(UacTopologyTest, WithoutDeviceOrDescriptorNothingIsBuilt)
{
    // A topology can be made without a device; parse() then reports false.
    UacTopology none(nullptr);
    EXPECT_FALSE(none.parse());
    FakeDevice device;
    UacTopology empty(device.getDevice());
    EXPECT_FALSE(empty.parse());
}

TEST(UsbDescriptorTest, SubDescriptorsStepByLength)
{
    const auto bytes = configuration({interfaceDescriptor(0, 1, 1), clockSource(41, 1, 0)});
    const UsbConfigurationDescriptor descriptor(nullptr, bytes.data(), bytes.size());
    // Index 0 is the first descriptor behind the 9-byte configuration header, not that header
    // itself.
    auto first = descriptor.getSubDescriptor(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), 4);
    EXPECT_EQ(first->getLength(), 9);
    auto second = descriptor.getSubDescriptor(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getLength(), 8);
    // Offsets count from the length byte, so offset 3 is the clock source's id.
    EXPECT_EQ(second->byteAt(3), 41);
    EXPECT_EQ(descriptor.getSubDescriptor(2), nullptr) << "the step reaches the end";
    EXPECT_EQ(descriptor.getSubDescriptor(-1), nullptr);
}

TEST(UsbDescriptorTest, LengthBeyondTheDataIsCut)
{
    auto bytes = configuration({interfaceDescriptor(0, 1, 1)});
    // Byte 9 is the interface's length, with only 9 bytes left behind the header.
    bytes[9] = 200;
    const UsbConfigurationDescriptor descriptor(nullptr, bytes.data(), bytes.size());
    auto cut = descriptor.getSubDescriptor(0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getLength(), 9);
    // The cut descriptor is still returned, but with type 0, so a search by type does not take it
    // for an interface.
    EXPECT_EQ(cut->getType(), 0) << "bLength promises more bytes than there are";
    EXPECT_EQ(descriptor.getSubDescriptor(1), nullptr);
}

TEST(UsbDescriptorTest, FieldsBeyondTheLengthReadAsZero)
{
    const Bytes bytes{3, 0x24, 0x11};
    const UsbDescriptor descriptor(nullptr, bytes.data(), bytes.size());
    EXPECT_EQ(descriptor.byteAt(2), 0x11);
    EXPECT_EQ(descriptor.byteAt(3), 0);
    EXPECT_EQ(descriptor.wordAt(2), 0) << "a 16-bit field needs both bytes";
    // Offsets 1 and 2 hold 24 and 11, low byte first, which gives 0x1124. A word at offset 2 would
    // need a fourth byte, and so would the 32-bit read at offset 0.
    EXPECT_EQ(descriptor.wordAt(1), 0x1124);
    EXPECT_EQ(descriptor.dwordAt(0), 0u);
}

TEST(UsbDescriptorTest, AudioInterfaceIsFoundByClass)
{
    // The audio interface comes second, so the search has to go past the first interface. In the
    // other configuration neither class is 1.
    const auto audio = configuration({interfaceDescriptor(0, 0xff, 0), interfaceDescriptor(1, 1, 1)});
    const auto vendor = configuration({interfaceDescriptor(0, 0xff, 0), interfaceDescriptor(1, 3, 0)});
    EXPECT_TRUE(UsbConfigurationDescriptor(nullptr, audio.data(), audio.size()).hasAudioInterface());
    EXPECT_FALSE(UsbConfigurationDescriptor(nullptr, vendor.data(), vendor.size()).hasAudioInterface());
    EXPECT_FALSE(UsbConfigurationDescriptor(nullptr, nullptr, 0).hasAudioInterface());
}
