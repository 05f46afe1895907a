/*
 * Tests the preset list of the modern look, a FlexListBox whose rows hold the PresetModel
 * components that ModernPresetListModel supplies. Mouse events go straight to a row, and a manual
 * clock lets the row growth and the rename delay pass without real waiting. The outcome is read
 * from the rows, from the preset folder and from the names that ChoiceRecorder was told. Selecting
 * a row, settle() and then a click is the order that leads to a rename.
 */
#include "PresetSheetTestSupport.h"
#include "ViewsTestSupport.h"

#include "presets/ModernPresetListModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using presetstest::mouseEvent;

struct ChoiceRecorder : PresetChoiceListener
{
    void presetChosen(const juce::String& name) override { chosen.add(name); }
    juce::StringArray chosen;
};

// In the order in which the list shows them, so an index here is also the row: 3 is Drum Booth and
// 11 is Late Night.
const juce::StringArray storedNames{"Arena",          "Bright Room", "Chorus Live",    "Drum Booth",
                                    "Evening Set",    "Festival",    "Guitar Overdub", "Headphone Mix",
                                    "Intimate Vocal", "Jam Session", "Keys Only",      "Late Night"};

struct PresetListTest : ::testing::Test
{
    PresetListTest()
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // write is only recorded here.
        for (const auto& name : storedNames)
            EXPECT_TRUE(home.write(name));
        list.setBounds(0, 0, 400, 66 + 200);
        // Made after the presets are written, so its first read of the folder finds all twelve.
        model = std::make_unique<ModernPresetListModel>(chooser, dravikProductDefinition, list);
        list.setModel(model.get());
        // On screen, as an editor takes the keyboard focus only there.
        list.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        list.setVisible(true);
    }
    // The model is declared after the list and is therefore destroyed before it; detaching it here
    // keeps the list from holding a dangling pointer.
    ~PresetListTest() override { list.setModel(nullptr); }

    // Finds the content that a row shows now. Rows further down get theirs only when scrolled into
    // view, and an update may change what a row holds, so fetch it again after either.
    PresetModel& content(int row)
    {
        auto* rowComponent = list.getViewport().getRowComponent(row);
        EXPECT_NE(rowComponent, nullptr) << row;
        auto* c = dynamic_cast<PresetModel*>(rowComponent->getCustomComponent());
        EXPECT_NE(c, nullptr) << row;
        return *c;
    }

    // Lets the rows finish growing and paints the list, as the screen would.
    void settle()
    {
        clock.advance(250);
        viewstest::paint(list);
    }

    void click(int row, int clicks = 1)
    {
        auto& c = content(row);
        // Rows act on the press, not on the release. A count of 2 stands for the second press of a
        // double click.
        c.mouseDown(mouseEvent(c.getLabel(), clicks));
    }

    // Goes the way a user would: the row is selected already, so the click starts the rename
    // delay, and after its full length the editor is open. Hiding the editor with false submits
    // the text.
    void rename(int row, const juce::String& newName)
    {
        list.selectRow(row);
        settle();
        click(row);
        clock.advance(PresetModel::renameDelayMs);
        auto& label = content(row).getLabel();
        ASSERT_TRUE(label.isBeingEdited());
        label.getCurrentTextEditor()->setText(newName, false);
        label.hideEditor(false);
    }

    juce::Colour nameColour(int row) { return content(row).getLabel().findColour(juce::Label::textColourId); }

    // Declared ahead of the list, so the look is in place before a component is made and stays
    // until they are gone.
    viewstest::ScopedModernLook look;
    presetstest::PresetHome home;
    presetstest::ScriptedPrompts prompts;
    utility::ManualAnimationClock clock;
    ChoiceRecorder chooser;
    utility::FlexListBox list;
    std::unique_ptr<ModernPresetListModel> model;
};
} // namespace

