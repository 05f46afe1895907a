// The user-IR manager's bookkeeping on banks read from a strict simulated unit: what each length
// takes of a bank's 128 memory units, the definitions offered per unit, where the next IR goes,
// when a send does not fit, the names the IRs get, the bank table's rows and drags, and the slots
// a drag onto the bin stands for.
#include "ModePageFixture.h"
#include "UserIRMemory.h"
#include "UserIRSlotListModel.h"

#include "calvora/UserIRBankManager.h"
#include "units/UnitBanks.h"

namespace
{
using modepagetest::ModePageFixture;

// Each case stores a bank's entries in the simulated unit, lets the manager read them as it would
// from a real one, and then asks the planning functions, the table model or the drag parser what
// they make of the manager's copy. A case has to call fill, or setUserIRs and then loadBank,
// before it relies on a bank's content; a bank it leaves out counts as empty. The files to send
// are bare paths that are never created, since planning needs no more than their names and number.
class UserIRBankMemory : public ModePageFixture
{
protected:
    void SetUp() override
    {
        // The order matters: plug provides the rig, and the banks are installed in that rig's
        // simulated unit.
        ModePageFixture::SetUp();
        plug(7, "IRMEM001");
        banks = sim::UnitBanks::create();
        banks->install(*rig->getSimulatedUnit());
    }

    // The bank listed by the unit with these (slot, size) entries, read as a connection reads it.
    void fill(int bank, const std::vector<std::pair<int, int>>& entries)
    {
        std::vector<sim::StoredUserIR> listed;
        for (const auto& [slot, units] : entries)
            listed.push_back({slot, "IR " + std::to_string(slot), "", units, false});
        // The list replaces what the bank held before, and the manager learns of it through the
        // loadBank below, so a loop can fill the same bank again for each case.
        banks->setUserIRs(bank, listed);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(manager().loadBank(bank, 20000));
    }

    calvora::UserIRBankManager& manager() const { return rig->getModel()->getCalvora().getUserIRBankManager(); }

    static juce::Array<juce::File> files(int count, const juce::String& stem = "Take")
    {
        juce::Array<juce::File> list;
        for (int i = 0; i < count; ++i)
            list.add(juce::File("/irs/" + stem + " " + juce::String(i) + ".wav"));
        return list;
    }

    std::shared_ptr<sim::UnitBanks> banks;
};
} // namespace

TEST(UserIRMemoryTables, LengthLabelsAndTheDefinitionsOfferedPerCapability)
{
    EXPECT_EQ(vq::bankMemoryUnits, 128);
    // A label belongs to an exact size, with no rounding: 12 units is "Unknown" although 11 is
    // "200ms".
    const std::pair<int, const char*> labels[] = {{1, "20ms"},    {2, "40ms"},    {6, "100ms"},   {11, "200ms"},
                                                  {0, "Unknown"}, {3, "Unknown"}, {12, "Unknown"}};
    for (const auto& [units, label] : labels)
        EXPECT_EQ(vq::lengthLabel(units), label) << units;
    // Capabilities 0, 1 and 2 each offer a run of neighbouring definitions. A value outside them,
    // such as 3 or -1, falls back to definition 0 alone, so the list is never empty here.
    const std::pair<int, std::vector<int>> choices[] = {
        {0, {0, 1}}, {1, {0, 1, 2}}, {2, {1, 2, 3}}, {3, {0}}, {-1, {0}}};
    for (const auto& [capability, offered] : choices)
        EXPECT_EQ(vq::definitionChoices(capability), offered) << capability;
}

