// The unit's preset-name list, its labels and the star-preset operations; the preset record's
// speaker names.
#include "support/IdentifiedFakeUnit.h"
#include "support/LogCapture.h"
#include "support/SteppingFakeUnit.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/CalvoraModule.h"
#include "calvora/Preset.h"
#include "calvora/PresetManager.h"
#include "calvora/UserContent.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/protocol/PresetNameChangedMessage.h"
#include "calvora/symbolic/ParameterIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvora::PresetManager;
using calvora::PresetsChangedEvent;
using calvora::protocol::PresetNameEntry;
using calvoratest::Bytes;
using calvoratest::report;
using calvoratest::SteppingFakeUnit;
namespace symbolic = calvora::symbolic;

// Makes entries named P0, P1 and so on, with kinds running 1, 2, 3 in turn. Entry 5 gets kind 1 +
// 5 % 3 = 3. The last entry serves as the star preset's name.
std::vector<PresetNameEntry> listOf(int count)
{
    std::vector<PresetNameEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({1 + i % 3, "P" + juce::String(i)});
    return entries;
}

// Builds units of a chosen type and counts the change events of their preset manager, checking
// that every event names that manager.
class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { calvora::initializeModule(); }

    std::unique_ptr<SteppingFakeUnit> unitOfType(int type, int minor = 12)
    {
        auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(type, 4, minor);
        // Assigning here replaces the observer of an earlier unit, so a test that builds two units
        // goes on counting for the latest one.
        counter = std::make_unique<common::ObserverFunction<PresetsChangedEvent>>(
            unit->getPresetManager(),
            [this, manager = &unit->getPresetManager()](const PresetsChangedEvent& e)
            {
                EXPECT_EQ(e.manager, manager);
                ++events;
            });
        return unit;
    }

    // A preset-name report as the unit sends it, read and published as the unit's dispatcher
    // does.
    static void reportName(calvora::Calvora& unit, int position, int kindByte, const std::string& name)
    {
        // Byte 1 carries the position, byte 2 the kind, and the name starts at byte 3. The rest of
        // the report stays zero and ends the name.
        Bytes r = report({3, position, kindByte});
        std::copy(name.begin(), name.end(), r.begin() + 3);
        calvora::protocol::PresetNameChangedMessage message;
        message.processMessage(unit, r.data());
        // Observers receive a pointer to a local message, valid for the length of this call.
        unit.getIncomingMessageSubject().notify({&message});
    }

    int events = 0;
    std::unique_ptr<common::ObserverFunction<PresetsChangedEvent>> counter;
};

TEST_F(PresetManagerTest, SetPresetsKeepsAsManyAsTheUnitHasAndTheStarNameLast)
{
    struct Case
    {
        int type;
        int entries;
        size_t kept;
    };
    // Type 3 holds 128 presets, type 7 holds 99 and type 14 holds 3. A longer list is cut to that
    // size and a shorter one is filled up, but the star name comes from the last entry given: P128
    // for 129 entries, even where 99 are kept.
    for (const auto& c : {Case{3, 129, 128}, Case{7, 129, 99}, Case{14, 4, 3}, Case{3, 10, 128}})
    {
        auto unit = unitOfType(c.type);
        auto& manager = unit->getPresetManager();
        // Starts the count afresh so that it covers just the call below.
        events = 0;
        EXPECT_TRUE(manager.setPresets(listOf(c.entries)));
        EXPECT_EQ(manager.getPresets().size(), c.kept) << c.type;
        EXPECT_EQ(manager.getStarPresetName(), "P" + juce::String(c.entries - 1)) << c.type;
        EXPECT_EQ(manager.getPresetName(0), "P0");
        EXPECT_EQ(events, 1);
        // The observer is dropped while the unit it watches still exists. The unit goes away at
        // the end of this pass.
        counter.reset();
    }
}