TEST_F(PresetListTest, RowsShowTheStoredNamesAndTheFolderIsReadOncePerContentUpdate)
{
    EXPECT_EQ(list.getNumRows(), 12);
    EXPECT_EQ(model->getNames(), storedNames);
    EXPECT_EQ(content(3).getLabel().getText(), "Drum Booth");
    EXPECT_EQ(content(3).getName(), "PresetModel");
    EXPECT_EQ(content(3).getLabel().getName(), "PresetLabel");
    EXPECT_FALSE(content(3).getDeleteButton().isVisible());

    // Taken as a baseline, since building the list has already read the folder.
    const int reads = model->getNameReads();
    list.updateContent();
    EXPECT_EQ(model->getNameReads(), reads + 1);
    // Scrolling to the end makes the rows below; the names are not read again.
    for (int i = 0; i < 12; ++i)
        list.buttonClicked(&list.getDownButton());
    EXPECT_EQ(content(11).getLabel().getText(), "Late Night");
    EXPECT_EQ(model->getNameReads(), reads + 1);
    // A preset written meanwhile shows at the next update.
    ASSERT_TRUE(home.write("Afternoon"));
    // "Afternoon" sorts before "Arena", so the new preset takes row 0 and moves the others down by
    // one.
    list.updateContent();
    EXPECT_EQ(content(0).getLabel().getText(), "Afternoon");
    EXPECT_EQ(content(1).getLabel().getText(), "Arena");
    EXPECT_EQ(model->getNameReads(), reads + 2);
}

TEST_F(PresetListTest, TheHoveredNameIsLightGreyTheSelectedWhiteAndTheOthersGrey)
{
    list.selectRow(0);
    settle();
    content(2).mouseEnter(mouseEvent(content(2)));
    viewstest::paint(list);
    EXPECT_EQ(nameColour(0), juce::Colour(PresetModel::selectedColour));
    EXPECT_EQ(nameColour(1), juce::Colour(PresetModel::plainColour));
    EXPECT_EQ(nameColour(2), juce::Colour(PresetModel::hoveredColour));
    // The "X" belongs to the selected row; hovering over another one does not bring it up.
    EXPECT_TRUE(content(0).getDeleteButton().isVisible());
    EXPECT_FALSE(content(2).getDeleteButton().isVisible());

    content(2).mouseExit(mouseEvent(content(2)));
    content(0).mouseEnter(mouseEvent(content(0)));
    viewstest::paint(list);
    // Hovering wins over the selection: row 0 is still selected, yet takes the hover colour.
    EXPECT_EQ(nameColour(0), juce::Colour(PresetModel::hoveredColour));
    EXPECT_EQ(nameColour(2), juce::Colour(PresetModel::plainColour));
    EXPECT_EQ(list.getActiveRow(), 0);

    // The "X" sits right of the centred name, one row height square.
    auto& row0 = content(0);
    EXPECT_EQ(row0.getDeleteButton().getX(), row0.getLabel().getRight());
    EXPECT_EQ(row0.getDeleteButton().getWidth(), row0.getHeight());
    EXPECT_NEAR(row0.getLabel().getBounds().getCentreX(), row0.getWidth() / 2, 1);
}

TEST_F(PresetListTest, ASecondClickOnTheSelectedRowRenamesAfter300MsUnlessADoubleClickLoads)
{
    click(4);
    EXPECT_EQ(list.getSelectedRow(), 4);
    EXPECT_FALSE(content(4).isRenameTimerRunning());
    settle();

    click(4);
    // 20 ms short of the delay nothing has happened; the next 20 complete the 300 ms and open the
    // editor.
    clock.advance(PresetModel::renameDelayMs - 20);
    EXPECT_FALSE(content(4).getLabel().isBeingEdited());
    clock.advance(20);
    EXPECT_TRUE(content(4).getLabel().isBeingEdited());
    EXPECT_FALSE(content(4).getDeleteButton().isVisible());
    // While it is edited, the label takes the whole row, including the place of the hidden "X".
    EXPECT_EQ(content(4).getLabel().getWidth(), content(4).getWidth());
    content(4).getLabel().hideEditor(true);
    EXPECT_TRUE(content(4).getDeleteButton().isVisible());
    EXPECT_TRUE(chooser.chosen.isEmpty());

    // Within the 300 ms the second press of a double click loads instead.
    click(4);
    // Stops the rename that the first press had started. The 400 ms that follow are longer than
    // the delay, so a timer still running would show.
    click(4, 2);
    clock.advance(400);
    EXPECT_FALSE(content(4).getLabel().isBeingEdited());
    EXPECT_EQ(chooser.chosen, juce::StringArray{"Evening Set"});

    // A double click on a row that is not selected loads it at once.
    click(7);
    click(7, 2);
    EXPECT_EQ(chooser.chosen, juce::StringArray({"Evening Set", "Headphone Mix"}));
    // A press on the "X" neither selects nor loads.
    auto& row7 = content(7);
    // The event names the button as its origin, and the count of 2 would load the row if the press
    // had come from the label.
    row7.mouseDown(mouseEvent(row7.getDeleteButton(), 2));
    EXPECT_EQ(chooser.chosen.size(), 2);
}

