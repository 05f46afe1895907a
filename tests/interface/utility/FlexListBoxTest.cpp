/*
 * Exercises a list whose selected row is 44 pixels high and whose other rows are 22, with an arrow
 * above and below the view in place of a scroll bar. The tests act on the list by calls, keys,
 * arrow clicks and hand-made mouse events, then compare the view position, the row heights and
 * what RowsModel recorded. Height changes run on the manual clock, so a test has to advance it
 * past 200 ms before it can expect final heights, while the selection and the scroll position are
 * checked straight after the call. The list keeps a pointer to its model, so the model is declared
 * before the list and outlives it.
 */
#include "utility/FlexListBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A model of named rows, each shown by a label, that records what the list tells it.
struct RowsModel : utility::FlexListBoxModel
{
    int getNumRows() override { return numRows; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool, bool) override {}
    juce::Component* refreshComponentForRow(int row, bool active, juce::Component* existing) override
    {
        // Takes ownership of the component handed in, so it is deleted on the way out unless it is
        // released again below.
        std::unique_ptr<juce::Component> owned(existing);
        if (row >= numRows)
            return nullptr;
        // The cast gives null both for a row that has no component yet and for one of another
        // type; in either case a new label replaces it.
        auto* label = dynamic_cast<juce::Label*>(owned.get());
        if (label == nullptr)
            owned = std::make_unique<juce::Label>();
        label = static_cast<juce::Label*>(owned.get());
        label->setText("Row " + juce::String(row), juce::dontSendNotification);
        label->getProperties().set("active", active);
        // Ownership goes back to the caller, whether the label was reused or has just been made.
        return owned.release();
    }
    // A value of -1 in the record means that the selection was cleared.
    void selectedRowsChanged(int last) override { selectionCalls.push_back(last); }
    void listBoxItemClicked(int row, const juce::MouseEvent&) override { clicks.push_back(row); }
    void returnKeyPressed(int row) override { returns.push_back(row); }
    void deleteKeyPressed(int row) override { deletes.push_back(row); }

    int numRows = 0;
    std::vector<int> selectionCalls, clicks, returns, deletes;
};

// A list of 400 by 66 + 200 pixels: room for the two arrows and nine rows of 22.
struct FlexListBoxTest : ::testing::Test
{
    // The bounds are set before the model, so the rows are built for a list that already has its
    // size.
    explicit FlexListBoxTest(int rows = 20)
    {
        model.numRows = rows;
        list.setBounds(0, 0, 400, 266);
        list.setModel(&model);
    }

    // The row must have a component, since the result is used without a null check; rows below the
    // view may have none.
    int rowHeightOf(int row) { return list.getViewport().getRowComponent(row)->getHeight(); }
    int viewY() { return list.getViewport().getViewPositionY(); }

    // Builds a single click without dragging at (5, 5) inside the component, which is both the
    // event's target and its originator. The modifiers tell the left button from the right.
    juce::MouseEvent mouse(juce::Component& c, juce::ModifierKeys mods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                juce::Time::getCurrentTime(), 1, false);
    }

    // Declared first, so that it exists before the list is built and is still there when the list
    // is destroyed.
    utility::ManualAnimationClock clock;
    RowsModel model;
    utility::FlexListBox list;
};

struct EmptyFlexListBoxTest : FlexListBoxTest
{
    EmptyFlexListBoxTest() : FlexListBoxTest(0) {}
};

// The shape button keeps its colours to itself; painting shows them: the alpha at the arrow's centre.
int arrowAlpha(juce::ShapeButton& b)
{
    // The image starts fully transparent, so the alpha read back comes from the button's painting
    // alone.
    juce::Image image(juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    {
        // The inner block ends the graphics context before the pixel is read.
        juce::Graphics g(image);
        b.paintEntireComponent(g, false);
    }
    return image.getPixelAt(b.getWidth() / 2, b.getHeight() / 2).getAlpha();
}
} // namespace

TEST_F(EmptyFlexListBoxTest, AnEmptyModelLeavesBothArrowsDimAndRoomForOneExpandedRow)
{
    EXPECT_EQ(list.getNumRows(), 0);
    EXPECT_FALSE(list.isUpActive());
    EXPECT_FALSE(list.isDownActive());
    // The content height is (rows - 1) * 22 + 44, which for no rows gives -22 + 44 = 22.
    EXPECT_EQ(list.getViewport().getViewedComponent()->getHeight(), 22);
    EXPECT_NEAR(arrowAlpha(list.getUpButton()), 0x1f, 2);
    EXPECT_NEAR(arrowAlpha(list.getDownButton()), 0x1f, 2);
    // Row components exist for the visible rows, none with content.
    EXPECT_EQ(list.getViewport().getNumRowComponents(), 9);
    EXPECT_EQ(list.getViewport().getRowComponent(0)->getCustomComponent(), nullptr);
    // Keys select nothing and tell nothing.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(list.getSelectedRow(), -1);
    EXPECT_TRUE(model.selectionCalls.empty());
}

