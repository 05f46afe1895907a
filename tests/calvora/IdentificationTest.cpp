/*
 * Checks how the raw bytes of an identification report become a hardware description. Most tests
 * build a report with identificationAnswer, overwrite single bytes where needed, and let
 * IdentificationQuery::parse turn it into a record.
 * HardwareDescriptionInitializer::initializeDescription then fills a description from that record
 * and a channel identifier, and logs a line about the unit. It writes into the object it is given,
 * so earlier contents and half-filled results matter, and its return value has to be checked. The
 * tests of the unit types and of the serial conversion call initializeModule first.
 */
#include "support/FakeChannel.h"
#include "support/LogCapture.h"

#include "calvora/CalvoraModule.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/UnitCatalogue.h"
#include "calvora/protocol/IdentificationQuery.h"

#include <gtest/gtest.h>

namespace
{
using calvora::HardwareDescription;
using calvora::HardwareDescriptionInitializer;
using calvora::protocol::IdentificationQuery;
using calvoratest::Bytes;
using calvoratest::identificationAnswer;

// Months count from 0 as in juce::Time, so month 2 is March. The final true selects local time,
// which makes the expected values depend on the machine's time zone just as the parsed ones do.
juce::int64 localMilliseconds(int year, int month, int day, int hour, int minute, int second)
{
    return juce::Time(year, month, day, hour, minute, second, 0, true).toMilliseconds();
}

TEST(IdentificationAnswer, FieldsOfTheReport)
{
    auto bytes = identificationAnswer(3, 0, 4, 12);
    // Bytes 2 and 3 hold the boot loader version. Values unlike the firmware's 4.12 show up any
    // mix-up of the two.
    bytes[2] = 7;
    bytes[3] = 9;
    const auto r = IdentificationQuery::parse(bytes.data());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.bootLoaderMajor, 7);
    EXPECT_EQ(r.bootLoaderMinor, 9);
    EXPECT_EQ(r.firmwareMajor, 4);
    EXPECT_EQ(r.firmwareMinor, 12);
    EXPECT_EQ(r.type, 3);
    EXPECT_EQ(r.serial, "SN000001");
    EXPECT_EQ(r.subType, 0);
}

TEST(IdentificationAnswer, ZeroBytesOfTheSerialAreSkippedNotTerminators)
{
    auto bytes = identificationAnswer(4);
    // The serial takes bytes 7 to 14. Reading it as a C string would stop at "AB", whereas
    // skipping the zeros gives all six letters.
    const int serial[] = {'A', 'B', 0, 'C', 'D', 0, 'E', 'F'};
    for (int i = 0; i < 8; ++i)
        bytes[7 + (size_t) i] = (std::uint8_t) serial[i];
    EXPECT_EQ(IdentificationQuery::parse(bytes.data()).serial, "ABCDEF");

    // With nothing but zeros the serial comes out empty, and parsing still succeeds.
    for (int i = 7; i <= 14; ++i)
        bytes[(size_t) i] = 0;
    EXPECT_TRUE(IdentificationQuery::parse(bytes.data()).serial.isEmpty());
}

// The sub type is a signed 32-bit value, so 0xFFFFFFFF reads as -1. Types 3 and 14 get 0 even
// though the report carries a 4 there. The four different bytes of 0x01020304 would expose a wrong
// byte order.
TEST(IdentificationAnswer, SubTypeOnlyForTheEmbeddedType)
{
    struct Case
    {
        int type;
        std::uint32_t bits;
        int subType;
    };
    for (auto c : {Case{9, 4, 4}, Case{9, 3, 3}, Case{9, 0xFFFFFFFFu, -1}, Case{9, 0x80000000u, INT32_MIN},
                   Case{9, 0x7FFFFFFFu, 0x7FFFFFFF}, Case{9, 0x01020304u, 0x01020304}, Case{3, 4, 0}, Case{14, 4, 0}})
    {
        SCOPED_TRACE(c.bits);
        const auto r = IdentificationQuery::parse(identificationAnswer(c.type, (int) c.bits).data());
        EXPECT_EQ(r.subType, c.subType);
    }
}

// One combination of report code, firmware and unit type, with whether a build date is expected
// from it.
struct BuildDateCase
{
    int code, firmwareMajor, firmwareMinor, type;
    bool hasBuildDate;
};

class BuildDateRule : public ::testing::TestWithParam<BuildDateCase>
{
};