TEST_F(UserIRBankMemory, ASendFitsWhileTheBankHoldsItsMemoryAndTellsTheUnitsMissing)
{
    // 10 IRs of 200 ms and 5 of 40 ms: 120 units.
    std::vector<std::pair<int, int>> full;
    // 10 * 11 + 5 * 2 = 120. The slots 0, 3, ... 42 lie closer together than the 11 units of the
    // long IRs, which shows that the memory used is the sum of the sizes and not a matter of slot
    // positions.
    for (int i = 0; i < 15; ++i)
        full.push_back({i * 3, i < 10 ? 11 : 2});
    fill(2, full);
    // One IR takes 1, 2, 6 or 11 units for definitions 0 to 3. Five files of definition 1 make 120
    // + 5 * 2 = 130, which is 2 over 128; four make exactly 128 and still fit. In the empty bank
    // 3, twelve files of definition 3 make 132, so 4 units are missing.
    const struct
    {
        int bank, definition, files;
        int total, missing;
    } cases[] = {
        {2, 1, 5, 130, 2},  {2, 1, 4, 128, 0},  {2, 0, 8, 128, 0},  {2, 0, 9, 129, 1},
        {3, 3, 11, 121, 0}, {3, 3, 12, 132, 4}, {3, 2, 21, 126, 0}, {3, 2, 22, 132, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.bank) + "/" + juce::String(c.definition) + "/" + juce::String(c.files));
        const auto plan = vq::planUserIRSend(manager(), c.bank, files(c.files), c.definition);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->items.size(), (size_t) c.files);
        // Bank 3 is not filled in this test, so its plans start from nothing.
        EXPECT_EQ(plan->used, c.bank == 2 ? 120 : 0);
        EXPECT_EQ(plan->total, c.total);
        EXPECT_EQ(plan->missingUnits(), c.missing);
        EXPECT_EQ(plan->fits(), c.missing == 0);
    }
}

TEST_F(UserIRBankMemory, TheNextIRGoesPastTheHighestEntryAndItsSize)
{
    // The next slot is the highest index plus its size plus 1: {5, 2} gives 8 and {3, 11} gives
    // 15, while an empty bank starts at 1. In the third case entry 0 would reach to 12 by the same
    // sum, yet the answer stays 8, because the size of a lower entry is not looked at.
    const struct
    {
        std::vector<std::pair<int, int>> entries;
        int next;
    } cases[] = {
        {{}, 1},
        {{{0, 1}, {5, 2}}, 8},
        {{{5, 2}, {0, 11}}, 8}, // listed out of order: the greatest index counts, not the last
        {{{3, 11}}, 15},
        {{{0, 0}}, 1}, // a size the unit did not give counts as nothing
    };
    for (const auto& c : cases)
    {
        fill(1, c.entries);
        EXPECT_EQ(vq::nextSlotAfter(manager().getBank(1)), c.next) << c.entries.size();
        const auto plan = vq::planUserIRSend(manager(), 1, files(1), 0);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->firstSlot, c.next);
    }
}

TEST_F(UserIRBankMemory, EachIRGetsANameOfItsFileThatNoOtherIRInTheBankOrTheSendHas)
{
    std::vector<sim::StoredUserIR> listed{{0, "Cellar", "", 2, false}, {2, "Hall", "", 6, false}};
    banks->setUserIRs(4, listed);
    ASSERT_TRUE(manager().loadBank(4, 20000));
    const juce::Array<juce::File> dropped{juce::File("/irs/Cellar.wav"), juce::File("/irs/a/Cellar.aif"),
                                          juce::File("/irs/Plate #2.kvu"), juce::File("/irs/Room.wav")};
    const auto plan = vq::planUserIRSend(manager(), 4, dropped, 2);
    ASSERT_TRUE(plan.has_value());
    // The extension is dropped and a taken name gets a number from -02 on. The second Cellar
    // becomes -03 because the first one in the same send has already used -02. The # turns into a
    // space, which leaves two spaces in "Plate  2".
    const std::vector<std::pair<juce::String, juce::String>> expected{{"/irs/Cellar.wav", "Cellar-02"},
                                                                      {"/irs/a/Cellar.aif", "Cellar-03"},
                                                                      {"/irs/Plate #2.kvu", "Plate  2"},
                                                                      {"/irs/Room.wav", "Room"}};
    EXPECT_EQ(plan->items, expected);
    // Hall is the highest entry, so 2 + 6 + 1 = 9.
    EXPECT_EQ(plan->firstSlot, 9);
    EXPECT_EQ(plan->total, 8 + 4 * 6);
}

TEST_F(UserIRBankMemory, ADefinitionWithoutAMemorySizeSendsNothingAndIsLogged)
{
    for (const int definition : {-1, 4, 99})
    {
        // A fresh capture for each definition, so that the message of an earlier round cannot
        // satisfy the check.
        testsupport::LogCapture log;
        EXPECT_FALSE(vq::planUserIRSend(manager(), 1, files(2), definition).has_value()) << definition;
        EXPECT_TRUE(log.text().contains("the definition " + juce::String(definition) + " has no memory size"))
            << log.text();
    }
}

