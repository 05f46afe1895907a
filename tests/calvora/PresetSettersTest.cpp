// The messages that change parameters and presets, stepped by hand on a fake unit.
#include "support/FakeUnit.h"
#include "support/IdentifiedFakeUnit.h"
#include "support/StepRunner.h"

#include "calvora/Preset.h"
#include "calvora/SetPresetSpeakerPathCommand.h"
#include "calvora/protocol/ClearPresetsCommand.h"
#include "calvora/protocol/EndOfBatchCommand.h"
#include "calvora/protocol/MovePresetsCommand.h"
#include "calvora/protocol/SavePresetCommand.h"
#include "calvora/protocol/SetFullPresetCommand.h"
#include "calvora/protocol/SetParameterCommand.h"
#include "calvora/protocol/SetPresetNameCommand.h"
#include "calvora/protocol/SetPresetSpeakerNameCommand.h"
#include "calvora/protocol/SetSetupCommand.h"
#include "calvora/protocol/SpeakerNameMessages.h"
#include "calvora/protocol/UpdatePresetCommand.h"
#include "calvora/protocol/UpdateStarPresetCommand.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"
#include "common/ProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace calvora::protocol;
using calvoratest::Bytes;
using calvoratest::FakeUnit;
using calvoratest::report;

Bytes bytesOf(std::initializer_list<int> head, const std::string& text = {}, std::size_t padTo = 0)
{
    // padTo is the length of the whole report, header included, and can only lengthen it: {4, 15,
    // 5, 1} with "Cab A" is 9 bytes and becomes 62, that is 4 header bytes and a 58-byte field.
    // With the default 0 nothing is added.
    Bytes b;
    for (int v : head)
        b.push_back((std::uint8_t) v);
    b.insert(b.end(), text.begin(), text.end());
    if (b.size() < padTo)
        b.resize(padTo, 0);
    return b;
}

// Writes the message on a fresh unit and gives what it wrote (without acknowledgements).
std::vector<Bytes> writtenBy(OutgoingMessage& message, FakeUnit& unit)
{
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that has a result. The list returned below covers all that the channel was sent, so
    // a second message on the same unit would also bring back the first one's reports.
    EXPECT_EQ(calvoratest::runSteps(message, unit), OutgoingMessage::done) << message.getErrorMessage();
    return unit.channel.writtenMessages();
}

TEST(SingleValues, ParameterSendsItsWireIndexAndLowByte)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // 300 is 0x12C, so only 0x2C, which is 44, fits into the value byte. The wire index is looked
    // up in the unit's own table, so this test checks the translation without fixing the number.
    SetParameterCommand command(calvora::symbolic::PARAM_EQ_F2, 300);
    const auto wire = unit->getHardwareDescription().parameterTable->wireOf(calvora::symbolic::PARAM_EQ_F2);
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(writtenBy(command, *unit), (std::vector<Bytes>{{1, (std::uint8_t) *wire, 44}}));
}

TEST(SingleValues, SetupUsesTheUnitTypesSetupTable)
{
    // SETUP_MIDI_CC sits at wire 11 on variant A units and at 6 on others.
    struct Case
    {
        int type;
        int expectedWire;
    };
    for (const auto& c : {Case{3, 11}, Case{14, 6}})
    {
        auto unit = calvoratest::identifiedFakeUnit(c.type, 4, 12);
        const auto wire = unit->getHardwareDescription().setupTable->wireOf(calvora::symbolic::SETUP_MIDI_CC);
        if (!wire.has_value())
            continue;
        SetSetupCommand command(calvora::symbolic::SETUP_MIDI_CC, 5);
        EXPECT_EQ(writtenBy(command, *unit), (std::vector<Bytes>{{12, (std::uint8_t) *wire, 5}})) << c.type;
    }
}

TEST(SingleValues, IndexesTheUnitDoesNotHaveFailWithoutWriting)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    SetParameterCommand parameter(999, 1);
    EXPECT_EQ(parameter.step(*unit, 0), OutgoingMessage::failed);
    EXPECT_FALSE(parameter.getErrorMessage().isEmpty());

    // A unit type without tables.
    FakeUnit bare;
    SetSetupCommand setup(calvora::symbolic::SETUP_LEVEL, 1);
    EXPECT_EQ(setup.step(bare, 0), OutgoingMessage::failed);
    EXPECT_TRUE(unit->channel.written().empty());
    EXPECT_TRUE(bare.channel.written().empty());
}

