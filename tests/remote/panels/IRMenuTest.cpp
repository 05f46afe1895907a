// The impulse-response menu built from a user-IR handler's unit IRs and library tree: bank
// titles, ids, the computer tree with device-safe names, the folder item, what a choice answers,
// and identifiers that name no bank of the unit.
#include "GuiTestSupport.h"
#include "support/LogCapture.h"

#include "common/RuntimeEnvironmentEditor.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"
#include "remote/panels/DefaultIRPopupMenu.h"

#include <gtest/gtest.h>

namespace
{
using Selection = ecosystemgui::UserIRSelection;

// The bank number inside the identifier counts from zero while the menu titles count from one, so
// "Bank2_7" appears under "Bank 3". The source is null because no file on the computer stands
// behind a unit IR.
Selection unitIR(const juce::String& name, const juce::String& identifier)
{
    return {Selection::unitBankSlot, name, identifier, nullptr};
}

// A handler that lists the unit IRs and the library it is given, and records what is asked.
class ListedHandler : public ecosystemgui::UserIRHandler, public ecosystem::UserIRLibrary
{
public:
    Selection getSelection(int) override { return {}; }
    void select(int slot, const Selection& selection) override { selected.emplace_back(slot, selection); }
    void requestWaveform(int) override {}
    void selectNext(int) override {}
    void selectPrevious(int) override {}
    // The handler is its own library, so one object supplies both halves of the menu and must
    // outlive the menu built on it.
    ecosystem::UserIRLibrary& getLibrary() override { return *this; }
    std::vector<Selection> getUnitSelections() override { return unit; }
    common::Subject<UserIRChangedEvent>& getUserIRChangedSubject() override { return changed; }
    common::Subject<IRWaveformReceivedEvent>& getWaveformReceivedSubject() override { return waveforms; }

    const std::vector<const juce::File*>& getFiles() override { return files; }
    const ecosystem::UserIRFolder& getRootFolder() override { return root; }

    // Tests fill and edit this list directly. The menu sees a change only when it is rebuilt.
    std::vector<Selection> unit;
    ecosystem::UserIRFolder root{"IRs"};
    std::vector<const juce::File*> files;
    std::vector<std::pair<int, Selection>> selected;
    common::Subject<UserIRChangedEvent> changed;
    common::Subject<IRWaveformReceivedEvent> waveforms;
};

struct Editor : common::RuntimeEnvironmentEditor
{
    void editImpulsesDirectory() override { ++impulses; }
    void editPresetsDirectory() override {}
    // Counts the requests for the folder, so a test can tell one request from none.
    int impulses = 0;
};

// One line per entry: sub-menus by their titles with their entries indented, items as
// "id text", separators as "--".
juce::StringArray describe(const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add(indent + "--");
        else if (item.subMenu != nullptr)
        {
            // Each level adds two spaces, so the indentation alone shows which sub-menu a line
            // belongs to, and top-level titles are the lines without a leading space.
            lines.add(indent + item.text + ":");
            lines.addArray(describe(*item.subMenu, indent + "  "));
        }
        else
            lines.add(indent + juce::String(item.itemID) + " " + item.text);
    }
    return lines;
}

class IRMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The banks are deliberately mixed and "Bank1" is absent. Ids follow this list, Attic 2 to
        // Far Hall 6, while the menu groups by bank, so Basement shows id 4 right after Attic's 2.
        handler.unit = {unitIR("Attic", "Bank0_0"), unitIR("Dome", "Bank2_7"), unitIR("Basement", "Bank0_1"),
                        unitIR("Echo", "Bank2_0"), unitIR("Far Hall", "Bank3_12")};
        // getChild() creates the folder on first use and returns the same one later. Halls is
        // added before Cabins, yet the menu is expected to list Cabins first.
        auto& halls = handler.root.getChild("Halls");
        halls.addFile(juce::File("/irs/Halls/Grand Hall.wav"));
        halls.getChild("Small").addFile(juce::File("/irs/Halls/Small/Chapel (dry).wav"));
        handler.root.getChild("Cabins").addFile(juce::File("/irs/Cabins/Log_Cabin.wav"));
        handler.root.addFile(juce::File("/irs/Plate+Spring.aiff"));
    }

    guitest::ScopedMessages messages;
    ListedHandler handler;
};
} // namespace

TEST_F(IRMenuTest, UnitBanksThenTheComputerTreeWithTheFolderItemFirst)
{
    Editor editor;
    common::ServiceRegistry::getInstance().registerService<common::RuntimeEnvironmentEditor>(
        "common::RuntimeEnvironmentEditor", &editor, false);
    remote::DefaultIRPopupMenu menu(&handler, false);
    // Id 1 is kept for the folder item, the unit IRs take 2 to 6 and the files 7 to 10.
    // Sub-folders come before a folder's own files, so Chapel gets 8 and Grand Hall 9. Labels lose
    // the extension, and each bracket, underscore or plus sign becomes a space.
    EXPECT_EQ(
        describe(menu.rebuild()),
        juce::StringArray({"Calvora:", "  Bank 1:", "    2 Attic", "    4 Basement", "  Bank 3:", "    3 Dome",
                           "    5 Echo", "  Bank 4:", "    6 Far Hall",
                           "Computer:", "  1 Choose the impulses folder...", "  --", "  Cabins:", "    7 Log Cabin",
                           "  Halls:", "    Small:", "      8 Chapel  dry ", "    9 Grand Hall", "  10 Plate Spring"}))
        << describe(menu.rebuild()).joinIntoString("\n");

    // Each id answers its IR; the folder item asks for the folder and answers nothing.
    EXPECT_EQ(menu.choose(3), unitIR("Dome", "Bank2_7"));
    const auto chapel = menu.choose(8);
    EXPECT_EQ(chapel.kind, Selection::computerFile);
    // Only the label is altered. The selection keeps the file's real path, brackets included.
    EXPECT_EQ(chapel.path, juce::File("/irs/Halls/Small/Chapel (dry).wav").getFullPathName());
    ASSERT_NE(chapel.source, nullptr);
    // The source points into the folder's own list, not to a copy, so the tree has to outlive the
    // selection.
    EXPECT_EQ(chapel.source, &handler.root.getChild("Halls").getChild("Small").getFiles().front());
    EXPECT_EQ(menu.choose(1), Selection());
    EXPECT_EQ(editor.impulses, 1);
    EXPECT_EQ(menu.choose(0), Selection()) << "dismissed";
    // One past the last id, 10: an unknown id answers an empty selection, as a dismissed menu
    // does.
    EXPECT_EQ(menu.choose(11), Selection());

    // A second opening starts again from id 2.
    handler.unit.erase(handler.unit.begin());
    // With Attic gone, Dome moves from id 3 to 2. Ids are therefore good only until the next
    // rebuild.
    menu.rebuild();
    EXPECT_EQ(menu.choose(2), unitIR("Dome", "Bank2_7"));
    // Four unit IRs and four files. The folder item has an id but no selection.
    EXPECT_EQ(menu.getSelections().size(), 8u);
}

