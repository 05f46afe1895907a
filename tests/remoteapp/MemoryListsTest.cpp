// The two tables of the unit window's cabinet-memory page: the unit's slots with their drop row,
// and the computer's cabinets that can be copied to the unit.
#include "CopyableCabinetListModel.h"
#include "ModePageFixture.h"
#include "SlotListModel.h"

#include "ecosystem/CabinetLibrary.h"

#include <list>

namespace
{
using ecosystem::Cabinet;

// Ranges exclude their end, so {r, r + 1} is the single row r. The set keeps its rows sorted: the
// order of the arguments is lost, and {2, 0, 3} reads as 0, 2, 3.
juce::SparseSet<int> rowSet(std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    for (int r : rows)
        set.addRange({r, r + 1});
    return set;
}

// The slot counts from 0, as the unit's list does; the table shows it one higher.
calvora::protocol::CabinetEntry entry(int slot, const juce::String& name)
{
    calvora::protocol::CabinetEntry e;
    e.slot = slot;
    e.name = name;
    return e;
}

class SlotList : public modepagetest::ModePageFixture
{
protected:
    calvora::CabinetBankManager& bank() { return rig->getModel()->getCalvora().getCabinetBankManager(); }
};

// A library of cabinets made by the test, with the identifiers given.
class TestLibrary : public ecosystem::CabinetLibrary
{
public:
    Cabinet& add(int id, const juce::String& name, Cabinet::Location location, Cabinet::Status status)
    {
        // Each cabinet has its own allocation, so the returned reference and the pointers in the
        // list stay valid when the vector grows.
        owned.push_back(std::make_unique<Cabinet>());
        auto& cabinet = *owned.back();
        cabinet.id.setValue(id);
        cabinet.name.setValue(name);
        cabinet.location.setValue(location);
        cabinet.status.setValue(status);
        cabinets.push_back(&cabinet);
        return cabinet;
    }
    // Takes the cabinet out of the list alone. The object stays in `owned`, so references from
    // add() remain usable.
    void remove(const juce::String& name)
    {
        cabinets.remove_if([&](Cabinet* c) { return c->getName() == name; });
    }

    const std::list<Cabinet*>& getCabinets() const override { return cabinets; }
    Cabinet* getCabinetByName(const juce::String& name) const override
    {
        for (auto* cabinet : cabinets)
            if (cabinet->getName() == name)
                return cabinet;
        return nullptr;
    }
    Cabinet* getCabinetById(int id) const override
    {
        for (auto* cabinet : cabinets)
            if (cabinet->getId() == id)
                return cabinet;
        return nullptr;
    }
    // Neither add() nor remove() notifies this subject, so a model learns of a change when the
    // test calls its update().
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    std::vector<std::unique_ptr<Cabinet>> owned;
    std::list<Cabinet*> cabinets;
    common::Subject<LibraryUpdatedEvent> subject;
};
} // namespace