TEST(FullPreset, WritesPositionZeroAndEachValueAsOneByte)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // Values are reduced to their low byte, not clamped: 255 stays, 256 becomes 0 and 300 becomes
    // 44. They follow three header bytes: 2, the position and a zero.
    SetFullPresetCommand command({1, 2, 255, 256, 300}, 7);
    EXPECT_EQ(writtenBy(command, *unit), (std::vector<Bytes>{{2, 7, 0, 1, 2, 255, 0, 44}}));

    // 61 values and 3 header bytes make 64, the longest report this command sends; 62 values are
    // refused in the next test. The unit is used for a second time here, so the new report is the
    // last in its list.
    std::vector<int> full(61, 9);
    SetFullPresetCommand fits(full, 1);
    EXPECT_EQ(calvoratest::runSteps(fits, *unit), OutgoingMessage::done);
    EXPECT_EQ(unit->channel.writtenMessages().back().size(), 64u);
}

TEST(FullPreset, TooManyValuesOrABadPositionAreRefused)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    SetFullPresetCommand tooMany(std::vector<int>(62, 1), 1);
    EXPECT_EQ(tooMany.step(*unit, 0), OutgoingMessage::failed);
    SetFullPresetCommand badPosition({1}, 256);
    EXPECT_EQ(badPosition.step(*unit, 0), OutgoingMessage::failed);
    EXPECT_EQ(badPosition.getErrorMessage(), "Invalid preset position 256");
    EXPECT_TRUE(unit->channel.written().empty());
}

struct NameCase
{
    const char* what;
    const char* name; // UTF-8
    int position;
    std::vector<int> expected; // the whole report
};

std::vector<int> nameReport(int position, const std::string& bytes)
{
    // A name report is as long as its name, with no padding: 3, the position, the UTF-8 bytes and
    // a closing zero. The bytes are read as unsigned char, so those from 0x80 up enter the list as
    // positive numbers.
    std::vector<int> r{3, position};
    for (unsigned char c : bytes)
        r.push_back(c);
    r.push_back(0);
    return r;
}

class PresetNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PresetNames, AreUpperCasedAndCutToWholeCharactersWithin32Bytes)
{
    const auto c = GetParam();
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    SetPresetNameCommand command(juce::String::fromUTF8(c.name), c.position);
    const auto written = writtenBy(command, *unit);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], Bytes(c.expected.begin(), c.expected.end())) << c.what;
    // The name part is valid UTF-8.
    EXPECT_TRUE(
        juce::CharPointer_UTF8::isValidString((const char*) written[0].data() + 2, (int) written[0].size() - 3));
}

// The limit counts UTF-8 bytes, and a character that would cross it is dropped whole. So the cut
// names differ in length: 32 bytes for the 40 ASCII letters, 31 for 15 letters and eight two-byte
// characters, and 30 for ten of the eleven three-byte characters.
INSTANTIATE_TEST_SUITE_P(
    Names, PresetNames,
    ::testing::Values(
        NameCase{"nine lower-case characters", "clean amp", 4, nameReport(4, "CLEAN AMP")},
        NameCase{"40 characters", "abcdefghijabcdefghijabcdefghijabcdefghij", 128,
                 nameReport(128, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJAB")},
        NameCase{"empty", "", 0, nameReport(0, "")},
        // 15 ASCII characters and nine two-byte ones: 33 bytes, so the last character goes.
        NameCase{"two-byte character across the limit",
                 "abcdefghijklmno\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 1,
                 nameReport(1, "ABCDEFGHIJKLMNO\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89")},
        // Multi-byte names that fit are sent whole, not cut to their character count.
        NameCase{"short multi-byte name", "\xC3\x89t\xC3\x89", 2, nameReport(2, "\xC3\x89T\xC3\x89")},
        NameCase{"three-byte characters",
                 "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                 "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
                 3,
                 nameReport(3, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                               "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC")}));

TEST(PresetNames, TwelveBytesForANineCharacterName)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    SetPresetNameCommand command("clean amp", 4);
    EXPECT_EQ(command.getPresetName(), "CLEAN AMP");
    const auto written = writtenBy(command, *unit);
    EXPECT_EQ(written[0].size(), 12u);
}

TEST(SpeakerNames, FirstPartIsA58ByteFieldWithOrWithoutPosition)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // With a position the header has four bytes, 4, 15, the preset and the speaker, and the report
    // is 62 bytes long. Without one the position reads -1, the last two header bytes are left out
    // and the report has 60. The text field is 58 bytes in both.
    SetPresetSpeakerNameCommand positioned(juce::String("Cab A"), 5, 1);
    EXPECT_EQ(writtenBy(positioned, *unit), (std::vector<Bytes>{bytesOf({4, 15, 5, 1}, "Cab A", 62)}));

    auto legacyUnit = calvoratest::identifiedFakeUnit(3, 4, 12);
    SetPresetSpeakerNameCommand legacy(juce::String("Cab A"));
    EXPECT_EQ(legacy.getPosition(), -1);
    EXPECT_EQ(writtenBy(legacy, *legacyUnit), (std::vector<Bytes>{bytesOf({4, 15}, "Cab A", 60)}));
}