TEST_F(PresetManagerTest, ShortListIsFilledWithEmptyEntries)
{
    auto unit = unitOfType(3);
    auto& manager = unit->getPresetManager();
    manager.setPresets(listOf(10));
    EXPECT_EQ(manager.getPresets()[9].name, "P9"); // a stored preset in a list without star
    // Filler entries have kind 0 and an empty name.
    EXPECT_EQ(manager.getPresets()[10], (PresetNameEntry{0, ""}));
    EXPECT_EQ(manager.getPresetName(127), "");
    // 128 is the star's position and not part of the list, so it gives an empty name, as a
    // negative position does.
    EXPECT_EQ(manager.getPresetName(128), "");
    EXPECT_EQ(manager.getPresetName(-1), "");
}

TEST_F(PresetManagerTest, Labels)
{
    auto unit = unitOfType(3);
    auto& manager = unit->getPresetManager();
    auto entries = listOf(129);
    // The kind chooses the letter of the label: 1 gives A, 2 gives S, 3 gives I, and 0 gives none.
    entries[0].kind = 1;
    entries[9].kind = 2;
    entries[127].kind = 3;
    entries[4].kind = 0;
    manager.setPresets(entries);
    EXPECT_EQ(manager.getPresetDisplayName(0), "A001");
    // The number is the position plus one, padded to three digits: position 9 becomes 010.
    EXPECT_EQ(manager.getPresetDisplayName(9), "S010");
    EXPECT_EQ(manager.getPresetDisplayName(127), "I128");
    EXPECT_EQ(manager.getPresetDisplayName(4), "005");
    // A position outside the list has no kind, so the label is the bare number.
    EXPECT_EQ(manager.getPresetDisplayName(500), "501");

    // The partner unit labels its three presets by letter.
    auto partner = unitOfType(14);
    partner->getPresetManager().setPresets(listOf(4));
    // The letter counts up from A with the position and is padded to four characters, the width of
    // a label such as A001.
    EXPECT_EQ(partner->getPresetManager().getPresetDisplayName(0), "   A");
    EXPECT_EQ(partner->getPresetManager().getPresetDisplayName(2), "   C");
}

TEST_F(PresetManagerTest, FollowsPresetNameReports)
{
    auto unit = unitOfType(3);
    auto& manager = unit->getPresetManager();
    manager.setPresets(listOf(129));
    std::vector<juce::String> starNames;
    common::ObserverFunction<juce::String> starObserver(manager.getStarNameSubject(),
                                                        [&](const juce::String& n) { starNames.push_back(n); });
    events = 0;

    // Position 128 is one past the last stored preset of this type, so the report renames the
    // star. Preset 127 must stay as it was, and star observers receive the new name.
    reportName(*unit, 128, 1, "NEW STAR");
    EXPECT_EQ(manager.getStarPresetName(), "NEW STAR");
    EXPECT_EQ(manager.getPresetName(127), "P127");
    EXPECT_EQ(events, 1);
    EXPECT_EQ(starNames, (std::vector<juce::String>{"NEW STAR"}));

    reportName(*unit, 5, 2, "RENAMED");
    // Position 5 had kind 3 from listOf, and it shows 3 after a report whose kind byte is 2.
    EXPECT_EQ(manager.getPresets()[5], (PresetNameEntry{3, "RENAMED"}));
    EXPECT_EQ(events, 2);
}

TEST_F(PresetManagerTest, ReportsForPositionsOutsideTheListChangeNothing)
{
    auto unit = unitOfType(7);
    auto& manager = unit->getPresetManager();
    manager.setPresets(listOf(129));
    const auto before = manager.getPresets();
    events = 0;
    // This type keeps 99 presets, so 120 lies beyond both the list and its star.
    reportName(*unit, 120, 0, "BEYOND");
    reportName(*unit, 255, 0, "FAR BEYOND");
    EXPECT_EQ(manager.getPresets(), before);
    EXPECT_EQ(manager.getStarPresetName(), "P128");
    // A report that changes nothing still raises an event, so observers cannot take an event as
    // proof of a change.
    EXPECT_EQ(events, 2);
}