TEST_F(FlexListBoxTest, RowsAreBuiltFromRowZeroWithTheModelsComponentsAndTheArrowsFollowTheView)
{
    // One of the 20 rows is counted at its expanded height even with nothing selected: 418 + 44 =
    // 462.
    EXPECT_EQ(list.getViewport().getViewedComponent()->getHeight(), 19 * 22 + 44);
    // The arrows take 33 pixels at either end, and 266 - 66 leaves 200, room for nine whole rows
    // of 22.
    EXPECT_EQ(list.getViewport().getBounds(), juce::Rectangle<int>(0, 33, 400, 200));
    EXPECT_EQ(list.getViewport().getNumRowComponents(), 9);
    auto* label = dynamic_cast<juce::Label*>(list.getViewport().getRowComponent(3)->getCustomComponent());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Row 3");
    EXPECT_EQ(list.getViewport().getRowComponent(3)->getY(), 66);
    // Centred across the width: (400 - 22) / 2 = 189. The lower arrow ends at the bottom edge, 244
    // + 22 = 266.
    EXPECT_EQ(list.getUpButton().getBounds(), juce::Rectangle<int>(189, 0, 22, 22));
    EXPECT_EQ(list.getDownButton().getBounds(), juce::Rectangle<int>(189, 244, 22, 22));
    EXPECT_FALSE(list.isUpActive());
    EXPECT_TRUE(list.isDownActive());

    // The up arrow at the top does nothing; the down arrow scrolls by one row.
    list.buttonClicked(&list.getUpButton());
    EXPECT_EQ(viewY(), 0);
    list.buttonClicked(&list.getDownButton());
    EXPECT_EQ(viewY(), 22);
    EXPECT_TRUE(list.isUpActive());
    EXPECT_EQ(list.getViewport().getNumRowComponents(), 10); // rows above the view keep theirs
    // The position is in the list's coordinates. Taking off the viewport's top of 33 and adding
    // the scroll of 22 gives 22, the first pixel of row 1; for y = 20 the same sum gives 9, in row
    // 0.
    EXPECT_EQ(list.getRowContainingPosition(10, 33), 1);
    EXPECT_EQ(list.getRowContainingPosition(10, 20), 0);
    EXPECT_EQ(list.getRowContainingPosition(10, 5), -1); // on the up arrow, above row 0 of the view
    // The width is 400, so x = 400 is the first position outside, just as -1 is on the left.
    EXPECT_EQ(list.getRowContainingPosition(400, 40), -1);
    EXPECT_EQ(list.getRowContainingPosition(-1, 40), -1);

    // At the end the down arrow dims and stops.
    for (int i = 0; i < 30; ++i)
        list.buttonClicked(&list.getDownButton());
    // Thirty steps of 22 would go far beyond the end; the view stops where the content's bottom
    // meets its own, 462 - 200 = 262.
    EXPECT_EQ(viewY(), 19 * 22 + 44 - 200);
    EXPECT_FALSE(list.isDownActive());
    EXPECT_NEAR(arrowAlpha(list.getDownButton()), 0x1f, 2);
    EXPECT_EQ(arrowAlpha(list.getUpButton()), 0xff);
}

TEST_F(FlexListBoxTest, SelectingAnotherRowShrinksTheOldAndGrowsTheNewOver200MsAndScrollsItIntoView)
{
    list.selectRow(2);
    clock.advance(200);
    EXPECT_EQ(rowHeightOf(2), 44);
    EXPECT_EQ(model.selectionCalls, std::vector<int>{2});

    list.selectRow(12);
    EXPECT_EQ(model.selectionCalls, (std::vector<int>{2, 12}));
    EXPECT_EQ(list.getSelectedRow(), 12);
    // Row 12 is below the nine visible rows: the view scrolls so that it shows whole.
    EXPECT_EQ(viewY(), (12 - 8 + 1) * 22);
    EXPECT_TRUE(list.getViewport().getRowComponent(12)->expanded);
    EXPECT_FALSE(list.getViewport().getRowComponent(2)->expanded);
    // Half of the 200 ms has passed, so the old row must be strictly between its two heights.
    clock.advance(100);
    EXPECT_GT(rowHeightOf(2), 22);
    EXPECT_LT(rowHeightOf(2), 44);
    // This brings the total to 220 ms, past the end of the animation, so the heights can be
    // compared exactly.
    clock.advance(120);
    EXPECT_EQ(rowHeightOf(2), 22);
    EXPECT_EQ(rowHeightOf(12), 44);
    EXPECT_FALSE(list.getViewport().getAnimator().isAnimating());

    // Selecting a row above the view scrolls up to it; the row grows from 22.
    list.selectRow(1);
    // Row 1 starts at 22, below the one row of 22 above it, and the view moves just far enough to
    // show its top.
    EXPECT_EQ(viewY(), 22);
    clock.advance(100);
    EXPECT_GT(rowHeightOf(1), 22);
    EXPECT_LT(rowHeightOf(1), 44);
    clock.advance(120);
    EXPECT_EQ(rowHeightOf(1), 44);
    // Rows below the view lose their components again.
    EXPECT_EQ(list.getViewport().getNumRowComponents(), 1 + 9);
}