TEST(SpeakerNames, LongOrMultiByteNamesAreCutToWholeCharactersWithin58Bytes)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    const std::string ascii(70, 'x');
    SetPresetSpeakerNameCommand longName(juce::String(ascii), 0, 0);
    EXPECT_EQ(writtenBy(longName, *unit)[0], bytesOf({4, 15, 0, 0}, std::string(58, 'x')));

    // 57 ASCII bytes and a two-byte character: the character does not fit and is left out.
    auto second = calvoratest::identifiedFakeUnit(3, 4, 12);
    // 57 letters and a two-byte character make 59. Cutting at 58 would send half a character, so
    // it is left out and the last byte of the field is zero.
    SetPresetSpeakerNameCommand cut(juce::String::fromUTF8((std::string(57, 'a') + "\xC3\xA9").c_str()), 0, 0);
    EXPECT_EQ(writtenBy(cut, *second)[0], bytesOf({4, 15, 0, 0}, std::string(57, 'a'), 62));
}

TEST(SpeakerNames, PathPartCarriesItsNumber)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 13);
    calvora::SetPresetSpeakerPathCommand path(juce::String("/irs/room"), 9, 1, 2);
    EXPECT_EQ(writtenBy(path, *unit), (std::vector<Bytes>{bytesOf({4, 49, 9, 1, 2}, "/irs/room", 63)}));
}

struct SplitCase
{
    const char* what;
    int firmwareMinor;
    int type;
    std::vector<std::pair<int, int>> parts; // [first, last) characters of the name per message
};

class SpeakerNameSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SpeakerNameSplit, OneHundredTwentyCharacters)
{
    const auto c = GetParam();
    auto unit = calvoratest::identifiedFakeUnit(c.type, 4, c.firmwareMinor);
    std::string name;
    for (int i = 0; i < 120; ++i)
        name += (char) ('A' + i % 26);

    CompositeMessage composite;
    appendSpeakerNameMessages(composite, juce::String(name), 6, 1, *unit);
    std::vector<Bytes> expected{bytesOf({4, 15, 6, 1}, name.substr(0, 58))};
    // The loop starts at 1 because the first part has a header of its own and is listed above. k
    // is both the index in parts and the part number in the fifth byte: for type 3 on 4.13, k = 2
    // covers characters 116 to 119, padded to 63 bytes.
    for (size_t k = 1; k < c.parts.size(); ++k)
        expected.push_back(
            bytesOf({4, 49, 6, 1, (int) k},
                    name.substr((size_t) c.parts[k].first, (size_t) (c.parts[k].second - c.parts[k].first)), 63));
    EXPECT_EQ(writtenBy(composite, *unit), expected) << c.what;
}

// What reaches the unit depends on firmware and type: type 3 on 4.13 gets all 120 characters, type
// 14 loses the last 4 because it takes a single continuation, and 4.12 gets the first 58.
INSTANTIATE_TEST_SUITE_P(
    Firmware, SpeakerNameSplit,
    ::testing::Values(SplitCase{"4.13, firmwareAtLeast412", 13, 3, {{0, 58}, {58, 116}, {116, 120}}},
                      SplitCase{"4.13 on the partner unit", 13, 14, {{0, 58}, {58, 116}}},
                      SplitCase{"4.12", 12, 3, {{0, 58}}}));