TEST_F(PresetManagerTest, ApplyPresetNamesRaisesOneEventForSeveral)
{
    auto unit = unitOfType(3);
    auto& manager = unit->getPresetManager();
    manager.setPresets(listOf(129));
    events = 0;
    // Positions and entries are paired by index: 1 with ONE, 2 with TWO, 128 with the star, and -3
    // is skipped. The four pairs together raise one event.
    manager.applyPresetNames({1, 2, 128, -3}, {{1, "ONE"}, {2, "TWO"}, {3, "STAR"}, {1, "NEGATIVE"}});
    EXPECT_EQ(manager.getPresetName(1), "ONE");
    EXPECT_EQ(manager.getPresetName(2), "TWO");
    EXPECT_EQ(manager.getStarPresetName(), "STAR");
    EXPECT_EQ(events, 1);
    // Fewer entries than positions: the extra positions are left alone.
    manager.applyPresetNames({3, 4}, {{1, "THREE"}});
    EXPECT_EQ(manager.getPresetName(3), "THREE");
    EXPECT_EQ(manager.getPresetName(4), "P4");
}

TEST_F(PresetManagerTest, LoadPresetsThroughTheUnit)
{
    auto unit = unitOfType(3);
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            // The length is checked first because the bytes below are read by index, and other
            // messages may be shorter.
            if (written.size() < 3 || written[0] != 4 || written[1] != 9)
                return;
            // Positions 0 to 128 inclusive make 129 reports. The name's digit is the position
            // modulo 10, so the star at 128 arrives as N8.
            for (int p = 0; p <= 128; ++p)
                channel.push(report({3, p, 1, 'N', '0' + p % 10}));
        });
    auto& manager = unit->getPresetManager();
    EXPECT_TRUE(manager.loadPresets(30000));
    // The third byte asks for 129 names: the 128 presets and the star.
    EXPECT_EQ(unit->channel.writtenMessages()[0], (Bytes{4, 9, 129}));
    EXPECT_EQ(manager.getPresets().size(), 128u);
    EXPECT_EQ(manager.getPresetName(3), "N3");
    EXPECT_EQ(manager.getStarPresetName(), "N8");
}

TEST_F(PresetManagerTest, FailedLoadKeepsTheList)
{
    auto unit = unitOfType(3);
    auto& manager = unit->getPresetManager();
    manager.setPresets(listOf(129));
    // The link fails after the list has been filled, so a load that cleared the list before asking
    // would lose P3.
    unit->channel.setDisconnected(true);
    // The capture has to exist before the call whose log text is checked.
    testsupport::LogCapture log;
    EXPECT_FALSE(manager.loadPresets(30000));
    EXPECT_TRUE(log.text().contains("Fail to get presets: Device not connected")) << log.text();
    EXPECT_EQ(manager.getPresetName(3), "P3");
}

TEST_F(PresetManagerTest, SaveStarPresetRenamesTheStarFirstThenSaves)
{
    auto unit = unitOfType(3);
    auto& manager = unit->getPresetManager();
    // The name goes out in capitals.
    EXPECT_TRUE(manager.saveStarPresetToCalvora(10, "my sound"));
    // The rename is a report of mode 3 for position 128, the star, with a zero behind the name.
    // The save to position 10 must follow it, so that the preset is stored under its new name.
    Bytes rename{3, 128, 'M', 'Y', ' ', 'S', 'O', 'U', 'N', 'D', 0};
    EXPECT_EQ(unit->channel.writtenMessages(), (std::vector<Bytes>{rename, {4, 115, 10}}));
}

TEST_F(PresetManagerTest, FailedRenameSavesNothing)
{
    auto unit = unitOfType(3);
    unit->channel.setWriteFails(true);
    testsupport::LogCapture log;
    EXPECT_FALSE(unit->getPresetManager().saveStarPresetToCalvora(10, "x"));
    EXPECT_TRUE(log.text().contains("Fail to rename preset")) << log.text();
    // One executed message means the save was not even tried. Saving after a failed rename would
    // store the preset under the old name.
    EXPECT_EQ(unit->executed, 1);
}

TEST_F(PresetManagerTest, SaveThatFailsAfterTheRenameIsReported)
{
    auto unit = unitOfType(3);
    // The rename goes through; the link fails from then on.
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            if (!written.empty() && written[0] == 3)
                channel.setWriteFails(true);
        });
    testsupport::LogCapture log;
    EXPECT_FALSE(unit->getPresetManager().saveStarPresetToCalvora(10, "x"));
    EXPECT_TRUE(log.text().contains("Fail to save preset")) << log.text();
    EXPECT_FALSE(log.text().contains("Fail to rename preset")) << log.text();
    // The refused save is not recorded, so the rename is the one message in the list.
    EXPECT_EQ(unit->channel.writtenMessages().size(), 1u);
}

