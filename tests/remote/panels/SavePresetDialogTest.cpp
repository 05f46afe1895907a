// The save-preset dialog on a strict simulated unit's preset list: its geometry, the table model
// of the unit's presets, the unit page's initial row and name, and what Save and Close leave in
// the request (a computer file always ends in ".kvp"; a unit save needs a row and a name).
#include "GuiTestSupport.h"

#include "remote/panels/PresetListModel.h"
#include "remote/panels/SavePresetComponent.h"

#include "calvora/Calvora.h"
#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvoramodel/Model.h"
#include "common/UserMessageScope.h"
#include "ecosystemgui/ComputerSavePresetComponent.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "panelrig/PanelRig.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
using calvora::protocol::PresetKind;
using Request = remote::SavePresetComponent::Request;

// Each test runs on a fresh simulated unit whose list starts with four known presets. Dialogs come
// from makeDialog, which diverts their closing into closedWith. A test therefore presses a button,
// pumps the message loop until closedWith fills, and only then reads getRequest() to see what
// would be saved.
class SavePresetDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once. googletest then skips the test body but still
        // runs TearDown, which copes because resetting an empty rig does nothing.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        rig = std::make_unique<sim::PanelRig>("SPD1", 7);
        ASSERT_TRUE(rig->isReady());
        // The order gives the row numbers used below: 0 is BRIGHT LEAD, 1 WARM CLEAN, 2 ROOM TONE
        // and 3 USER. Each has a different kind, so the type column can be checked for the unknown
        // kind too.
        presets().setPresets({{PresetKind::arcade, "BRIGHT LEAD"},
                              {PresetKind::speakerSimulation, "WARM CLEAN"},
                              {PresetKind::userIR, "ROOM TONE"},
                              {PresetKind::unknown, "USER"}});
    }
    void TearDown() override
    {
        // Reverse of SetUp: the rig goes while the resources it was built with are still set.
        rig.reset();
        common::ResourceStore::getInstance().clearSource();
    }

    calvora::PresetManager& presets() { return rig->getModel()->getCalvora().getPresetManager(); }

    // A dialog whose closing is recorded instead of ending a window.
    std::unique_ptr<remote::SavePresetComponent> makeDialog(int position, const juce::String& name = "Clean")
    {
        auto dialog = std::make_unique<remote::SavePresetComponent>(presets(), position, name);
        // The callback captures the fixture, so a dialog must not outlive its test. Results are
        // appended, so comparing closedWith with a single 1 also shows that the dialog closed once
        // and not twice.
        dialog->closeDialog = [this](int result) { closedWith.push_back(result); };
        return dialog;
    }

    sim::BusScope bus;
    guitest::ScopedMessages messages;
    std::unique_ptr<sim::PanelRig> rig;
    std::vector<int> closedWith;
};
} // namespace

TEST_F(SavePresetDialog, ThePagesAndButtonsSitWhereTheDialogPutsThem)
{
    auto dialog = makeDialog(1);
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 500, 500));
    // Save ends at 285 + 90 = 375, 10 short of Close. Close ends at 475, 25 from the right edge,
    // and both end 4 above the bottom (464 + 32 = 496).
    EXPECT_EQ(dialog->getSaveButton().getBounds(), juce::Rectangle<int>(285, 464, 90, 32));
    EXPECT_EQ(dialog->getCloseButton().getBounds(), juce::Rectangle<int>(385, 464, 90, 32));
    EXPECT_EQ(dialog->getComputerPage().getBounds(), juce::Rectangle<int>(0, 42, 500, 418));
    // The unit page is inset from the computer page's area by 20 left and right and 5 above and
    // below: 42 + 5 = 47 and 418 - 10 = 408.
    EXPECT_EQ(dialog->getUnitPage().getBounds(), juce::Rectangle<int>(20, 47, 460, 408));
    // The tabs share the row between 20 and 480, 5 apart from its ends and each other.
    EXPECT_EQ(dialog->getUnitTab().getBounds(), juce::Rectangle<int>(25, 10, 220, 32));
    // The first tab ends at 245 and this one starts at 255, so each keeps 5 from the middle of the
    // row at 250.
    EXPECT_EQ(dialog->getComputerTab().getBounds(), juce::Rectangle<int>(255, 10, 220, 32));
    EXPECT_TRUE(dialog->getUnitPage().isVisible());
    EXPECT_FALSE(dialog->getComputerPage().isVisible());
    EXPECT_TRUE(dialog->getUnitTab().getToggleState());

    dialog->getComputerTab().triggerClick();
    // triggerClick() only posts the click, so the pages switch once messages are pumped. A timeout
    // is not checked here because the next line fails in that case.
    testsupport::pumpUntil([&] { return dialog->getComputerPage().isVisible(); }, 2000);
    EXPECT_TRUE(dialog->getComputerPage().isVisible());
    EXPECT_FALSE(dialog->getUnitPage().isVisible());
    EXPECT_FALSE(dialog->getUnitTab().getToggleState());

    // The unit page: label at (0, 5), the field beside it, the table below.
    auto& page = dialog->getUnitPage();
    EXPECT_EQ(page.getLabel().getPosition(), juce::Point<int>(0, 5));
    EXPECT_EQ(page.getLabel().getHeight(), 20);
    // The label's width depends on its text, so the field is expected to take whatever remains of
    // the page's 460.
    EXPECT_EQ(page.getNameField().getBounds(),
              juce::Rectangle<int>(page.getLabel().getRight(), 5, 460 - page.getLabel().getRight(), 20));
    // The table fills the page to its bottom: 30 + 378 = 408.
    EXPECT_EQ(page.getTable().getBounds(), juce::Rectangle<int>(0, 30, 460, 378));
    EXPECT_EQ(page.getTable().getName(), "Presets");
}