TEST_F(FlexListBoxTest, SelectionEdgesTellTheModelOnlyOfRealChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(utility::FlexListBox&, RowsModel&)> act;
        int selectedAfter;
        std::vector<int> calls;
    };
    // Index 20 is one past the last of the 20 rows and clears the selection like -1 does. Clearing
    // reports -1 to the model once, and not at all when nothing was selected.
    const std::vector<Case> cases = {
        {"the same row twice", [](auto& l, auto&) { l.selectRow(4), l.selectRow(4); }, 4, {4}},
        {"a row beyond the count", [](auto& l, auto&) { l.selectRow(4), l.selectRow(20); }, -1, {4, -1}},
        {"row -1", [](auto& l, auto&) { l.selectRow(4), l.selectRow(-1); }, -1, {4, -1}},
        {"row -1 with nothing selected", [](auto& l, auto&) { l.selectRow(-1); }, -1, {}},
        {"deselecting the selected row", [](auto& l, auto&) { l.selectRow(4), l.deselectRow(4); }, -1, {4, -1}},
        {"deselecting another row", [](auto& l, auto&) { l.selectRow(4), l.deselectRow(3); }, 4, {4}},
        {"the count dropping below the selection",
         [](auto& l, auto& m)
         {
             l.selectRow(7);
             // The count has to change before updateContent, which is the call that makes the list
             // ask for it again.
             m.numRows = 5;
             l.updateContent();
         },
         -1,
         {7, -1}},
        {"the count dropping but keeping the selection",
         [](auto& l, auto& m)
         {
             l.selectRow(3);
             m.numRows = 5;
             l.updateContent();
         },
         3,
         {3}},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own model and list, so neither calls nor selection carry over. The
        // model comes first because the list points to it.
        RowsModel m;
        m.numRows = 20;
        utility::FlexListBox l;
        l.setBounds(0, 0, 400, 266);
        l.setModel(&m);
        c.act(l, m);
        EXPECT_EQ(l.getSelectedRow(), c.selectedAfter) << c.what;
        EXPECT_EQ(m.selectionCalls, c.calls) << c.what;
        // The fixture's clock moves these local lists too; 250 ms is more than the 200 ms a row
        // needs to change its height.
        clock.advance(250);
        for (int i = 0; i < l.getViewport().getNumRowComponents(); ++i)
            EXPECT_EQ(l.getViewport().getRowComponent(i)->getHeight(), i == c.selectedAfter ? 44 : 22)
                << c.what << " row " << i;
    }
}