TEST_F(PresetManagerTest, StarPresetParametersFromTheUnit)
{
    auto unit = unitOfType(3);
    unit->channel.setResponder(
        [](calvoratest::FakeChannel& channel, const Bytes& written)
        {
            if (written.size() >= 2 && written[0] == 4 && written[1] == 10)
                for (int w = 0; w < symbolic::PARAM_COUNT; ++w)
                    channel.push(report({1, w, w * 2}));
        });
    // The result is keyed by symbolic number. The responder sends twice the position as value,
    // which shows that values land on the right keys.
    const auto values = unit->getPresetManager().getStarPresetParameters();
    ASSERT_EQ(values.size(), (size_t) symbolic::PARAM_COUNT);
    EXPECT_EQ(values.at(symbolic::PARAM_EQ_F0), 2 * symbolic::PARAM_EQ_F0);

    unit->channel.setDisconnected(true);
    testsupport::LogCapture log;
    // A failed query gives an empty map and a log entry, so callers have to be ready for missing
    // parameters.
    EXPECT_TRUE(unit->getPresetManager().getStarPresetParameters().empty());
    EXPECT_TRUE(log.text().contains("Fail to query preset parameters")) << log.text();
}

TEST_F(PresetManagerTest, NextAndPreviousWrapAndSkipTheStar)
{
    auto partner = unitOfType(14);
    auto& manager = partner->getPresetManager();
    manager.setPresets(listOf(4));
    EXPECT_EQ(manager.getNextPosition(0), 1);
    // From the last preset, 2, the step goes to 0 and not to the star at 3.
    EXPECT_EQ(manager.getNextPosition(2), 0);
    EXPECT_EQ(manager.getPreviousPosition(0), 2);
}