TEST(SpeakerNames, ShortNamesSendNoContinuation)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 13);
    CompositeMessage composite;
    // Both calls add to one composite, which writes its messages in the order they were appended.
    // An empty name still gets its first part, a field of 58 zeros; only the continuations are
    // left out.
    appendSpeakerNameMessages(composite, "Room", 1, 0, *unit);
    appendSpeakerNameMessages(composite, "", 1, 1, *unit);
    EXPECT_EQ(writtenBy(composite, *unit),
              (std::vector<Bytes>{bytesOf({4, 15, 1, 0}, "Room", 62), bytesOf({4, 15, 1, 1}, "", 62)}));
}

TEST(SpeakerNames, MultiByteNamesContinueByteForByteAndEndOnACharacter)
{
    // 57 ASCII bytes then two-byte characters: the parts are consecutive pieces of the UTF-8
    // bytes, as the unit stores and reports them, so the name survives whole.
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 13);
    // The name has 57 + 40 = 97 bytes. The 58th is the first half of a character, and its second
    // half opens the next part. SetPresetSpeakerNameCommand on its own drops such a character,
    // because nothing follows to complete it.
    std::string name(57, 'a');
    for (int i = 0; i < 20; ++i)
        name += "\xC3\xA9";
    CompositeMessage composite;
    appendSpeakerNameMessages(composite, juce::String::fromUTF8(name.c_str()), 0, 0, *unit);
    const auto written = writtenBy(composite, *unit);
    ASSERT_EQ(written.size(), 2u);
    // The header has 4 bytes in the first part and 5 in the continuation. A zero inside the first
    // field would make the erase below cut the name short, so the comparison also proves that this
    // field is full.
    Bytes joined(written[0].begin() + 4, written[0].end());
    joined.insert(joined.end(), written[1].begin() + 5, written[1].end());
    joined.erase(std::find(joined.begin(), joined.end(), 0), joined.end());
    EXPECT_EQ(std::string(joined.begin(), joined.end()), name);

    // Longer than all parts together: the end is cut before a character that does not fit.
    std::string tooLong(173, 'b');
    // After 173 letters one byte is free, too few for a three-byte character. It goes as a whole,
    // and the third part holds 173 - 116 = 57 letters and a zero.
    tooLong += "\xE2\x82\xAC"; // 176 bytes of which the last three do not fit into 174
    auto second = calvoratest::identifiedFakeUnit(3, 4, 13);
    CompositeMessage cut;
    appendSpeakerNameMessages(cut, juce::String::fromUTF8(tooLong.c_str()), 0, 0, *second);
    const auto parts = writtenBy(cut, *second);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2], bytesOf({4, 49, 0, 0, 2}, std::string(57, 'b'), 63));
}

TEST(SavePreset, WritesThePosition)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    SavePresetCommand command(10);
    EXPECT_EQ(writtenBy(command, *unit), (std::vector<Bytes>{{4, 115, 10}}));
}

struct MoveCase
{
    std::vector<int> sources;
    int target;
    std::vector<std::pair<int, int>> moves;
};

class MovePlans : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MovePlans, BringTheSourcesTogetherBeforeTheTarget)
{
    const auto c = GetParam();
    EXPECT_EQ(MovePresetsCommand::planMoves(c.sources, c.target), c.moves);
    MovePresetsCommand command(c.sources, c.target);
    EXPECT_EQ(command.getPendingMoves(), c.moves);
}

// A pair takes a preset out and puts it in at the new place, which shifts those in between. For
// {5, 1, 9} and target 6, 5 stays, 1 goes to 4 and 9 to 6, giving 1, 5, 9, 6 in places 4 to 7.
// Sources below the target go highest first and end just before it; those above go lowest first,
// so no move shifts a source still waiting. Duplicates count once, and the order given by the
// caller is not kept.
INSTANTIATE_TEST_SUITE_P(Examples, MovePlans,
                         ::testing::Values(MoveCase{{5, 1, 9}, 6, {{5, 5}, {1, 4}, {9, 6}}},
                                           MoveCase{{2, 3}, 0, {{2, 0}, {3, 1}}},
                                           MoveCase{{7, 8}, 10, {{8, 9}, {7, 8}}}, MoveCase{{4}, 4, {{4, 4}}},
                                           MoveCase{{3, 3, 1}, 2, {{1, 1}, {3, 2}}}, MoveCase{{}, 5, {}}));

// Answers every [4, 104], [4, 105] and [4, 14] with [4, 13].
void confirmEverything(FakeUnit& unit)
{
    unit.channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            if (written.size() >= 2 && written[0] == 4 && (written[1] == 104 || written[1] == 105 || written[1] == 14))
                channel.push(report({4, 13}));
        });
}