TEST_P(BuildDateRule, CarriedOnlyByNewFirmwareWithCodeTwoAndNotByThePartner)
{
    const auto c = GetParam();
    auto bytes = identificationAnswer(c.type, 0, c.firmwareMajor, c.firmwareMinor);
    // Byte 1 is the report code. It is set by hand because the helper fills in 2.
    bytes[1] = (std::uint8_t) c.code;
    const auto r = IdentificationQuery::parse(bytes.data());
    EXPECT_EQ(r.hasBuildDate, c.hasBuildDate);
    // The helper's date is 15 March 2021, 10:20:30. Without a build date the value is 0, so
    // hasBuildDate is what tells a missing date from a real one.
    EXPECT_EQ(r.buildDate, c.hasBuildDate ? localMilliseconds(2021, 2, 15, 10, 20, 30) : 0);
}

// Each refused row breaks one condition: firmware 5.0 and 3.9 fall outside, code 1 is not 2, and
// type 14 is the partner. The accepted rows are all 4.x with code 2, so a higher major version
// does not bring the date along.
INSTANTIATE_TEST_SUITE_P(Answers, BuildDateRule,
                         ::testing::Values(BuildDateCase{2, 4, 4, 3, true}, BuildDateCase{2, 4, 12, 7, true},
                                           BuildDateCase{2, 5, 0, 3, false}, BuildDateCase{2, 3, 9, 3, false},
                                           BuildDateCase{1, 4, 4, 3, false}, BuildDateCase{2, 4, 4, 14, false},
                                           BuildDateCase{2, 4, 4, 9, true}));

TEST(IdentificationAnswer, BuildDateFieldsOutOfRangeGiveNoBuildDate)
{
    struct Case
    {
        // The date sits in bytes 19 to 24: year less 1900, month from 0, day from 1, hour, minute,
        // second.
        size_t index;
        std::uint8_t value;
    };
    // Month 12, day 0, day 32, February 30th (day 30 of month 1), hour 24, minute 60, second 61.
    for (auto c : {Case{20, 12}, Case{21, 0}, Case{21, 32}, Case{20, 255}, Case{22, 24}, Case{23, 60}, Case{24, 61}})
    {
        SCOPED_TRACE(c.index);
        auto bytes = identificationAnswer(3, 0, 4, 4);
        bytes[c.index] = c.value;
        const auto r = IdentificationQuery::parse(bytes.data());
        EXPECT_FALSE(r.hasBuildDate);
        EXPECT_EQ(r.buildDate, 0);
    }
    // Month 1 and day 30 are each in range alone, so checking field by field would let them
    // through. Only the two together show that the day does not exist.
    auto february = identificationAnswer(3, 0, 4, 4);
    february[20] = 1;
    february[21] = 30;
    EXPECT_FALSE(IdentificationQuery::parse(february.data()).hasBuildDate);

    // The whole range of years is accepted: 1900 + 255.
    auto late = identificationAnswer(3, 0, 4, 4);
    late[19] = 255;
    const auto r = IdentificationQuery::parse(late.data());
    EXPECT_TRUE(r.hasBuildDate);
    EXPECT_EQ(r.buildDate, localMilliseconds(2155, 2, 15, 10, 20, 30));
}

// Parsing has no failure result, so whatever bytes arrive must give a usable record. The fixed
// seed 42 repeats the same 200 reports in each run, which makes a failure reproducible.
TEST(IdentificationAnswer, AnyBytesGiveARecord)
{
    testsupport::LogCapture log;
    juce::Random random(42);
    for (int round = 0; round < 200; ++round)
    {
        Bytes bytes(64);
        for (auto& b : bytes)
            b = (std::uint8_t) random.nextInt(256);
        const auto r = IdentificationQuery::parse(bytes.data());
        EXPECT_LE(r.serial.length(), 8);
        HardwareDescription d;
        // The result is not checked, because a random type byte may be 0, which is refused. The
        // table rule below has to hold for a refused description as well.
        HardwareDescriptionInitializer::initializeDescription("X", r, d);
        EXPECT_EQ(d.hasIndexTables(), d.parameterTable != nullptr && d.setupTable != nullptr);
    }
}

// What the initializer makes of one unit type.
struct TypeCase
{
    // The first two values go into the report; the others are what the description must hold
    // afterwards.
    int type, subType;
    const char* name;
    int starPreset, presets, cabinetSlots;
    bool userIRBanks;
    int variant;
    std::set<int> sections;
    bool supported;
};

class DescriptionByType : public ::testing::TestWithParam<TypeCase>
{
protected:
    // Runs before each case, so initializeModule has to bear repeated calls within one process.
    void SetUp() override { calvora::initializeModule(); }
};