TEST_F(PresetManagerTest, NextAndPreviousFollowOneRuleFromAnyPosition)
{
    // The partner unit keeps three presets (its star is at 3): the positions 0, 1, 2 form a ring.
    // Positions outside the list, negative ones too, wrap the same way in both directions.
    auto partner = unitOfType(14);
    auto& manager = partner->getPresetManager();
    manager.setPresets(listOf(4));
    struct Case
    {
        int position, next, previous;
    };
    // Both directions first bring the position into 0 to 2. For -5 that is 1, so next is 2 and
    // previous is 0; for 3 it is 0, giving 1 and 2. A plain % would not do, since -5 % 3 is -2 in
    // C++.
    const Case cases[] = {{0, 1, 2},  {1, 2, 0},   {2, 0, 1},   {3, 1, 2}, {-1, 0, 1},
                          {-5, 2, 0}, {-15, 1, 2}, {-13, 0, 1}, {7, 2, 0}, {-4, 0, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(manager.getNextPosition(c.position), c.next) << c.position;
        EXPECT_EQ(manager.getPreviousPosition(c.position), c.previous) << c.position;
    }
}

TEST_F(PresetManagerTest, UserContentFromPresetNamesAndCabinets)
{
    auto unit = unitOfType(3);
    // Entries of kind 0 named USER count as defaults, so a full list of them is not user content
    // although the names are not empty.
    std::vector<PresetNameEntry> allEmpty(129, PresetNameEntry{0, "USER"});
    unit->getPresetManager().setPresets(allEmpty);
    EXPECT_FALSE(calvora::hasNonDefaultPresets(*unit));
    EXPECT_FALSE(calvora::hasUserContent(*unit));

    unit->getCabinetBankManager().setBank({{0, "Cab", {}}});
    EXPECT_TRUE(calvora::hasCabinets(*unit));
    EXPECT_TRUE(calvora::hasUserContent(*unit));

    // The cabinets are cleared first, so that the content found below can come from the presets
    // alone.
    unit->getCabinetBankManager().setBank({});
    // One entry of kind 1 among the defaults is enough.
    unit->getPresetManager().applyPresetNames({7}, {{1, "MINE"}});
    EXPECT_TRUE(calvora::hasNonDefaultPresets(*unit));
    EXPECT_TRUE(calvora::hasUserContent(*unit));
}

TEST(Preset, DefaultAndBuilt)
{
    calvora::Preset empty;
    EXPECT_EQ(empty.kind, 0);
    EXPECT_EQ(empty.format, 4);
    EXPECT_TRUE(empty.parameters.empty());
    calvora::Preset built({3, "IR"}, {{symbolic::PARAM_PRESET_MODE, 2}}, "a", "b");
    EXPECT_EQ(built.format, 4);
    EXPECT_EQ(built.kind, 3);
    EXPECT_EQ(built.getParameter(symbolic::PARAM_PRESET_MODE), 2);
    // The second argument is returned when the preset does not hold the parameter.
    EXPECT_EQ(built.getParameter(symbolic::PARAM_EQ, -1), -1);
}

TEST(Preset, SpeakerNamesFromTheBankCaches)
{
    auto unit = calvoratest::identifiedFakeUnit<SteppingFakeUnit>(3, 4, 12);
    // Two cabinets, four entries in user IR bank 1 and one in bank 2 give the cases below valid
    // and invalid slots.
    unit->getCabinetBankManager().setBank({{0, "Cab0", {}}, {1, "Cab1", {}}});
    std::vector<calvora::protocol::UserIREntry> bank1{
        {0, "IR0", {}, 0}, {1, "IR1", {}, 0}, {2, "IR2", {}, 0}, {3, "IR3", {}, 0}};
    unit->getUserIRBankManager().setBank(1, bank1);
    unit->getUserIRBankManager().setBank(2, std::vector<calvora::protocol::UserIREntry>{{0, "B2", {}, 0}});

    struct Case
    {
        const char* what;
        std::map<int, int> parameters;
        juce::String first, second;
    };
    // The folder parameter counts from 0 and the banks from 1. Folder 0 with wave 3 gives IR3 from
    // bank 1, and folder 1 with wave 0 gives B2 from bank 2. Wave 9 is past the four entries, and
    // folder 3 would be bank 4, which was not filled. In the cabinet case speaker 1 gives Cab1,
    // and the second name stays empty.
    const std::vector<Case> cases{
        {"user IRs",
         {{symbolic::PARAM_PRESET_MODE, 2},
          {symbolic::PARAM_SIMUHP_FOLDER_IR_0, 0},
          {symbolic::PARAM_SIMUHP_WAVE0, 3},
          {symbolic::PARAM_SIMUHP_FOLDER_IR_1, 1},
          {symbolic::PARAM_SIMUHP_WAVE1, 0}},
         "IR3",
         "B2"},
        {"user IR slot beyond the bank",
         {{symbolic::PARAM_PRESET_MODE, 2},
          {symbolic::PARAM_SIMUHP_FOLDER_IR_0, 0},
          {symbolic::PARAM_SIMUHP_WAVE0, 9},
          {symbolic::PARAM_SIMUHP_FOLDER_IR_1, 3},
          {symbolic::PARAM_SIMUHP_WAVE1, 0}},
         "",
         ""},
        {"user IR parameters missing", {{symbolic::PARAM_PRESET_MODE, 2}}, "", ""},
        {"cabinet", {{symbolic::PARAM_PRESET_MODE, 0}, {symbolic::PARAM_SIMUHP_SPEAKER, 1}}, "Cab1", ""},
        {"cabinet beyond the list", {{symbolic::PARAM_SIMUHP_SPEAKER, 2}}, "", ""},
        {"cabinet negative", {{symbolic::PARAM_SIMUHP_SPEAKER, -1}}, "", ""},
    };
    for (const auto& c : cases)
    {
        // Both names start as "old", so an expected empty name shows that the update cleared it
        // and did not leave it alone.
        calvora::Preset preset({2, "P"}, c.parameters, "old", "old");
        // The update reports success even when no name is found.
        EXPECT_TRUE(preset.updateSpeakerNames(*unit));
        EXPECT_EQ(preset.speakerNames[0], c.first) << c.what;
        EXPECT_EQ(preset.speakerNames[1], c.second) << c.what;
    }
}
} // namespace
