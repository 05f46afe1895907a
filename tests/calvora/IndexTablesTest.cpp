/*
 * Checks which index tables a hardware type and sub type receive, and how those tables translate
 * between names, symbolic numbers and wire positions. The helper describe fills in a description
 * and lets chooseIndexTables set its table pointers and counts. The parameterized tests then
 * compare counts and spot entries, and the later ones cover the parameter, information and string
 * tables. The last two check that table sets are shared between calls and that a second choice on
 * the same description clears the first.
 */
#include "calvora/HardwareDescription.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/symbolic/IndexTableSet.h"
#include "calvora/symbolic/InformationIndex.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/SetupIndex.h"
#include "calvora/symbolic/StringIndex.h"

#include <gtest/gtest.h>

namespace
{
using namespace calvora::symbolic;

// The description comes back by value while its tables are reached through pointers, so what it
// points to has to outlive this call.
calvora::HardwareDescription describe(int type, int subType = -1)
{
    calvora::HardwareDescription d;
    d.type = type;
    d.subType = subType;
    calvora::HardwareDescriptionInitializer::chooseIndexTables(d);
    return d;
}

// Expected sizes for one type and sub type. A parameter count of 0 also stands for having no
// tables at all, which the test uses to predict hasIndexTables and the string table pointer.
struct Counts
{
    int type, subType, parameters, setup, information;
};

class TableCounts : public ::testing::TestWithParam<Counts>
{
};

TEST_P(TableCounts, EntryCountsOfTheChosenTables)
{
    const auto c = GetParam();
    const auto d = describe(c.type, c.subType);
    EXPECT_EQ(d.parameterCount, c.parameters);
    EXPECT_EQ(d.setupCount, c.setup);
    EXPECT_EQ(d.informationCount, c.information);
    EXPECT_EQ(d.hasIndexTables(), c.parameters != 0);
    EXPECT_EQ(d.stringTable != nullptr, c.parameters != 0);
    // Types without tables leave this pointer null, so the entry count is read behind a check.
    if (d.stringTable != nullptr)
    {
        EXPECT_EQ(d.stringTable->getEntryCount(), 3);
    }
}

// For type 9 the sub type decides: 3 gives 11 setup entries, 4, 5 and -1 give 9, while 2 and
// 0x7FFFFFFF give no tables.
INSTANTIATE_TEST_SUITE_P(EveryType, TableCounts,
                         ::testing::Values(Counts{3, -1, 51, 18, 7}, Counts{4, -1, 51, 18, 7}, Counts{7, -1, 51, 12, 7},
                                           Counts{14, -1, 51, 6, 7}, Counts{9, 3, 51, 11, 7}, Counts{9, 4, 51, 9, 7},
                                           Counts{9, 5, 51, 9, 7}, Counts{9, -1, 51, 9, 7}, Counts{1, -1, 0, 0, 0},
                                           Counts{2, -1, 0, 0, 0}, Counts{6, -1, 0, 0, 0}, Counts{9, 2, 0, 0, 0},
                                           Counts{9, 0x7FFFFFFF, 0, 0, 0}, Counts{200, -1, 0, 0, 0}));

// One entry of a setup table, checked in every direction.
struct SetupEntry
{
    int type, subType;
    const char* name;
    int symbolic;
    int wire; // -1000: the variant has no such entry
};

class SetupEntries : public ::testing::TestWithParam<SetupEntry>
{
};

TEST_P(SetupEntries, BothDirections)
{
    const auto e = GetParam();
    const auto d = describe(e.type, e.subType);
    // The assertion ends the test here on null, before the dereference below.
    ASSERT_NE(d.setupTable, nullptr);
    const auto& table = *d.setupTable;
    // An absent entry has no wire position to start from, so just the lookups by name and by
    // symbolic number are checked.
    if (e.wire == -1000)
    {
        EXPECT_FALSE(table.contains(e.name));
        EXPECT_FALSE(table.find(e.name).has_value());
        EXPECT_FALSE(table.wireOf(e.symbolic).has_value());
        return;
    }
    EXPECT_TRUE(table.contains(e.name));
    // The lookup returns an optional. An empty one is unequal to every int, so a missing entry
    // fails this comparison without a separate has_value check.
    EXPECT_EQ(table.find(e.name), e.wire);
    EXPECT_EQ(table.wireOf(e.symbolic), e.wire);
    EXPECT_EQ(table.symbolicOf(e.wire), e.symbolic);
    EXPECT_EQ(table.nameOf(e.wire), e.name);
}

// One symbolic number can sit at different wire positions: SETUP_MIDI_CHANNEL is 13 for type 4, 8
// for type 9 with sub type 3, and absent for type 7.
INSTANTIATE_TEST_SUITE_P(SpotChecks, SetupEntries,
                         ::testing::Values(
                             // Variant A keeps its own wire order past position 12.
                             SetupEntry{4, -1, "SETUP_MIDI_CHANNEL", SETUP_MIDI_CHANNEL, 13},
                             SetupEntry{4, -1, "DUMMY_CCIR_PRESENCE", DUMMY_CCIR_PRESENCE, 15},
                             SetupEntry{3, -1, "SETUP_SPDIF_MODE", SETUP_SPDIF_MODE, 14},
                             SetupEntry{3, -1, "DUMMY_AUX_MUTE", DUMMY_AUX_MUTE, 17},
                             SetupEntry{3, -1, "SETUP_FOOTSWITCH_A", SETUP_FOOTSWITCH_A, 6},
                             SetupEntry{3, -1, "SETUP_AUX_LEVEL", SETUP_AUX_LEVEL, -1000},
                             SetupEntry{7, -1, "SETUP_AUX_LEVEL", SETUP_AUX_LEVEL, 6},
                             SetupEntry{7, -1, "SETUP_SCREENSAVER_TIME", SETUP_SCREENSAVER_TIME, 11},
                             SetupEntry{7, -1, "SETUP_MIDI_CHANNEL", SETUP_MIDI_CHANNEL, -1000},
                             SetupEntry{14, -1, "SETUP_FLAG_PRESET_MODIF", SETUP_FLAG_PRESET_MODIF, 5},
                             SetupEntry{14, -1, "SETUP_MIDI_CC", SETUP_MIDI_CC, -1000},
                             SetupEntry{9, 3, "SETUP_CCIR_PHASE", SETUP_CCIR_PHASE, 9},
                             SetupEntry{9, 3, "SETUP_CCIR_PRESENCE", SETUP_CCIR_PRESENCE, 10},
                             SetupEntry{9, 3, "SETUP_MIDI_CHANNEL", SETUP_MIDI_CHANNEL, 8},
                             SetupEntry{9, 4, "SETUP_CCIR_PHASE", SETUP_CCIR_PHASE, -1000},
                             SetupEntry{9, 4, "SETUP_MIDI_CC", SETUP_MIDI_CC, 6},
                             SetupEntry{9, -1, "SETUP_MIDI_PC", SETUP_MIDI_PC, 7},
                             SetupEntry{9, 5, "SETUP_LEVEL", SETUP_LEVEL, 0}));

TEST(IndexTables, ParameterTableIsTheSameListForEveryType)
{
    for (auto [type, subType] : {std::pair{3, -1}, {4, -1}, {7, -1}, {14, -1}, {9, 3}, {9, 4}})
    {
        SCOPED_TRACE(type);
        const auto d = describe(type, subType);
        ASSERT_NE(d.parameterTable, nullptr);
        const auto& table = *d.parameterTable;
        EXPECT_EQ(table.find("PARAM_SIMUAMP"), 0);
        EXPECT_EQ(table.find("PARAM_EQ"), 17);
        EXPECT_EQ(table.find("PARAM_ARCADE_LEVEL"), 33);
        EXPECT_EQ(table.find("PARAM_PRESET_MODE"), 34);
        EXPECT_EQ(table.find("PARAM_EQ_FREQ_F4"), 50);
        // In this table wire position and symbolic number are the same, so all three lookups must
        // give back i. The last entry is at 50, which makes 51 the first position outside.
        for (int i = 0; i < PARAM_COUNT; ++i)
        {
            EXPECT_EQ(table.wireOf(i), i);
            EXPECT_EQ(table.symbolicOf(i), i);
            EXPECT_EQ(table.find(table.nameOf(i)), i);
        }
        EXPECT_FALSE(table.wireOf(51).has_value());
        EXPECT_FALSE(table.symbolicOf(-1).has_value());
        // nameOf returns a plain string, so an unknown position shows as an empty name and not as
        // an empty optional.
        EXPECT_TRUE(table.nameOf(99).isEmpty());
    }
}

TEST(IndexTables, InformationTableHasDerivedNegativePositions)
{
    const auto d = describe(7);
    ASSERT_NE(d.informationTable, nullptr);
    const auto& table = *d.informationTable;
    EXPECT_EQ(table.find("INFOS_DSP_VOLUME_OUT"), 1);
    EXPECT_EQ(table.find("INFO_DSP_ERROR"), 3);
    // Names are matched exactly: this entry is spelled INFO_, unlike its neighbours with INFOS_,
    // and the other spelling is not found.
    EXPECT_FALSE(table.contains("INFOS_DSP_ERROR"));
    // Negative wire positions are real entries here, from -1 for the input clip to -3 for silence.
    // Code that takes a negative position for "not found" would lose them.
    EXPECT_EQ(table.wireOf(INFOS_DSP_INPUT_CLIP), -1);
    EXPECT_EQ(table.wireOf(INFOS_DSP_SILENCE), -3);
    EXPECT_EQ(table.symbolicOf(-2), INFOS_DSP_OUTPUT_CLIP);
    EXPECT_EQ(table.nameOf(-3), "INFOS_DSP_SILENCE");
}

TEST(IndexTables, StringTable)
{
    const auto d = describe(3);
    ASSERT_NE(d.stringTable, nullptr);
    EXPECT_EQ(d.stringTable->find("FILENAME1"), 1);
    EXPECT_EQ(d.stringTable->wireOf(PRESET_NAME), 2);
    EXPECT_EQ(d.stringTable->nameOf(0), "FILENAME0");
}

TEST(IndexTables, VariantsAreBuiltOnceAndKept)
{
    // The addresses are compared, not the contents: two calls for one variant must return the same
    // object, while variants D and E must have separate setup tables.
    const auto& first = IndexTableSet::forVariant(TableVariant::A);
    const auto& second = IndexTableSet::forVariant(TableVariant::A);
    EXPECT_EQ(&first.setup, &second.setup);
    EXPECT_NE(&IndexTableSet::forVariant(TableVariant::E).setup, &IndexTableSet::forVariant(TableVariant::D).setup);
    // Sub type 5 and a missing sub type share one table object, not two equal ones.
    EXPECT_EQ(describe(9, 5).setupTable, describe(9, -1).setupTable);
}

// Choosing again on a used description must reset pointers and counts. Otherwise sub type 77 would
// go on with the tables found for sub type 4.
TEST(IndexTables, UnknownSubTypeDropsTablesOfAnEarlierIdentification)
{
    auto d = describe(9, 4);
    // Makes sure there are tables to lose, so the checks after the second choice mean something.
    ASSERT_TRUE(d.hasIndexTables());
    d.subType = 77;
    calvora::HardwareDescriptionInitializer::chooseIndexTables(d);
    EXPECT_FALSE(d.hasIndexTables());
    EXPECT_EQ(d.setupTable, nullptr);
    EXPECT_EQ(d.parameterCount, 0);
    EXPECT_EQ(d.setupCount, 0);
}
} // namespace