TEST_F(PresetListTest, RenamesCheckTheNameAndReportEveryFailure)
{
    // A folder where the file of the new name would go: the store cannot move the preset there.
    ASSERT_TRUE(home.presetFolder().getChildFile("blocked.xml").createDirectory());
    struct Case
    {
        const char* newName;
        const char* message; // "" for none
        bool renamed;
    };
    // The one rename that succeeds comes last, because it removes Drum Booth from row 3, on which
    // the other cases depend.
    const Case cases[] = {
        {"Festival", "Preset already exists: Please enter a unique preset name.", false},
        {"", "Invalid preset name: Please enter a valid preset name.", false},
        {"   ", "Invalid preset name: Please enter a valid preset name.", false},
        {"Blocked", "Preset not renamed: The preset \"Drum Booth\" could not be renamed to \"Blocked\"", false},
        {"Zebra Stage", "", true},
    };
    for (const auto& c : cases)
    {
        prompts.messages.clear();
        const auto before = home.names();
        rename(3, c.newName);
        if (std::string(c.message).empty())
            EXPECT_TRUE(prompts.messages.empty()) << c.newName;
        else
        {
            ASSERT_EQ(prompts.messages.size(), 1u) << c.newName;
            EXPECT_EQ(prompts.messages[0].rfind(c.message, 0), 0u) << prompts.messages[0];
            EXPECT_FALSE(prompts.cancelShown[0]);
        }
        if (c.renamed)
        {
            EXPECT_TRUE(home.names().contains(c.newName));
            EXPECT_FALSE(home.names().contains("Drum Booth"));
            EXPECT_EQ(home.names().size(), 12);
        }
        else
            EXPECT_EQ(home.names(), before) << c.newName;
        // The list shows the store's names in its order; a renamed row is collapsed.
        EXPECT_EQ(model->getNames(), home.names()) << c.newName;
        EXPECT_EQ(content(3).getLabel().getText(), model->getNames()[3]) << c.newName;
        // A refused name keeps the row selected; a successful rename clears the selection, as the
        // preset may now sit in another row.
        EXPECT_EQ(list.getSelectedRow(), c.renamed ? -1 : 3) << c.newName;
    }
    // The new name sorts last, at index 11, so Evening Set has moved up to row 3.
    EXPECT_EQ(model->getNames()[11], "Zebra Stage");
}

TEST_F(PresetListTest, TheXDeletesWithoutAskingAndTheLastDeleteLeavesAnEmptyListWithDimArrows)
{
    list.selectRow(2);
    settle();
    // Calls the row's click handler directly, so the delete is done when the call returns and no
    // message loop is needed.
    content(2).modifierKeyButtonClicked(&content(2).getDeleteButton(), {});
    EXPECT_FALSE(home.names().contains("Chorus Live"));
    EXPECT_EQ(list.getNumRows(), 11);
    EXPECT_TRUE(prompts.messages.empty());

    while (list.getNumRows() > 0)
    {
        list.selectRow(0);
        settle();
        content(0).modifierKeyButtonClicked(&content(0).getDeleteButton(), {});
    }
    EXPECT_TRUE(home.names().isEmpty());
    EXPECT_EQ(list.getSelectedRow(), -1);
    EXPECT_FALSE(list.isUpActive());
    EXPECT_FALSE(list.isDownActive());
    // The viewport still has a component for row 0, but without content.
    EXPECT_EQ(list.getViewport().getRowComponent(0)->getCustomComponent(), nullptr);
    EXPECT_FALSE(model->loadSelectedRow());
    EXPECT_TRUE(chooser.chosen.isEmpty());
}

TEST_F(PresetListTest, LoadingTheSelectedRowChoosesItsName)
{
    // Nothing is selected at first, so there is nothing to load and the listener is not told.
    EXPECT_FALSE(model->loadSelectedRow());
    list.selectRow(10);
    EXPECT_TRUE(model->loadSelectedRow());
    EXPECT_EQ(chooser.chosen, juce::StringArray{"Keys Only"});
}