TEST_F(IRMenuTest, UnitOnlyOrWithoutTheEditorServiceTheFolderItemIsMissing)
{
    // The combination left out here, an editor with the full menu, is the one the test above
    // covers.
    const struct
    {
        bool editor, unitOnly;
        juce::StringArray topTitles;
        bool folderItem;
    } cases[] = {{false, false, {"Calvora:", "Computer:"}, false},
                 {true, true, {"Calvora:"}, false},
                 {false, true, {"Calvora:"}, false}};
    for (const auto& c : cases)
    {
        // A scope for each case, so the editor registered in one is not found by the next.
        common::ScopedServiceScope scope;
        Editor editor;
        if (c.editor)
            common::ServiceRegistry::getInstance().registerService<common::RuntimeEnvironmentEditor>(
                "common::RuntimeEnvironmentEditor", &editor, false);
        remote::DefaultIRPopupMenu menu(&handler, c.unitOnly);
        juce::StringArray titles;
        for (const auto& line : describe(menu.rebuild()))
            if (!line.startsWith(" "))
                titles.add(line);
        EXPECT_EQ(titles, c.topTitles) << c.editor << c.unitOnly;
        EXPECT_EQ(describe(menu.rebuild()).contains("  1 Choose the impulses folder..."), c.folderItem);
        // Five unit IRs, plus four files when the computer tree is included.
        EXPECT_EQ(menu.getSelections().size(), c.unitOnly ? 5u : 9u);
        EXPECT_EQ(menu.choose(1), Selection());
        EXPECT_EQ(editor.impulses, 0) << "no folder choice from a menu without the item";
    }
}

TEST_F(IRMenuTest, IdentifiersOfNoBankAreLeftOutWithOneLogLine)
{
    // Banks 0 to 3 exist, so "Bank4_0" is the first one past the end.
    handler.unit.push_back(unitIR("Ghost", "Bank4_0"));
    handler.unit.push_back(unitIR("Minus", "Bank-1_3"));
    handler.unit.push_back(unitIR("Overflow", "Bank99_1"));
    // This entry is no unit IR at all. It is dropped from the menu but does not appear among the
    // left-out identifiers checked below.
    handler.unit.push_back({Selection::computerFile, "Not a bank", "/irs/x.wav", nullptr});
    remote::DefaultIRPopupMenu menu(&handler, true);
    // Started after the menu is constructed and before rebuild(), so the one line counted comes
    // from the rebuild.
    testsupport::LogCapture log;
    const auto lines = describe(menu.rebuild());
    const auto text = log.text();
    // One top title, three bank titles and the five valid IRs.
    EXPECT_EQ(lines.size(), 9) << lines.joinIntoString("\n");
    for (const auto* name : {"Ghost", "Minus", "Overflow", "Not a bank"})
        EXPECT_FALSE(lines.joinIntoString("\n").contains(name)) << name;
    EXPECT_EQ(menu.getLeftOut(), juce::StringArray({"Bank4_0", "Bank-1_3", "Bank99_1"}));
    EXPECT_EQ(guitest::countLines(text, "left out of the menu"), 1) << text;
    EXPECT_TRUE(text.contains("Bank4_0, Bank-1_3, Bank99_1")) << text;
}

TEST_F(IRMenuTest, ShowAnswersTheChoiceOfTheShownMenu)
{
    std::vector<juce::Rectangle<int>> areas;
    // Captured by reference, so the same shower can dismiss the first menu and choose from the
    // second.
    int answer = 0;
    auto previous = remote::DefaultIRPopupMenu::setShower(
        [&](const juce::PopupMenu& shown, juce::Rectangle<int> area)
        {
            areas.push_back(area);
            EXPECT_GE(describe(shown).size(), 9);
            return answer;
        });
    remote::DefaultIRPopupMenu menu(&handler, false);
    EXPECT_EQ(menu.show({10, 20, 300, 40}).kind, 0) << "dismissed";
    answer = 5;
    // Id 5 is the fourth entry in the handler's list, Echo, since numbering starts at 2.
    EXPECT_EQ(menu.show({10, 20, 300, 40}), unitIR("Echo", "Bank2_0"));
    EXPECT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas.back(), juce::Rectangle<int>(10, 20, 300, 40));
    // Put back before the vector and the answer that the lambda refers to go out of scope.
    remote::DefaultIRPopupMenu::setShower(previous);
}