TEST_P(DescriptionByType, CapacitiesSectionsAndName)
{
    const auto c = GetParam();
    // Firmware, boot loader and code are left to the helper's defaults, which is where the 4.12,
    // 1.2 and 2 expected below come from.
    const auto answer = IdentificationQuery::parse(identificationAnswer(c.type, c.subType).data());
    HardwareDescription d;
    ASSERT_TRUE(HardwareDescriptionInitializer::initializeDescription("USB-SERIAL", answer, d));
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.starPresetPosition, c.starPreset);
    EXPECT_EQ(d.presetCount, c.presets);
    EXPECT_EQ(d.cabinetSlotCount, c.cabinetSlots);
    EXPECT_EQ(d.hasUserIRBanks, c.userIRBanks);
    EXPECT_EQ(d.variant, c.variant);
    EXPECT_EQ(d.sections, c.sections);
    EXPECT_EQ(d.isSupported(), c.supported);
    EXPECT_EQ(d.notPartnerUnit, c.type != 14);
    EXPECT_EQ(d.embedded, c.type == 9);
    // Other types get -1 here, although the parsed record gives them 0. An embedded unit can
    // report -1 itself, so this value alone does not mean "not embedded"; the embedded flag does.
    EXPECT_EQ(d.subType, c.type == 9 ? c.subType : -1);
    EXPECT_EQ(d.channelIdentifier, "USB-SERIAL");
    EXPECT_EQ(d.firmwareVersion, common::VersionNumber(4, 12, 0));
    EXPECT_EQ(d.bootLoaderVersion, common::VersionNumber(1, 2, 0));
    EXPECT_EQ(d.code, 2);
}

// Type 7 has 99 presets but keeps its star preset at 128, so that position cannot be derived from
// the preset count. For type 9 the sub type decides the name, the banks, the variant and section
// 3. An unknown name does not settle support: sub type 5 is supported, 1234567 is not.
INSTANTIATE_TEST_SUITE_P(
    EveryType, DescriptionByType,
    ::testing::Values(TypeCase{1, 0, "Calvora KX-300", 128, 128, 32, true, 0, {1, 2, 3}, false},
                      TypeCase{2, 0, "Calvora KX-500", 128, 128, 32, true, 0, {1, 2, 3}, false},
                      TypeCase{3, 0, "Calvora Arvo", 128, 128, 32, true, 0, {1, 2, 3}, true},
                      TypeCase{4, 0, "Calvora Vantor", 128, 128, 32, true, 0, {1, 2, 3}, true},
                      TypeCase{6, 0, "Calvora Senn", 128, 128, 32, true, 0, {1, 2, 3}, false},
                      TypeCase{7, 0, "Calvora Vantor M", 128, 99, 32, true, 2, {1, 2, 3}, true},
                      TypeCase{9, 3, "Fennor IR", 128, 128, 32, false, 0, {1, 2}, true},
                      TypeCase{9, 4, "Morvik Brask", 128, 128, 32, true, 1, {1, 2, 3}, true},
                      TypeCase{9, -1, "Generic Embedded", 128, 128, 32, false, 0, {1, 2}, true},
                      TypeCase{9, 5, "Unknown Calvora Type", 128, 128, 32, false, 0, {1, 2}, true},
                      TypeCase{9, 1234567, "Unknown Calvora Type", 128, 128, 32, false, 0, {1, 2}, false},
                      TypeCase{14, 0, "Ostrid Dravik", 3, 3, 8, false, 0, {1}, true},
                      // A type the editor does not know: kept, without tables, refused by callers.
                      TypeCase{5, 0, "Unknown Calvora Type", 128, 128, 32, true, 0, {1, 2, 3}, false},
                      TypeCase{255, 0, "Unknown Calvora Type", 128, 128, 32, true, 0, {1, 2, 3}, false}));

// The refusal comes after the first fields are written: the versions are already 5.1 and the boot
// loader's, while the name is still "before". A caller that ignores the false result would go on
// with a mixture of old and new values.
TEST(Description, TypeZeroIsRefusedAfterTheVersionsWereCopied)
{
    testsupport::LogCapture log;
    auto bytes = identificationAnswer(0, 0, 5, 1);
    HardwareDescription d;
    d.name = "before";
    EXPECT_FALSE(
        HardwareDescriptionInitializer::initializeDescription("X", IdentificationQuery::parse(bytes.data()), d));
    EXPECT_TRUE(log.text().contains("[Error]: "));
    EXPECT_TRUE(log.text().contains("Invalid Calvora type !!!"));
    EXPECT_EQ(d.name, "before");
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.firmwareVersion, common::VersionNumber(5, 1, 0));
    EXPECT_FALSE(d.hasIndexTables());
}

// The flag is 1 from 4.12 on, with the major version compared first: 5.0 passes although its minor
// is below 12, and 3.99 does not. Type 14 gets 0 whatever its version, even 9.0.
TEST(Description, FirmwareAtLeast412)
{
    struct Case
    {
        int type, major, minor, flag;
    };
    for (auto c : {Case{3, 4, 12, 1}, Case{3, 4, 11, 0}, Case{7, 5, 0, 1}, Case{9, 4, 13, 1}, Case{14, 4, 13, 0},
                   Case{14, 9, 0, 0}, Case{4, 3, 99, 0}})
    {
        SCOPED_TRACE(juce::String(c.type) + " " + juce::String(c.major) + "." + juce::String(c.minor));
        HardwareDescription d;
        // Sub type 4 is passed for each type but has an effect for type 9 alone.
        const auto answer = IdentificationQuery::parse(identificationAnswer(c.type, 4, c.major, c.minor).data());
        ASSERT_TRUE(HardwareDescriptionInitializer::initializeDescription("X", answer, d));
        EXPECT_EQ(d.firmwareAtLeast412, c.flag);
    }
}