TEST_F(UserIRBankMemory, TheTableListsTheBanksIRsThenTheDropRowWhichIsNeverDragged)
{
    fill(2, {{0, 11}, {4, 6}, {10, 2}, {12, 1}, {13, 7}});
    vq::UserIRSlotListModel model(manager());
    // A new model shows bank 1, which this test leaves empty.
    EXPECT_EQ(model.getBank(), 1);
    EXPECT_EQ(model.getNumRows(), 1) << "an empty bank: the drop row alone";
    EXPECT_EQ(model.getCellText(0, vq::UserIRSlotListModel::nameColumn), "Drop impulse responses here");

    model.setBank(2);
    ASSERT_EQ(model.getNumRows(), 6);
    // The slot column counts from 1, so entry 0 reads "1". The size 7 matches no length and reads
    // "Unknown", and the drop row has text in the name column alone.
    const char* rows[][3] = {{"1", "IR 0", "200ms"},     {"5", "IR 4", "100ms"},
                             {"11", "IR 10", "40ms"},    {"13", "IR 12", "20ms"},
                             {"14", "IR 13", "Unknown"}, {"", "Drop impulse responses here", ""}};
    for (int row = 0; row < 6; ++row)
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(model.getCellText(row, column), rows[row][column - 1]) << row << "/" << column;
    // A row past the drop row yields empty text.
    EXPECT_EQ(model.getCellText(6, 2), "");
    EXPECT_EQ(model.getColumnAutoSizeWidth(1), 50);
    EXPECT_EQ(model.getColumnAutoSizeWidth(2), 350);
    EXPECT_EQ(model.getColumnAutoSizeWidth(3), 70);

    auto describe = [&](std::initializer_list<int> selected)
    {
        juce::SparseSet<int> set;
        for (int row : selected)
            set.addRange({row, row + 1});
        return model.getDragSourceDescription(set);
    };
    EXPECT_EQ(describe({0, 3}).toString(), "UserIRSlot[2]:0, 3");
    // Row 5 is the drop row: it is left out of a mixed selection, and a selection of nothing else
    // gives a void description, so there is nothing to drag.
    EXPECT_EQ(describe({3, 5}).toString(), "UserIRSlot[2]:3");
    EXPECT_TRUE(describe({5}).isVoid());
    EXPECT_TRUE(describe({}).isVoid());
}

TEST_F(UserIRBankMemory, RowsDroppedOnTheBinStandForTheirEntriesSlots)
{
    fill(2, {{4, 2}, {9, 2}, {12, 6}, {20, 11}});
    // The numbers after the colon are row indices, not slots: rows 0 and 3 stand for slots 4 and
    // 20. Their order is kept and blanks around them are ignored. A part that is not a plain whole
    // number, or a row past the bank's four entries, is skipped while the others still count. If
    // no row remains, or the bank is malformed or outside 1 to 4, there is no selection at all.
    const struct
    {
        const char* description;
        std::vector<int> slots; // empty: nothing to delete
    } cases[] = {
        {"UserIRSlot[2]:0, 3", {4, 20}},
        {"UserIRSlot[2]:1", {9}},
        {"UserIRSlot[2]: 2 ,0", {12, 4}},
        {"UserIRSlot[2]:0, x, 3", {4, 20}},
        {"UserIRSlot[2]:0, 3x, -1, 2.5, , 1", {4, 9}},
        {"UserIRSlot[2]:1, 4, 7", {9}},
        {"UserIRSlot[2]:4", {}},
        {"UserIRSlot[2]:x", {}},
        {"UserIRSlot[2]:", {}},
        {"UserIRSlot[3]:0", {}}, // a bank without IRs
        {"UserIRSlot[x]:0", {}},
        {"UserIRSlot[5]:0", {}},
        {"UserIRSlot[0]:0", {}},
        {"UserIRSlot2:0", {}},
        {"MemorySlot:0", {}},
    };
    for (const auto& c : cases)
    {
        const auto selection = vq::slotsOfDraggedRows(c.description, manager());
        // An empty result has to be a missing selection, not a selection with an empty slot list.
        if (c.slots.empty())
        {
            EXPECT_FALSE(selection.has_value()) << c.description;
            continue;
        }
        ASSERT_TRUE(selection.has_value()) << c.description;
        EXPECT_EQ(selection->bank, 2) << c.description;
        EXPECT_EQ(selection->slots, c.slots) << c.description;
    }
}
