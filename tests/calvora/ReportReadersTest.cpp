// Readers of report fields: preset kinds, speaker-name parts, full presets.
#include "support/IdentifiedFakeUnit.h"

#include "calvora/protocol/CalvoraUnmarshaller.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/protocol/SpeakerName.h"
#include "calvora/symbolic/ParameterIndex.h"

#include <gtest/gtest.h>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::identifiedFakeUnit;
using calvoratest::report;
using calvoratest::reportWithText;

TEST(PresetKinds, WireBytesAndKindsConvertBothWays)
{
    struct Case
    {
        int wire, kind;
    };
    for (const auto& c : {Case{0, PresetKind::speakerSimulation}, Case{1, PresetKind::arcade},
                          Case{2, PresetKind::userIR}, Case{3, PresetKind::unknown}, Case{7, PresetKind::unknown},
                          Case{255, PresetKind::unknown}, Case{-1, PresetKind::unknown}})
        EXPECT_EQ(PresetKind::fromWire(c.wire), c.kind) << c.wire;

    // Kinds with no byte of their own, unknown and 9, are written as 0, the byte of
    // speakerSimulation. The two directions are therefore not inverses: a wire value of 7 reads as
    // unknown and would go back out as 0.
    for (const auto& c : {Case{1, PresetKind::arcade}, Case{2, PresetKind::userIR},
                          Case{0, PresetKind::speakerSimulation}, Case{0, PresetKind::unknown}, Case{0, 9}})
        EXPECT_EQ(PresetKind::toWire(c.kind), c.wire) << c.kind;
}

TEST(SpeakerNameParts, ContinuationCountFollowsTheFirmware)
{
    struct Case
    {
        int type, major, minor, count;
    };
    // Types 3 and 14 expect no continuations at 4.12 and some at 4.13. The major number outranks
    // the minor: 3.99 gives 0 although 99 is above 13, and 5.0 gives 3 although 0 is below it. The
    // count itself depends on the type: 1 for type 14, 3 for types 3, 7 and 9.
    for (const auto& c : {Case{3, 4, 12, 0}, Case{3, 4, 13, 3}, Case{7, 5, 0, 3}, Case{14, 4, 13, 1},
                          Case{14, 4, 12, 0}, Case{3, 3, 99, 0}, Case{9, 4, 20, 3}})
    {
        auto unit = identifiedFakeUnit(c.type, c.major, c.minor, c.type == 9 ? 4 : 0);
        EXPECT_EQ(SpeakerName::continuationCount(unit->getHardwareDescription()), c.count)
            << c.type << " " << c.major << "." << c.minor;
    }
}

TEST(SpeakerNameParts, ReportsOfKnownModesAreNeverParts)
{
    // The second byte is 49 in each row, a value that passes behind a first byte of 4 below, so
    // the refusal here comes from the first byte alone.
    for (int mode : {1, 2, 3, 5, 6, 8, 9, 11, 12})
        EXPECT_FALSE(SpeakerName::canBePart(report({mode, 49}).data())) << mode;
    EXPECT_FALSE(SpeakerName::canBePart(report({4, 2}).data())) << "ping";
    // Behind a 4 the second byte decides: 2 is refused above, while 49, 15 and even 0 pass. First
    // bytes outside the known modes, 0x6F and 0, pass too, so true means only that the report may
    // be a part.
    for (const auto& r : {report({4, 49}), report({4, 15}), report({4, 0}), report({0x6F, 1}), report({0})})
        EXPECT_TRUE(SpeakerName::canBePart(r.data())) << (int) r[0] << "," << (int) r[1];
}

