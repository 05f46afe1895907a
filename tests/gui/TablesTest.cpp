// Table models and tables with drag and drop: row descriptions, where a drop lands, which
// drags a table takes, what its callback receives and the highlight it paints.
#include "gui/ListModelBase.h"
#include "gui/TableListBoxBase.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// A model of `rows` rows whose cells read "row.column".
struct Rows : gui::ListModelBase
{
    Rows(const juce::String& name, int rows_) : gui::ListModelBase(name), rows(rows_) {}
    int getNumRows() override { return rows; }
    juce::String getCellText(int row, int column) override { return juce::String(row) + "." + juce::String(column); }
    int rows;
};

struct Drop
{
    int row;
    bool insert;
    juce::String source;
    juce::StringArray items;
};

// A 300 × 200 table of 20-pixel rows on the model, with a drop log.
struct Table
{
    Table(gui::ListModelBase& model, const juce::StringArray& onto, const juce::StringArray& insert)
        : table("table", model, onto, insert, {"#", "Name"},
                [this](int row, bool ins, const juce::String& source, const juce::StringArray& items) {
                    drops.push_back({row, ins, source, items});
                })
    {
        table.setRowHeight(rowHeight);
        table.setBounds(0, 0, 300, 200);
        table.updateContent();
    }
    // A point of the table at that y of the rows' content (0 = top of the first row).
    juce::Point<int> at(int contentY, int x = 100) const
    {
        auto* viewport = table.getViewport();
        return {x, contentY - viewport->getViewPositionY() + viewport->getY()};
    }
    juce::DragAndDropTarget::SourceDetails drag(const juce::String& description, juce::Point<int> p)
    {
        return {description, nullptr, p};
    }

    static constexpr int rowHeight = 20;
    gui::TableListBoxBase table;
    std::vector<Drop> drops;
};

juce::SparseSet<int> rowSet(std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    for (int r : rows)
        set.addRange({r, r + 1});
    return set;
}
} // namespace

TEST(ListModelBase, DescribesDraggedRowsByNameAndAscendingNumbers)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> rows;
        const char* description; // nullptr: no description (void)
    } cases[] = {
        {"MemorySlot", {4, 0, 3}, "MemorySlot:0, 3, 4"},
        {"SarnetCabinet", {2}, "SarnetCabinet:2"},
        {"SarnetCabinet", {7, 8, 9, 12}, "SarnetCabinet:7, 8, 9, 12"},
        {"", {0, 1}, nullptr},
    };
    for (const auto& c : cases)
    {
        Rows model(c.name, 20);
        const auto description = model.getDragSourceDescription(rowSet(c.rows));
        SCOPED_TRACE(c.name);
        if (c.description == nullptr)
            EXPECT_TRUE(description.isVoid());
        else
            EXPECT_EQ(description.toString(), juce::String(c.description));
    }
    Rows model("MemorySlot", 3);
    EXPECT_EQ(model.getColumnAutoSizeWidth(1), 30);
    EXPECT_EQ(model.getColumnAutoSizeWidth(2), 150);
    EXPECT_EQ(model.getColumnAutoSizeWidth(5), 150);
}

TEST(ListModelBase, ADragDescribesOnlyItsDraggableRowsAndNoneOfThemNoDrag)
{
    // The last of five rows takes drops only.
    struct WithDropRow : Rows
    {
        WithDropRow() : Rows("MemorySlot", 5) {}
        bool isRowDraggable(int row) const override { return row < 4; }
    } model;
    EXPECT_EQ(model.getDragSourceDescription(rowSet({1, 4, 2})).toString(), juce::String("MemorySlot:1, 2"));
    EXPECT_TRUE(model.getDragSourceDescription(rowSet({4})).isVoid());
    EXPECT_TRUE(model.getDragSourceDescription({}).isVoid());
    Rows plain("MemorySlot", 5);
    EXPECT_TRUE(plain.isRowDraggable(4));
    EXPECT_EQ(plain.getDragSourceDescription(rowSet({4})).toString(), juce::String("MemorySlot:4"));
}