TEST(Description, SectionsOfTheEmbeddedUnitAreAddedToEarlierOnes)
{
    HardwareDescription d;
    // An embedded unit with sub type 3 adds just 1 and 2, so the 3 in the result can only be the
    // one set here. A description that is used again therefore keeps its old sections.
    d.sections = {3};
    const auto answer = IdentificationQuery::parse(identificationAnswer(9, 3).data());
    ASSERT_TRUE(HardwareDescriptionInitializer::initializeDescription("X", answer, d));
    EXPECT_EQ(d.sections, (std::set<int>{1, 2, 3}));

    // Type 7 replaces them.
    HardwareDescription m;
    // 9 is not among the sections of type 7, so its absence afterwards proves the replacement.
    m.sections = {9};
    ASSERT_TRUE(HardwareDescriptionInitializer::initializeDescription(
        "X", IdentificationQuery::parse(identificationAnswer(7).data()), m));
    EXPECT_EQ(m.sections, (std::set<int>{1, 2, 3}));
}

TEST(Description, LogLineWithAndWithoutBuildDate)
{
    {
        testsupport::LogCapture log;
        HardwareDescription d;
        auto answer = IdentificationQuery::parse(identificationAnswer(3, 0, 4, 4).data());
        ASSERT_TRUE(HardwareDescriptionInitializer::initializeDescription("X", answer, d));
        // Minor versions are padded to two digits, so 4.4 reads 4.04. The month is printed from 1:
        // the stored 2 appears as 03.
        EXPECT_TRUE(log.text().contains("Calvora Arvo #SN000001 firmware: 4.04 build date:15/03/2021 10:20:30 boot "
                                        "loader:1.02"))
            << log.text();
    }
    {
        testsupport::LogCapture log;
        HardwareDescription d;
        // Firmware 5.0 carries no build date, so the text must go straight from the version to the
        // boot loader.
        auto answer = IdentificationQuery::parse(identificationAnswer(3, 0, 5, 0).data());
        ASSERT_TRUE(HardwareDescriptionInitializer::initializeDescription("X", answer, d));
        EXPECT_TRUE(log.text().contains("Calvora Arvo #SN000001 firmware: 5.00 boot loader:1.02")) << log.text();
        EXPECT_FALSE(log.text().contains("build date"));
    }
}

TEST(Description, ControlCharactersOfTheSerialDoNotReachTheLog)
{
    testsupport::LogCapture log;
    auto bytes = identificationAnswer(3, 0, 5, 0);
    // Bytes 8 and 9 are the second and third characters of the serial: "SN000001" loses its N and
    // first 0 to a line feed and an escape character.
    bytes[8] = '\n';
    bytes[9] = 0x1B;
    HardwareDescription d;
    ASSERT_TRUE(
        HardwareDescriptionInitializer::initializeDescription("X", IdentificationQuery::parse(bytes.data()), d));
    // The stored serial keeps the raw characters. The literal is split because a \x escape takes
    // in every hex digit that follows, and the zeros would become part of it.
    EXPECT_EQ(d.serialNumber, "S\n\x1b"
                              "00001");
    // Each control character is logged as one question mark, so a serial cannot start a new log
    // line.
    EXPECT_TRUE(log.text().contains("#S??00001 firmware")) << log.text();
}

TEST(Description, PartnerSerialIsConvertedAndARefusedOneKept)
{
    calvora::initializeModule();
    // The last two groups joined are 12345678, which is BC614E in hexadecimal, the tail of the
    // result.
    EXPECT_EQ(HardwareDescriptionInitializer::getCalvoraSerialNumber("21-0119-1234-5678", 14), "10BC614E");
    // The same text under another type comes back unchanged, as the conversion applies to type 14.
    EXPECT_EQ(HardwareDescriptionInitializer::getCalvoraSerialNumber("21-0119-1234-5678", 3), "21-0119-1234-5678");

    testsupport::LogCapture log;
    // A refused serial is returned as it came, so the log message is what shows that no conversion
    // took place.
    EXPECT_EQ(HardwareDescriptionInitializer::getCalvoraSerialNumber("22-0119-00-0001", 14), "22-0119-00-0001");
    EXPECT_TRUE(log.text().contains("22-0119-00-0001 is not a valid Dravik serial number"));
}
} // namespace