TEST(SpeakerNameParts, InvalidUtf8DecodesToReplacementCharacters)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::u32string expected;
    };
    // Each rejected byte becomes its own U+FFFD, not one per broken sequence: the cut E2 82 gives
    // two and F4 90 80 80 gives four. In the interrupted sequence only E2 is replaced; the bracket
    // after it is valid ASCII and must survive.
    const std::vector<Case> cases{
        {"ASCII", "Cab 4x12", U"Cab 4x12"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8", U"\u00E9\u20AC\U0001F3B8"},
        {"lone continuation byte", "a\x80z", U"a\uFFFDz"},
        {"lead byte at the end", "ab\xE2\x82", U"ab\uFFFD\uFFFD"},
        {"overlong form", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xF8\xFF", U"\uFFFD\uFFFD"},
        {"interrupted sequence", "\xE2(", U"\uFFFD("},
    };
    for (const auto& c : cases)
    {
        const auto text = SpeakerName::decode(c.bytes);
        // Fatal on a mismatch, because the loop below indexes the decoded text by the expected
        // length.
        ASSERT_EQ(text.length(), (int) c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ((char32_t) text[(int) i], c.expected[i]) << c.what << " at " << i;
    }
}

TEST(SpeakerNameParts, APartIsAtMost58BytesUpToTheFirstZero)
{
    SpeakerName name;
    const std::string long70(70, 'x');
    // Only 58 of the 70 bytes are kept. A part filled to that limit is what makes the name expect
    // another one.
    name.appendPart((const std::uint8_t*) long70.data(), (int) long70.size());
    EXPECT_EQ(name.getBytes().size(), 58u);
    EXPECT_TRUE(name.expectsContinuation());
    const std::uint8_t withZero[] = {'a', 'b', 0, 'c'};
    // The zero ends this part after two bytes, so 'c' is dropped and the name grows from 58 to 60.
    // The limit applies to each part, not to the whole name, and the short part ends the wait for
    // continuations.
    name.appendPart(withZero, 4);
    EXPECT_EQ(name.getBytes().size(), 60u);
    EXPECT_FALSE(name.expectsContinuation());
    // A null part adds nothing, whatever length comes with it.
    name.appendPart(nullptr, 10);
    EXPECT_EQ(name.getBytes().size(), 60u);
}

TEST(ReportReaders, SpeakerNamesStartWhereTheFirmwareWritesThem)
{
    auto newer = identifiedFakeUnit(3, 4, 12);
    auto older = identifiedFakeUnit(3, 3, 20);
    // Byte 2 holds 'S' and the text starts at byte 3. Firmware 4.12 reads from byte 3 and gets
    // "Vintage"; 3.20 reads from byte 2 and so takes the 'S' along.
    const auto r = reportWithText({4, 15, 'S'}, 3, "Vintage");
    EXPECT_EQ(CalvoraUnmarshaller(r.data(), &newer->getHardwareDescription()).readSpeakerName().toString(), "Vintage");
    EXPECT_EQ(CalvoraUnmarshaller(r.data(), &older->getHardwareDescription()).readSpeakerName().toString(), "SVintage");

    // 61 bytes after byte 3: the part ends at 58 and never reads past the report.
    Bytes full(64, 'n');
    full[0] = 4;
    full[1] = 15;
    full[2] = 'n';
    auto first = CalvoraUnmarshaller(full.data(), &newer->getHardwareDescription()).readSpeakerName();
    EXPECT_EQ(first.getBytes(), std::string(58, 'n'));
    // Starting at byte 2 leaves 62 bytes in the report, and the part still ends at 58.
    auto onOlder = CalvoraUnmarshaller(full.data(), &older->getHardwareDescription()).readSpeakerName();
    EXPECT_EQ(onOlder.getBytes().size(), 58u);
}

TEST(ReportReaders, ContinuationsExtendOnlyANameWhosePartsWereFull)
{
    auto unit = identifiedFakeUnit(3, 4, 13);
    const auto& description = unit->getHardwareDescription();
    // Continuation text starts at byte 4, so the two 9s ahead of it must not show up in the name.
    // The 60 characters fill the report to its end, two more than a part may hold.
    const auto continuation = reportWithText({4, 49, 9, 9}, 4, std::string(60, 'c'));

    auto ten = CalvoraUnmarshaller(reportWithText({4, 15, 0}, 3, "ten chars!").data(), &description).readSpeakerName();
    // A refused continuation returns false and leaves the name as it was; ten bytes are far from a
    // full part.
    EXPECT_FALSE(CalvoraUnmarshaller(continuation.data(), &description).appendSpeakerNameContinuation(ten));
    EXPECT_EQ(ten.toString(), "ten chars!");

    // The report is a temporary that is gone after this statement, so the name has to hold its own
    // copy of the bytes.
    auto full =
        CalvoraUnmarshaller(reportWithText({4, 15, 0}, 3, std::string(58, 'f')).data(), &description).readSpeakerName();
    EXPECT_TRUE(CalvoraUnmarshaller(continuation.data(), &description).appendSpeakerNameContinuation(full));
    EXPECT_EQ(full.toString(), juce::String(std::string(58, 'f') + std::string(58, 'c')));
    // The same report is accepted a second time, since the part before it was full again: 3 * 58 =
    // 174 bytes.
    EXPECT_TRUE(CalvoraUnmarshaller(continuation.data(), &description).appendSpeakerNameContinuation(full));
    EXPECT_EQ(full.getBytes().size(), 174u);
}

TEST(ReportReaders, APartCutBeforeAWholeCharacterStillTakesTheNextPart)
{
    auto unit = identifiedFakeUnit(3, 4, 13);
    const auto& description = unit->getHardwareDescription();
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    const struct
    {
        const char* what;
        std::size_t firstPartBytes;
        bool continues;
    } cases[] = {
        {"56 bytes, a 3-byte character did not fit", 56, true},
        {"55 bytes, a 4-byte character may not have fitted", 55, true},
        {"54 bytes: every character would have fitted", 54, false},
    };
    // A character takes up to four bytes, so a part counts as full once fewer than four of its 58
    // bytes are free. At 55 three are free and the next part is taken; at 54 four are free, 54 + 4
    // = 58, and it is refused.
    for (const auto& c : cases)
    {
        auto name =
            CalvoraUnmarshaller(reportWithText({4, 15, 0}, 3, std::string(c.firstPartBytes, 'a')).data(), &description)
                .readSpeakerName();
        const auto continuation = reportWithText({4, 49, 0, 1}, 4, euro + "b");
        EXPECT_EQ(CalvoraUnmarshaller(continuation.data(), &description).appendSpeakerNameContinuation(name),
                  c.continues)
            << c.what;
        const auto expected = std::string(c.firstPartBytes, 'a') + (c.continues ? euro + "b" : "");
        EXPECT_EQ(name.getBytes(), expected) << c.what;
    }
}

TEST(ReportReaders, FullPresetsHoldEveryParameterFromFirmware4AndTheFirst35Before)
{
    Bytes preset(64, 0);
    preset[0] = 2;
    // Parameter w sits at byte w + 2 and holds w + 100, so a value read from the wrong offset
    // gives itself away. The highest is 61 + 100 = 161, which still fits a byte.
    for (int w = 0; w + 2 < 64; ++w)
        preset[(size_t) w + 2] = (std::uint8_t)(w + 100);

    auto newer = identifiedFakeUnit(7, 4, 13);
    const auto all = CalvoraUnmarshaller(preset.data(), &newer->getHardwareDescription()).readFullPreset();
    // The loop below checks only entries that are present; the size is what reveals a missing
    // parameter.
    ASSERT_EQ((int) all.size(), calvora::symbolic::PARAM_COUNT);
    for (const auto& [index, value] : all)
        EXPECT_EQ(value, index + 100) << index; // wire and symbolic indexes agree in these tables

    auto older = identifiedFakeUnit(7, 3, 20);
    const auto first = CalvoraUnmarshaller(preset.data(), &older->getHardwareDescription()).readFullPreset();
    ASSERT_EQ((int) first.size(), calvora::symbolic::PARAM_PRESET_MODE + 1);
    // The map is ordered by index, so its last entry is the highest parameter read. Together with
    // the size this shows that older firmware stops right at PARAM_PRESET_MODE, included.
    EXPECT_EQ(first.rbegin()->first, calvora::symbolic::PARAM_PRESET_MODE);
    EXPECT_EQ(first.at(calvora::symbolic::PARAM_PRESET_MODE), calvora::symbolic::PARAM_PRESET_MODE + 100);

    // Without an identified unit the layout is not known, and the reader returns an empty map
    // rather than assuming one.
    calvoratest::FakeUnit unidentified;
    EXPECT_TRUE(CalvoraUnmarshaller(preset.data(), &unidentified.getHardwareDescription()).readFullPreset().empty());
}
} // namespace