TEST(ListModelBase, ReadsTheRowsOfADescriptionSkippingPiecesThatAreNotWholeNumbers)
{
    const struct
    {
        const char* description;
        std::vector<int> rows;
    } cases[] = {
        {"MemorySlot:0, 3, 4", {0, 3, 4}},
        {"MemorySlot:7", {7}},
        {"MemorySlot:", {}},
        {"", {}},
        {"MemorySlot:x, 2, , 3a, 1.5, 0x1, 5", {2, 5}},
        {"MemorySlot: +6 ,-1, 00012", {6, -1, 12}},
        {"MemorySlot:2147483647, 2147483648, -2147483648, -2147483649, 99999999999999999999",
         {2147483647, -2147483648}},
        // Every "MemorySlot:" goes, wherever it stands.
        {"MemorySlot:1, MemorySlot:2", {1, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(gui::ListModelBase::parseRows(c.description, "MemorySlot"), c.rows);
    }
}

TEST(TableListBoxBase, BuildsOneUnsortableColumnPerNameSizedByTheModel)
{
    Rows model("MemorySlot", 3);
    Table t(model, {"MemorySlot"}, {});
    auto& header = t.table.getHeader();
    ASSERT_EQ(header.getNumColumns(true), 2);
    EXPECT_EQ(header.getColumnName(1), "#");
    EXPECT_EQ(header.getColumnName(2), "Name");
    EXPECT_EQ(header.getColumnWidth(1), 30);
    EXPECT_EQ(header.getColumnWidth(2), 150);
    EXPECT_EQ(header.getSortColumnId(), 0);
    header.setColumnWidth(2, 5); // never narrower than 30
    EXPECT_EQ(header.getColumnWidth(2), 30);
    header.setColumnWidth(2, 900); // no widest
    EXPECT_EQ(header.getColumnWidth(2), 900);
}

TEST(TableListBoxBase, DropPositionFollowsTheQuarterRowRule)
{
    struct Case
    {
        int rows;
        int scroll; // pixels the rows are scrolled up
        int contentY;
        int x;
        int row;
        bool insert;
    } cases[] = {
        // Row 2 of 5 spans 40..59: top quarter before, middle onto, bottom quarter after.
        {5, 0, 43, 100, 2, true},
        {5, 0, 45, 100, 2, false},
        {5, 0, 50, 100, 2, false},
        {5, 0, 54, 100, 2, false},
        {5, 0, 55, 100, 3, true},
        {5, 0, 57, 100, 3, true},
        {5, 0, 3, 100, 0, true},
        {5, 0, 10, 100, 0, false},
        {5, 0, 97, 100, 5, true},   // after the last row
        {5, 0, 100, 100, 4, false}, // below the last row: onto it
        {5, 0, 150, 100, 4, false},
        {5, 0, -5, 100, 0, true},   // over the header: before the first row
        {5, 0, 50, -1, -1, false},  // left of the table
        {5, 0, 50, 300, -1, false}, // right of it
        {0, 0, 10, 100, -1, false}, // no rows
        {0, 0, -5, 100, -1, false},
        // Scrolled: the lookup uses the content position.
        {50, 300, 303, 100, 15, true},
        {50, 300, 310, 100, 15, false},
        {50, 300, 317, 100, 16, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rows " << c.rows << " y " << c.contentY << " x " << c.x);
        Rows model("MemorySlot", c.rows);
        Table t(model, {"MemorySlot"}, {"MemorySlot"});
        t.table.getViewport()->setViewPosition(0, c.scroll);
        ASSERT_EQ(t.table.getViewport()->getViewPositionY(), c.scroll);
        const auto p = t.at(c.contentY, c.x);
        const auto position = t.table.getDropPosition(p.x, p.y);
        EXPECT_EQ(position.row, c.row);
        EXPECT_EQ(position.insert, c.insert);
    }
}

TEST(TableListBoxBase, TakesOnlyDragsOfTheNamesOfTheListTheDropPositionChooses)
{
    // A slot list: cabinets go onto a slot, never between slots.
    Rows model("MemorySlot", 5);
    Table t(model, {"SarnetCabinet"}, {});
    EXPECT_TRUE(t.table.isInterestedInDragSource(t.drag("SarnetCabinet:2", t.at(50))));
    EXPECT_FALSE(t.table.isInterestedInDragSource(t.drag("MemorySlot:2", t.at(50))));
    EXPECT_FALSE(t.table.isInterestedInDragSource(t.drag("", t.at(50))));

    t.table.itemDropped(t.drag("SarnetCabinet:2", t.at(43))); // between rows 1 and 2
    EXPECT_TRUE(t.drops.empty());
    t.table.itemDropped(t.drag("SarnetCabinet:2", t.at(50))); // onto row 2
    ASSERT_EQ(t.drops.size(), 1u);
    EXPECT_EQ(t.drops[0].row, 2);
    EXPECT_FALSE(t.drops[0].insert);
    EXPECT_EQ(t.drops[0].source, "SarnetCabinet");
    EXPECT_EQ(t.drops[0].items, juce::StringArray("2"));

    // A preset list reorders its own rows by insertion and takes nothing onto a row.
    Rows presets("CalvoraPreset", 5);
    Table p(presets, {}, {"CalvoraPreset"});
    p.table.itemDropped(p.drag("CalvoraPreset:1", p.at(50)));
    EXPECT_TRUE(p.drops.empty());
    p.table.itemDropped(p.drag("CalvoraPreset:1", p.at(150))); // below the rows: onto the last
    EXPECT_TRUE(p.drops.empty());
    p.table.itemDropped(p.drag("CalvoraPreset:1", p.at(97)));
    ASSERT_EQ(p.drops.size(), 1u);
    EXPECT_EQ(p.drops[0].row, 5);
    EXPECT_TRUE(p.drops[0].insert);
}

TEST(TableListBoxBase, HandsTheCallbackTheSourceNameAndTheItemsAsDescribed)
{
    Rows model("UserIR", 6);
    Table t(model, {"SarnetCabinet", "MemorySlot"}, {"MemorySlot"});
    Rows source("MemorySlot", 8);
    const auto description = source.getDragSourceDescription(rowSet({3, 0})).toString();

    t.table.itemDropped(t.drag(description, t.at(70)));  // onto row 3
    t.table.itemDropped(t.drag(description, t.at(62)));  // before row 3
    t.table.itemDropped(t.drag(description, t.at(130))); // below the rows: onto row 5
    ASSERT_EQ(t.drops.size(), 3u);
    const std::pair<int, bool> where[] = {{3, false}, {3, true}, {5, false}};
    for (size_t i = 0; i < t.drops.size(); ++i)
    {
        EXPECT_EQ(t.drops[i].row, where[i].first);
        EXPECT_EQ(t.drops[i].insert, where[i].second);
        EXPECT_EQ(t.drops[i].source, "MemorySlot");
        ASSERT_EQ(t.drops[i].items.size(), 2);
        EXPECT_EQ(t.drops[i].items[0], "0");
        EXPECT_EQ(t.drops[i].items[1], " 3"); // the blank after the comma stays
    }
    // Nothing is dropped without rows, nor with a description the lists do not name.
    Rows empty("UserIR", 0);
    Table none(empty, {"MemorySlot"}, {"MemorySlot"});
    none.table.itemDropped(none.drag(description, none.at(10)));
    t.table.itemDropped(t.drag("CalvoraPreset:1", t.at(70)));
    EXPECT_TRUE(none.drops.empty());
    EXPECT_EQ(t.drops.size(), 3u);
}

TEST(TableListBoxBase, ShowsTheDropPositionOnTheModelWhileADragMoves)
{
    Rows model("MemorySlot", 5);
    Table t(model, {"MemorySlot"}, {"MemorySlot"});
    const auto highlight = [&model] { return std::make_pair(model.getHighlightRow(), model.isInsertMode()); };
    EXPECT_EQ(highlight(), std::make_pair(-1, false));

    t.table.itemDragEnter(t.drag("MemorySlot:0", t.at(50)));
    EXPECT_EQ(highlight(), std::make_pair(2, false));
    t.table.itemDragMove(t.drag("MemorySlot:0", t.at(57)));
    EXPECT_EQ(highlight(), std::make_pair(3, true));
    t.table.itemDragExit(t.drag("MemorySlot:0", t.at(57)));
    EXPECT_EQ(highlight(), std::make_pair(-1, false));

    // A drop clears the highlight, taken or not, with or without a callback.
    t.table.itemDragMove(t.drag("MemorySlot:0", t.at(50)));
    t.table.itemDropped(t.drag("SarnetCabinet:0", t.at(50)));
    EXPECT_EQ(highlight(), std::make_pair(-1, false));
    t.table.onItemsDropped = nullptr;
    t.table.itemDragMove(t.drag("MemorySlot:0", t.at(50)));
    t.table.itemDropped(t.drag("MemorySlot:0", t.at(50)));
    EXPECT_EQ(highlight(), std::make_pair(-1, false));
}

TEST(TableListBoxBase, PaintsTheInsertionLineOverTheTwoQuarterRowsAndAFullRowForOnto)
{
    Rows model("MemorySlot", 5);
    Table t(model, {"MemorySlot"}, {"MemorySlot"});
    const auto accent = model.getHighlightColour();
    EXPECT_EQ(accent, juce::Colour(0xff746192));
    // Right of the columns, where no cell text is drawn.
    const auto colourAt = [&t](int contentY)
    {
        const auto image = t.table.createComponentSnapshot(t.table.getLocalBounds());
        const auto p = t.at(contentY, 290);
        return image.getPixelAt(p.x, p.y);
    };

    t.table.itemDragMove(t.drag("MemorySlot:0", t.at(62))); // before row 3
    ASSERT_EQ(model.getHighlightRow(), 3);
    ASSERT_TRUE(model.isInsertMode());
    const struct
    {
        int contentY;
        bool lit;
    } insertLine[] = {
        {34, false}, {50, false}, {54, false}, {55, true},  {59, true},  // row 2: bottom quarter
        {60, true},  {64, true},  {65, false}, {70, false}, {79, false}, // row 3: top quarter
    };
    for (const auto& c : insertLine)
        EXPECT_EQ(colourAt(c.contentY) == accent, c.lit) << "content y " << c.contentY;

    t.table.itemDragMove(t.drag("MemorySlot:0", t.at(50))); // onto row 2
    for (int y : {40, 50, 59})
        EXPECT_EQ(colourAt(y), accent) << "content y " << y;
    for (int y : {39, 60})
        EXPECT_NE(colourAt(y), accent) << "content y " << y;
}

TEST(TableListBoxBase, TellsItsOwnerOfSelectionChanges)
{
    Rows model("MemorySlot", 5);
    Table t(model, {}, {});
    std::vector<int> selections;
    t.table.onSelectionChanged = [&selections](int row) { selections.push_back(row); };
    t.table.selectRow(3);
    t.table.selectRow(1);
    EXPECT_EQ(selections, (std::vector<int>{3, 1}));
}