TEST_F(FlexListBoxTest, KeysMoveTheSelectionAndStopAtBothEnds)
{
    struct Case
    {
        int selectedBefore;
        int key;
        int selectedAfter;
    };
    const int up = juce::KeyPress::upKey, down = juce::KeyPress::downKey, pageUp = juce::KeyPress::pageUpKey,
              pageDown = juce::KeyPress::pageDownKey, home = juce::KeyPress::homeKey, end = juce::KeyPress::endKey;
    // A page is nine rows, and the results are held between 0 and 19: 12 - 9 = 3, 5 + 9 = 14, 15 +
    // 9 stops at 19. With nothing selected, down and page down count from row 0 and so reach 1 and
    // 9.
    const Case cases[] = {
        {-1, down, 1},     {-1, up, 0},        {0, up, 0},    {19, down, 19},    {5, up, 4},
        {5, down, 6},      {5, home, 0},       {5, end, 19},  {12, pageUp, 3},   {2, pageUp, 0},
        {5, pageDown, 14}, {15, pageDown, 19}, {-1, end, 19}, {-1, pageDown, 9},
    };
    for (const auto& c : cases)
    {
        // Without this a case that starts from -1 would inherit the row the case before it ended
        // on.
        list.deselectAllRows();
        if (c.selectedBefore >= 0)
            list.selectRow(c.selectedBefore);
        EXPECT_TRUE(list.keyPressed(juce::KeyPress(c.key)));
        EXPECT_EQ(list.getSelectedRow(), c.selectedAfter) << "from " << c.selectedBefore << " key " << c.key;
    }
    // The viewport hands the list the keys held without modifiers only.
    list.selectRow(5);
    EXPECT_TRUE(list.getViewport().keyPressed(juce::KeyPress(down)));
    EXPECT_EQ(list.getSelectedRow(), 6);
    list.getViewport().keyPressed(juce::KeyPress(down, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(list.getSelectedRow(), 6);
}

TEST_F(FlexListBoxTest, ReturnAndDeleteReachTheModelOnlyWithASelectedRow)
{
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    list.selectRow(3);
    // A row that was selected and then deselected must leave no trace that the return key could
    // still act on.
    list.deselectRow(3);
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(model.returns.empty());

    list.selectRow(6);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // Backspace counts as delete, which is why the model records row 6 twice under deletes.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(model.returns, std::vector<int>{6});
    EXPECT_EQ(model.deletes, (std::vector<int>{6, 6}));
    EXPECT_FALSE(list.keyPressed(juce::KeyPress('a')));
}

TEST_F(FlexListBoxTest, TheActiveRowIsTheOneItsComponentLearnsIsActive)
{
    // Reads the flag that RowsModel stores in the label each time it refreshes a row, so a stale
    // value means that the row was not refreshed.
    auto isActive = [&](int row)
    { return (bool) list.getViewport().getRowComponent(row)->getCustomComponent()->getProperties()["active"]; };
    list.setActiveRow(3, true);
    EXPECT_EQ(list.getActiveRow(), 3);
    EXPECT_TRUE(isActive(3));
    list.setActiveRow(5, false); // not the active row: nothing changes
    EXPECT_EQ(list.getActiveRow(), 3);
    EXPECT_TRUE(isActive(3));
    // Two rows have to be refreshed here: row 3 loses the flag and row 5 gains it.
    list.setActiveRow(5, true);
    EXPECT_FALSE(isActive(3));
    EXPECT_TRUE(isActive(5));
    list.setActiveRow(5, false);
    EXPECT_EQ(list.getActiveRow(), -1);
    EXPECT_FALSE(isActive(5));
    EXPECT_EQ(viewY(), 0);
    EXPECT_EQ(list.getRowNumberOfComponent(list.getViewport().getRowComponent(5)), 5);
    // A component that belongs to no row is answered with -1.
    juce::Component stranger;
    EXPECT_EQ(list.getRowNumberOfComponent(&stranger), -1);
}

TEST_F(FlexListBoxTest, ClicksSelectTheRowAndARightClickOnTheSelectedRowKeepsIt)
{
    auto& row4 = *list.getViewport().getRowComponent(4);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

    // The press and the release together count as one click and one change of selection.
    row4.mouseDown(mouse(row4, left));
    row4.mouseUp(mouse(row4, left));
    EXPECT_EQ(list.getSelectedRow(), 4);
    EXPECT_EQ(model.clicks, std::vector<int>{4});
    EXPECT_EQ(model.selectionCalls, std::vector<int>{4});

    list.deselectAllRows();
    // Deselecting has just added a -1 to the record; clearing it lets the check below count from
    // here.
    model.selectionCalls.clear();
    list.selectRow(4);
    row4.mouseDown(mouse(row4, right));
    EXPECT_EQ(list.getSelectedRow(), 4);
    EXPECT_EQ(model.selectionCalls, std::vector<int>{4}); // only the selectRow above
    EXPECT_EQ(model.clicks, (std::vector<int>{4, 4}));

    // A right click on a row that is not selected selects it.
    auto& row2 = *list.getViewport().getRowComponent(2);
    row2.mouseDown(mouse(row2, right));
    EXPECT_EQ(list.getSelectedRow(), 2);

    // The active row (under the mouse) is selected when the button comes up, not before.
    list.setActiveRow(6, true);
    auto& row6 = *list.getViewport().getRowComponent(6);
    row6.mouseDown(mouse(row6, left));
    EXPECT_EQ(list.getSelectedRow(), 2);
    row6.mouseUp(mouse(row6, left));
    EXPECT_EQ(list.getSelectedRow(), 6);
}

// With no size there are no visible rows to scroll to, so a selection made this early must not
// leave the view with an offset once the bounds arrive.
TEST(FlexListBoxLayout, ARowSelectedBeforeTheListHasASizeShowsFromTheTopOnceItHasOne)
{
    utility::ManualAnimationClock clock;
    RowsModel model;
    model.numRows = 20;
    utility::FlexListBox list;
    list.setModel(&model);
    list.selectRow(0);
    list.setBounds(0, 0, 400, 266);
    EXPECT_EQ(list.getViewport().getViewPositionY(), 0);
    EXPECT_FALSE(list.isUpActive());
    EXPECT_TRUE(list.getViewport().getRowComponent(0)->expanded);
}