TEST(MovePresets, EachMoveWaitsForItsConfirmationThenTheBatchEnds)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    struct Bar : common::ProgressBar
    {
        void messageChanged(int, const juce::String&) override {}
        void progressed() override {}
        void started() override {}
        void shownChanged() override {}
    } bar;
    bar.start(0, 3);
    MovePresetsCommand command({5, 1, 9}, 6, &bar);

    // Without the unit's confirmation the second move is not written.
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::pending);
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::pending);
    EXPECT_EQ(unit->channel.writtenMessages(), (std::vector<Bytes>{{4, 104, 5, 5}}));

    // The responder answers only what is written from now on. The first move is already out, so
    // its confirmation has to be pushed by hand, or the command would go on waiting for it.
    confirmEverything(*unit);
    unit->channel.push(report({4, 13}));
    EXPECT_EQ(calvoratest::runSteps(command, *unit), OutgoingMessage::done);
    EXPECT_EQ(unit->channel.writtenMessages(),
              (std::vector<Bytes>{{4, 104, 5, 5}, {4, 104, 1, 4}, {4, 104, 9, 6}, {4, 14}}));
    EXPECT_EQ(unit->channel.acknowledgementCount(), 4);
    EXPECT_EQ(bar.getCurrentStep(), 3);
}

TEST(ClearPresets, ClearsInOrderThenEndsTheBatch)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    ClearPresetsCommand command({4, 9});
    const std::vector<Bytes> expected{{4, 105, 4}, {4, 105, 9}, {4, 14}};
    // One round for each message. The two pending steps leave room for taking in the previous
    // confirmation and writing the next message, and the size check shows that none is sent ahead
    // of its turn. After the last confirmation a single step must be enough.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::pending); // writes, or waits
        EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::pending); // waits
        EXPECT_EQ(unit->channel.writtenMessages().size(), i + 1);
        EXPECT_EQ(unit->channel.writtenMessages().back(), expected[i]);
        unit->channel.push(report({4, 13}));
        if (i + 1 == expected.size())
        {
            EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::done);
        }
    }
}

TEST(PresetBatches, EmptyListsWriteNothing)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    MovePresetsCommand move({}, 3);
    ClearPresetsCommand clear({});
    // An empty list leaves out the end-of-batch message too, so there is no confirmation to wait
    // for and the first step is already done.
    EXPECT_EQ(move.step(*unit, 0), OutgoingMessage::done);
    EXPECT_EQ(clear.step(*unit, 0), OutgoingMessage::done);
    EXPECT_TRUE(unit->channel.written().empty());
}

TEST(PresetBatches, PositionsBeyondAByteAreRefusedBeforeAnyWrite)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    confirmEverything(*unit);
    // Position 4 is valid and comes first, yet nothing may be written: the list is checked as a
    // whole, so that a bad entry cannot leave the batch half done. With the responder in place a
    // clear of 4 would be confirmed, and the run would not merely stall there.
    ClearPresetsCommand clear({4, 300});
    EXPECT_EQ(calvoratest::runSteps(clear, *unit), OutgoingMessage::failed);
    EXPECT_EQ(clear.getErrorMessage(), "Invalid preset position 300");
    // Both sources fit into a byte but their destinations do not: for target 300 the plan is 255
    // to 299, then 254 to 298.
    MovePresetsCommand move({254, 255}, 300);
    EXPECT_EQ(calvoratest::runSteps(move, *unit), OutgoingMessage::failed);
    EXPECT_TRUE(unit->channel.written().empty());
}

TEST(PresetBatches, UnconfirmedEndOfBatchStaysPending)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            if (written.size() >= 2 && written[1] == 105)
                channel.push(report({4, 13}));
        });
    ClearPresetsCommand command({1});
    EXPECT_EQ(calvoratest::runSteps(command, *unit, 50), OutgoingMessage::pending);
    EXPECT_EQ(command.getState(), 3);
    // The clear of preset 1 was written and confirmed, then the end of the batch, which waits.
    EXPECT_EQ(unit->channel.writtenMessages(), (std::vector<Bytes>{{4, 105, 1}, {4, 14}}));
    EXPECT_EQ(unit->channel.acknowledgementCount(), 1);
    EXPECT_FALSE(command.isFailed());
}