TEST_F(SlotList, ShowsTheUnitsListWithSlotsFromOneThenTheDropRow)
{
    plug(3);
    // The gaps between slots 0, 4 and 7 keep row numbers and slot numbers apart, so a mix-up of
    // the two would show.
    bank().setBank({entry(0, "Marrow"), entry(4, "Quill"), entry(7, "Drift")});
    vq::SlotListModel model(bank());
    // Three entries and the drop row.
    ASSERT_EQ(model.getNumRows(), 4);
    // Slot 4 in row 1 reads "5". The drop row has text in the name column alone, and rows outside
    // the table, here 4 and -1, give an empty text instead of failing.
    const struct
    {
        int row, column;
        const char* text;
    } cells[] = {{0, 1, "1"},     {0, 2, "Marrow"}, {1, 1, "5"},
                 {1, 2, "Quill"}, {2, 1, "8"},      {2, 2, "Drift"},
                 {2, 3, ""},      {3, 1, ""},       {3, 2, "Drop cabinets here"},
                 {3, 3, ""},      {4, 2, ""},       {-1, 2, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(model.getCellText(c.row, c.column), juce::String(c.text)) << c.row << "." << c.column;
    EXPECT_EQ(model.getColumnAutoSizeWidth(1), 50);
    EXPECT_EQ(model.getColumnAutoSizeWidth(2), 350);
    EXPECT_EQ(model.getColumnAutoSizeWidth(3), 350);

    EXPECT_TRUE(model.isDropRow(3));
    EXPECT_FALSE(model.isDropRow(2));
    ASSERT_NE(model.getEntry(1), nullptr);
    EXPECT_EQ(model.getEntry(1)->slot, 4);
    EXPECT_EQ(model.getEntry(3), nullptr);
    EXPECT_EQ(model.getEntry(-1), nullptr);

    // Rows are dragged by number; the drop row never.
    EXPECT_EQ(model.getDragSourceDescription(rowSet({2, 0, 3})).toString(), juce::String("MemorySlot:0, 2"));
    // With the drop row alone nothing is left to drag, and the description is void, which JUCE's
    // tables take as no drag.
    EXPECT_TRUE(model.getDragSourceDescription(rowSet({3})).isVoid());

    // A new list from the unit is what the model shows next.
    bank().setBank({});
    EXPECT_EQ(model.getNumRows(), 1);
    EXPECT_TRUE(model.isDropRow(0));
    EXPECT_EQ(model.getCellText(0, 2), "Drop cabinets here");
    EXPECT_TRUE(model.getDragSourceDescription(rowSet({0})).isVoid());
}

TEST(CopyableCabinetList, ListsTheComputersReadyCabinetsSortedByNameAsBytes)
{
    TestLibrary library;
    // Byte order puts capitals (B is 0x42, Z is 0x5A) before small letters (a is 0x61), and the
    // two-byte É after both. A sort that ignores case would give another list.
    library.add(11, "beta", Cabinet::Computer, Cabinet::Ready);
    library.add(12, "Zeta", Cabinet::Computer, Cabinet::Ready);
    library.add(13, "\xc3\x89mile", Cabinet::Computer, Cabinet::Ready); // "Émile": its first byte is 0xC3
    library.add(14, "Beta", Cabinet::Computer, Cabinet::Ready);
    library.add(15, "alpha", Cabinet::Computer, Cabinet::Ready);
    // The cabinets from here on each fail one condition, either the location or the status.
    // Several would sort to the front, so a missing filter shows at once.
    library.add(16, "Aardvark", Cabinet::Unit, Cabinet::Ready);
    library.add(17, "Abbey", Cabinet::Store, Cabinet::Ready);
    // The reference is kept to make this cabinet ready later.
    auto& pending = library.add(18, "Ash", Cabinet::Computer, Cabinet::Pending);
    library.add(19, "Birch", Cabinet::Computer, Cabinet::Unavailable);
    library.add(20, "Cedar", Cabinet::Computer, Cabinet::Undefined);
    library.add(21, "Dune", Cabinet::UndefinedLocation, Cabinet::Ready);

    vq::CopyableCabinetListModel model(library);
    EXPECT_EQ(model.getNames(), juce::StringArray({"Beta", "Zeta", "alpha", "beta", "\xc3\x89mile"}));
    EXPECT_EQ(model.getNumRows(), 5);
    EXPECT_EQ(model.getCellText(1, 1), "Zeta");
    EXPECT_EQ(model.getCellText(1, 2), "");
    EXPECT_EQ(model.getCellText(5, 1), "");
    EXPECT_EQ(model.getColumnAutoSizeWidth(1), 250);
    EXPECT_EQ(model.getColumnAutoSizeWidth(2), 250);
    ASSERT_NE(model.getCabinet(2), nullptr);
    // Row 2 is "alpha", which was added with the identifier 15: the row number follows the sorted
    // names, not the order of adding.
    EXPECT_EQ(model.getCabinet(2)->getId(), 15);
    EXPECT_EQ(model.getCabinet(5), nullptr);
    EXPECT_EQ(model.getCabinet(-1), nullptr);

    // Dragged rows are described by their cabinets' identifiers, in row order.
    EXPECT_EQ(model.getDragSourceDescription(rowSet({4, 0, 2})).toString(), juce::String("SarnetCabinet:14, 15, 13"));
    EXPECT_EQ(model.getDragSourceDescription(rowSet({1})).toString(), juce::String("SarnetCabinet:12"));
    EXPECT_TRUE(model.getDragSourceDescription({}).isVoid());

    // A cabinet whose download finished is listed at the next update, not before.
    pending.status.setValue(Cabinet::Ready);
    // The model works on the list of its last update, so a status that changes in between moves no
    // rows under the user.
    EXPECT_EQ(model.getNumRows(), 5);
    model.update();
    EXPECT_EQ(model.getNames(), juce::StringArray({"Ash", "Beta", "Zeta", "alpha", "beta", "\xc3\x89mile"}));

    // A cabinet gone from the library gives no cabinet for its row until the list is read again.
    library.remove("Zeta");
    EXPECT_EQ(model.getCabinet(2), nullptr);
    model.update();
    EXPECT_EQ(model.getNames(), juce::StringArray({"Ash", "Beta", "alpha", "beta", "\xc3\x89mile"}));
}