TEST_F(SavePresetDialog, TheTableModelListsTheUnitsPresets)
{
    remote::PresetListModel model(presets(), false);
    // Same presets, other flag: only the name is expected to differ.
    remote::PresetListModel dragging(presets(), true);
    EXPECT_EQ(model.getName(), "");
    EXPECT_EQ(dragging.getName(), "CalvoraPreset");
    // The manager keeps a row for each of the unit's slots.
    EXPECT_EQ(model.getNumRows(), (int) presets().getPresets().size());
    // Four presets were set, yet there are 99 rows, so the last valid row is 98.
    EXPECT_EQ(model.getNumRows(), 99);
    // JUCE column ids are never 0, so the last pair asks for a column that does not exist and
    // expects 150.
    const std::pair<int, int> widths[] = {{1, 50}, {2, 200}, {3, 100}, {4, 150}, {0, 150}};
    for (const auto& [column, width] : widths)
        EXPECT_EQ(model.getColumnAutoSizeWidth(column), width) << column;
    // Row 3 has the unknown kind and so no type text. Row 99 is one past the last row and must
    // give an empty text rather than read beyond the list.
    const struct
    {
        int row, column;
        juce::String text;
    } cells[] = {{0, 1, presets().getPresetDisplayName(0)},
                 {0, 2, "BRIGHT LEAD"},
                 {0, 3, "Arcade"},
                 {1, 3, "Simulation"},
                 {2, 3, "IR Loader"},
                 {3, 3, ""},
                 {1, 4, ""},
                 {99, 2, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(model.getCellText(c.row, c.column), c.text) << c.row << ", " << c.column;
    // The first cell above is compared with this same call, so two empty texts would have matched.
    // This rules that out.
    EXPECT_TRUE(presets().getPresetDisplayName(0).isNotEmpty());
}

TEST_F(SavePresetDialog, TheUnitPageStartsAtTheRowGivenAndSavesItsRowAndName)
{
    auto dialog = makeDialog(2);
    auto& page = dialog->getUnitPage();
    // The position counts from 0, so 2 is the third preset. The name shown is that preset's, not
    // the "Clean" that makeDialog passes, which is meant for the computer page.
    EXPECT_EQ(page.getSelectedRow(), 2);
    EXPECT_EQ(page.getName(), "ROOM TONE");
    EXPECT_TRUE(dialog->getSaveButton().isEnabled());

    // Selecting a row overwrites the name field. The new name must therefore be typed after the
    // selection, or it would be lost.
    page.getTable().selectRow(1);
    EXPECT_EQ(page.getName(), "WARM CLEAN");
    page.getNameField().setText("NIGHT SET");
    dialog->getSaveButton().triggerClick();
    testsupport::pumpUntil([&] { return !closedWith.empty(); }, 2000);
    EXPECT_EQ(closedWith, std::vector<int>{1});
    const auto request = dialog->getRequest();
    EXPECT_EQ(request.kind, Request::unit);
    EXPECT_EQ(request.position, 1);
    EXPECT_EQ(request.name, "NIGHT SET");
}

// An empty name keeps the dialog open with a box; Close afterwards leaves nothing to save. No row
// selected: Save cannot be pressed on the unit page, so no slot -1 is ever asked for.
TEST_F(SavePresetDialog, AUnitSaveNeedsANameAndARow)
{
    // The answer is scripted before Save is clicked, so it is ready when the box appears.
    gui::BoxScript boxes;
    boxes.press(1);
    auto dialog = makeDialog(0);
    dialog->getUnitPage().getNameField().setText("");
    dialog->getSaveButton().triggerClick();
    testsupport::pumpUntil([&] { return !boxes.getShown().empty(); }, 3000);
    ASSERT_EQ(boxes.getShown().size(), 1u);
    // The expected texts are looked up in the messages, so rewording them does not break the test.
    const common::UserMessageScope scope("Dialogs/PresetManager/SavePresetWindow");
    EXPECT_EQ(boxes.getShown()[0].title, scope.getString("Title"));
    EXPECT_EQ(boxes.getShown()[0].message, scope.getString("NoPresetName"));
    EXPECT_TRUE(closedWith.empty());
    EXPECT_EQ(dialog->getRequest().kind, Request::none);

    dialog->getCloseButton().triggerClick();
    testsupport::pumpUntil([&] { return !closedWith.empty(); }, 2000);
    // Close reports the same 1 as a successful save. A caller must look at the request's kind, not
    // at the result, to know whether there is something to save.
    EXPECT_EQ(closedWith, std::vector<int>{1});
    EXPECT_EQ(dialog->getRequest().kind, Request::none);

    auto unselected = makeDialog(-1);
    EXPECT_EQ(unselected->getUnitPage().getSelectedRow(), -1);
    EXPECT_FALSE(unselected->getSaveButton().isEnabled());
    unselected->getComputerTab().triggerClick();
    testsupport::pumpUntil([&] { return unselected->getComputerPage().isVisible(); }, 2000);
    // A file needs no row, so Save becomes available as soon as the computer page is shown.
    EXPECT_TRUE(unselected->getSaveButton().isEnabled());
}

TEST_F(SavePresetDialog, AComputerFileAlwaysEndsInThePresetExtension)
{
    testsupport::TempFolder folder;
    // This folder really exists, which is why "Sets" keeps its name in the cases below while
    // "Clean", which does not exist, gets the extension.
    const auto existingFolder = folder.file("Sets");
    ASSERT_TRUE(existingFolder.createDirectory());
    // An extension already there is replaced, not added to, and only the last one counts:
    // "Live.Set.xml" becomes "Live.Set.kvp".
    const struct
    {
        juce::String chosen, saved;
    } cases[] = {{"Clean", "Clean.kvp"},
                 {"Clean.txt", "Clean.kvp"},
                 {"Clean.kvp", "Clean.kvp"},
                 {"Live.Set.xml", "Live.Set.kvp"},
                 {"Sets", "Sets"}};
    for (const auto& c : cases)
        EXPECT_EQ(remote::SavePresetComponent::withPresetExtension(folder.file(c.chosen)), folder.file(c.saved))
            << c.chosen;

    auto dialog = makeDialog(1, "Night Set");
    // This click and the one on Save are posted messages handled in order, so the page has
    // switched before Save runs, with no pumping in between.
    dialog->getComputerTab().triggerClick();
    auto& browser = dialog->getComputerPage().getBrowser();
    EXPECT_EQ(dialog->getComputerPage().getSelectedFile().getFileName(), "Night Set.kvp");
    browser.setRoot(folder.get());
    // A foreign extension typed by the user goes through the same rule on Save: the request names
    // "Encore.kvp".
    browser.setFileName("Encore.wav");
    dialog->getSaveButton().triggerClick();
    testsupport::pumpUntil([&] { return !closedWith.empty(); }, 2000);
    const auto request = dialog->getRequest();
    EXPECT_EQ(request.kind, Request::computer);
    EXPECT_EQ(request.file, folder.file("Encore.kvp"));
}

TEST_F(SavePresetDialog, TheComputerPageListsPresetFilesAndFoldersOnly)
{
    testsupport::TempFolder folder;
    ecosystemgui::ComputerSavePresetComponent page(folder.get(), "Clean");
    EXPECT_EQ(page.getSelectedFile(), folder.file("Clean.kvp"));
    EXPECT_EQ(page.getBrowser().getBounds(), juce::Rectangle<int>(0, 0, 450, 400));
    EXPECT_TRUE(page.getBrowser().isVisible());
    // The browser follows the page at any size; 450 by 400 is only the starting size.
    page.setSize(600, 300);
    EXPECT_EQ(page.getBrowser().getBounds(), juce::Rectangle<int>(0, 0, 600, 300));

    ASSERT_TRUE(folder.file("Sets").createDirectory());
    const auto* filter = &page.getFilter();
    EXPECT_EQ(filter->getDescription(), "calvora preset files (*.kvp)");
    EXPECT_TRUE(filter->isFileSuitable(folder.file("Clean.kvp")));
    EXPECT_FALSE(filter->isFileSuitable(folder.file("Clean.wav")));
    // Folders pass the filter although they lack the extension, so that the user can still move
    // between them.
    EXPECT_TRUE(filter->isDirectorySuitable(folder.file("Sets")));
    EXPECT_TRUE(page.getBrowser().isSaveMode());
    // Starting from a file inside the folder gives the same place with the preset's name.
    ecosystemgui::ComputerSavePresetComponent fromFile(folder.file("Other.kvp"), "Lead");
    EXPECT_EQ(fromFile.getSelectedFile(), folder.file("Lead.kvp"));
}