TEST(EndOfBatch, EndsAtTheFirstConfirmation)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    EndOfBatchCommand command;
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::pending);
    unit->channel.push(report({4, 16})); // not a confirmation: dispatched
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::pending);
    unit->channel.push(report({4, 13}));
    EXPECT_EQ(command.step(*unit, 0), OutgoingMessage::done);
    EXPECT_EQ(unit->channel.writtenMessages(), (std::vector<Bytes>{{4, 14}}));
    EXPECT_EQ(unit->dispatched.size(), 1u);
}

calvora::Preset samplePreset()
{
    std::map<int, int> values;
    for (int i = 0; i < calvora::symbolic::PARAM_COUNT; ++i)
        values[i] = i + 10;
    return calvora::Preset({2, "clean"}, values, "Room", "Hall");
}

TEST(UpdatePreset, NameSpeakersAndValuesThenTheUnitsConfirmation)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    UpdatePresetCommand command(17, samplePreset(), *unit);
    // The constructor already builds the four messages: the name, two speaker names and the
    // values. The unit confirms just once, so a single {4, 13} has to do for all of them.
    EXPECT_EQ(command.getPendingMessages().size(), 4u);
    EXPECT_EQ(calvoratest::runSteps(command, *unit, 20), OutgoingMessage::pending); // waits for [4, 13]
    unit->channel.push(report({4, 13}));
    EXPECT_EQ(calvoratest::runSteps(command, *unit), OutgoingMessage::done);

    std::vector<int> values;
    for (int i = 0; i < calvora::symbolic::PARAM_COUNT; ++i)
        values.push_back(i + 10);
    Bytes full{2, 17, 0};
    for (int v : values)
        full.push_back((std::uint8_t) v);
    EXPECT_EQ(unit->channel.writtenMessages(),
              (std::vector<Bytes>{bytesOf({3, 17}, "CLEAN", 8), bytesOf({4, 15, 17, 0}, "Room", 62),
                                  bytesOf({4, 15, 17, 1}, "Hall", 62), full}));
}

TEST(UpdatePreset, LegacyFormatSendsOneSpeakerAndTheFirst35Values)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    auto preset = samplePreset();
    // The format of the preset decides the layout, not the firmware: this unit is a 4.12 one as in
    // the test before, but it gets one speaker name without position bytes and 35 values.
    preset.format = 3;
    // A missing value must be sent as 0 and keep its place; leaving it out would move the later
    // values one index down.
    preset.parameters.erase(5);
    UpdatePresetCommand command(2, std::move(preset), *unit);
    unit->channel.push(report({4, 13}));
    EXPECT_EQ(calvoratest::runSteps(command, *unit), OutgoingMessage::done);
    const auto written = unit->channel.writtenMessages();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1], bytesOf({4, 15}, "Room", 60));
    ASSERT_EQ(written[2].size(), 3u + 35u);
    EXPECT_EQ(written[2][3 + 5], 0);
    EXPECT_EQ(written[2][3 + 34], 34 + 10);
}

TEST(UpdateStarPreset, WritesAtTheStarPositionAndWaitsForNothing)
{
    auto unit = calvoratest::identifiedFakeUnit(14, 4, 13);
    UpdateStarPresetCommand command(samplePreset(), *unit);
    // 3 is the star position of type 14 on firmware 4, the same at which the name listing ends.
    // The command takes it from the unit and not from the caller.
    EXPECT_EQ(command.getPosition(), 3);
    EXPECT_EQ(calvoratest::runSteps(command, *unit), OutgoingMessage::done);
    const auto written = unit->channel.writtenMessages();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0][1], 3);
    EXPECT_EQ(written[3][0], 2);
    EXPECT_EQ(written[3][1], 3);
}

TEST(UpdatePreset, AFailingPartFailsTheComposite)
{
    auto unit = calvoratest::identifiedFakeUnit(3, 4, 12);
    // The name message comes first and refuses 300. The composite stops there and hands on that
    // message's error text, so the speaker names and values behind it are not sent either.
    UpdatePresetCommand command(300, samplePreset(), *unit);
    EXPECT_EQ(calvoratest::runSteps(command, *unit), OutgoingMessage::failed);
    EXPECT_EQ(command.getErrorMessage(), "Invalid preset position 300");
    EXPECT_TRUE(unit->channel.written().empty());
}
} // namespace
