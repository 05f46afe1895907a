/*
 * Drives the two modal preset dialogues, one that loads, renames and deletes and one that saves,
 * through real windows with a simulated device behind them. Each test hands run() a script that is
 * queued before the modal loop starts and so acts inside it; the loop ends when the dialogue
 * closes or the watchdog steps in. Results are then read from what is left behind: the names in
 * GuiCatcher, the files in the preset folder and the messages the scripted prompts kept. Row
 * numbers in the scripts follow the alphabetical order of the five presets stored by SetUp.
 */
#include "PresetSheetTestSupport.h"
#include "SimulatedInterface.h"

#include "presets/ManagePresetsDialogueWindow.h"
#include "presets/SavePresetDialogue.h"

#include "KivoProduct/PresetFile.h"
#include "KivoProduct/ProductRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using kivotest::SimulatedInterface;
using presetstest::mouseEvent;

// Records which preset reached the window content: each stored preset carries its own name in
// its "gui" element.
struct GuiCatcher : PresetStore::GuiStateTarget
{
    // Owns the element it is given and drops it on return, keeping just the name. It relies on the
    // preset having a "gui" element, which writePreset supplies.
    void restoreGuiState(std::unique_ptr<juce::XmlElement> gui) override
    {
        loaded.add(gui->getStringAttribute("preset"));
    }
    // One entry per restore, in order. Tests join it with commas, so a preset loaded twice would
    // read "Arena,Arena" and no load reads as an empty string.
    juce::StringArray loaded;
};

// Ends a modal run that a test left open, so a dialogue that fails to close fails the test
// instead of hanging it.
struct Watchdog : juce::Timer
{
    // The time starts at construction, just before the modal loop. Timer callbacks are delivered
    // by the message loop, so the modal loop itself keeps the watchdog running.
    Watchdog() { startTimer(15000); }
    void timerCallback() override
    {
        stopTimer();
        fired = true;
        // Ending the modal state makes runModal return. The flag is already set by then, so run()
        // can tell this from a dialogue that closed by itself.
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
    }
    bool fired = false;
};

struct ClassicPresetDialoguesTest : kivotest::SimulatedInterfaceTest
{
    void SetUp() override
    {
        kivotest::SimulatedInterfaceTest::SetUp();
        registerProducts();
        device = std::make_unique<SimulatedInterface>();
        // The names are in alphabetical order already, so Arena is row 0 of the manager and
        // Evening Set is row 4.
        for (const auto* name : {"Arena", "Bright Room", "Chorus Live", "Drum Booth", "Evening Set"})
            ASSERT_TRUE(writePreset(name, presetFile(name)));
        window.setBounds(100, 100, 800, 700);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
    }

    void TearDown() override
    {
        // Members live until the fixture is destroyed, which is after TearDown, so the device has
        // to be released by hand to be gone before the base class cleans up.
        device.reset();
        kivotest::SimulatedInterfaceTest::TearDown();
    }

    // Writes a preset whose name appears twice: as the preset's stored name and in the "gui"
    // element, where GuiCatcher finds it. The second copy shows which preset was loaded even when
    // the file is called something else.
    bool writePreset(const juce::String& name, const juce::File& file) const
    {
        juce::XmlElement deviceSettings("device");
        juce::XmlElement gui("gui");
        gui.setAttribute("preset", name);
        return PresetStore::writePresetFile(file, &deviceSettings, &gui, name,
                                            PresetStore::identityOf(dravikProductDefinition));
    }

    juce::File presetFile(const juce::String& name) const
    {
        return common::fileInFolder(home.presetFolder(), presetFileNameFor(name));
    }

    // Runs the dialogue modally with the script acting inside its modal loop; true when the
    // dialogue closed by itself (the script may close it).
    template <typename Dialogue, typename Face>
    bool run(Dialogue& dialogue, std::function<void(Face&, juce::DialogWindow&)> script)
    {
        Watchdog watchdog;
        // Queued here, but run only once runModal dispatches messages, when the content already
        // sits in its dialogue window. Capturing by reference works because runModal blocks this
        // function, so the dialogue and the script outlive the message.
        juce::MessageManager::callAsync(
            [&]
            {
                auto* face = dialogue.getContent();
                // A fatal assertion leaves only the enclosing lambda. The dialogue would then stay
                // open until the watchdog ends it and run() returns false.
                ASSERT_NE(face, nullptr);
                auto* dw = face->template findParentComponentOfClass<juce::DialogWindow>();
                ASSERT_NE(dw, nullptr);
                script(*face, *dw);
            });
        dialogue.runModal(&window);
        return !watchdog.fired;
    }

    // Makes a new manager for each run, so no selection is carried from one script to the next,
    // while the device, the folder and the gui target are shared.
    bool runManager(std::function<void(LoadPresetDialogueComponent&, juce::DialogWindow&)> script)
    {
        ManagePresetsDialogueWindow manager(device->getInterface(), &gui, dravikProductDefinition);
        return run<ManagePresetsDialogueWindow, LoadPresetDialogueComponent>(manager, script);
    }

    bool runSave(std::function<void(SavePresetDialogueComponent&, juce::DialogWindow&)> script)
    {
        SavePresetDialogue dialogue(device->getInterface(), &gui, dravikProductDefinition);
        return run<SavePresetDialogue, SavePresetDialogueComponent>(dialogue, script);
    }

    // The list box has components just for rows in view, and may reuse or replace them when its
    // content changes, so fetch the label again after a delete or a rename.
    static juce::Label& rowLabel(LoadPresetDialogueComponent& face, int row)
    {
        auto* label = dynamic_cast<juce::Label*>(face.getList().getComponentForRowNumber(row));
        EXPECT_NE(label, nullptr) << row;
        return *label;
    }

    // Hands the mouse-up straight to the list model, as if it came from the label of the row.
    // Selection, renaming and loading all start here: the modifiers decide how the selection
    // changes, and clicks = 2 stands for a double click.
    static void click(LoadPresetDialogueComponent& face, int row, int clicks = 1,
                      juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        face.getListModel().componentMouseUp(mouseEvent(rowLabel(face, row), clicks, mods));
    }

    // The dialogue as it shows, left in the gallery folder for review.
    static void keepPicture(juce::Component& face, const char* name)
    {
        const juce::File dir(DRAVIK_GALLERY_DIR);
        ASSERT_TRUE(dir.createDirectory());
        const auto file = dir.getChildFile(name);
        // FileOutputStream appends to a file that exists, so the picture of an earlier run must go
        // first or the new PNG would land behind the old one.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(
            juce::PNGImageFormat().writeImageToStream(face.createComponentSnapshot(face.getLocalBounds()), out));
    }

    // The key enters at the window's peer, which passes it to the focused component and then up
    // through its parents. What a key does therefore depends on where the focus is.
    static void press(juce::DialogWindow& dw, int keyCode) { dw.getPeer()->handleKeyPress(juce::KeyPress(keyCode)); }

    // Declared first and so destroyed last: the preset folder outlives the prompts, the gui target
    // and the window.
    presetstest::PresetHome home;
    presetstest::ScriptedPrompts prompts;
    std::unique_ptr<SimulatedInterface> device;
    GuiCatcher gui;
    juce::Component window;
};
} // namespace

// OK closes the manager whatever is selected, but loads only when exactly one row is. That is why
// the cases without a load still expect runManager to return true.
TEST_F(ClassicPresetDialoguesTest, ManagerLoadsOnlyOneChosenPresetAndCloses)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const struct
    {
        const char* what;
        std::function<void(LoadPresetDialogueComponent&, juce::DialogWindow&)> script;
        // The names expected in GuiCatcher, joined by commas; an empty string means nothing was
        // loaded.
        const char* loaded;
    } table[] = {
        {"double click", [](auto& face, auto&) { click(face, 3, 2); }, "Drum Booth"},
        {"OK with one row",
         [](auto& face, auto&)
         {
             // triggerClick only posts a message, so the button acts after the script has
             // returned, with the selection made here.
             click(face, 1);
             face.getOkButton().triggerClick();
         },
         "Bright Room"},
        {"OK with no row", [](auto& face, auto&) { face.getOkButton().triggerClick(); }, ""},
        {"OK with two rows",
         [ctrl](auto& face, auto&)
         {
             click(face, 1);
             click(face, 2, 1, ctrl);
             face.getOkButton().triggerClick();
         },
         ""},
        {"Escape",
         [](auto& face, auto& dw)
         {
             // A row is selected first, so that a load by mistake would show up as "Bright Room".
             click(face, 1);
             press(dw, juce::KeyPress::escapeKey);
         },
         ""},
        {"Cancel",
         [](auto& face, auto&)
         {
             click(face, 0);
             face.getCancelButton().triggerClick();
         },
         ""},
    };
    for (auto& c : table)
    {
        // The catcher is shared by the cases, so without this a case would also see the loads of
        // those before it.
        gui.loaded.clear();
        EXPECT_TRUE(runManager(c.script)) << c.what;
        EXPECT_EQ(gui.loaded.joinIntoString(","), c.loaded) << c.what;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // the OK click's own messages
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ClassicPresetDialoguesTest, ManagerWindowIsFixedInSizeWithTheControlsInTheirPlaces)
{
    EXPECT_TRUE(runManager(
        [](LoadPresetDialogueComponent& face, juce::DialogWindow& dw)
        {
            EXPECT_FALSE(dw.isResizable());
            EXPECT_EQ(dw.getName(), "");
            EXPECT_EQ(face.getName(), "Load Preset Dialogue Component");
            EXPECT_EQ(face.getList().getName(), "Preset List Component");
            // Bounds are relative to each component's parent. The layout is symmetric in the 400
            // wide face: Cancel starts at 43 and OK ends at 237 + 120 = 357, again 43 from the
            // edge, while the browse and delete buttons are centred with 180 on either side.
            const std::pair<juce::Component*, juce::Rectangle<int>> table[] = {
                {&face, {0, 0, 400, 600}},
                {&face.getBrowseButton(), {180, 62, 40, 45}},
                {&face.getCancelButton(), {43, 516, 120, 60}},
                {&face.getOkButton(), {237, 516, 120, 60}},
                {&face.getList(), {50, 152, 300, 328}},
                {&face.getDeleteButton(), {180, 528, 40, 40}},
            };
            for (auto& [component, bounds] : table)
                EXPECT_EQ(component->getBounds(), bounds) << component->getName();
            EXPECT_EQ(face.getList().getModel()->getNumRows(), 5);
            // Selects a row so that the picture shows how a selection looks.
            click(face, 1);
            keepPicture(face, "classic-preset-manager.png");
            face.getCancelButton().triggerClick();
        }));
}

TEST_F(ClassicPresetDialoguesTest, CtrlAndShiftExtendTheSelectionAndDeleteRemovesExactlyThoseRows)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE(runManager(
        [&](LoadPresetDialogueComponent& face, juce::DialogWindow& dw)
        {
            click(face, 0);
            click(face, 2, 1, ctrl);  // Arena, Chorus Live
            click(face, 4, 1, shift); // ... to Evening Set
            // Ctrl adds row 2 to row 0, and Shift extends from row 2 to row 4 without dropping row
            // 0. Rows 0, 2, 3 and 4 are selected, which leaves just row 1, Bright Room, after the
            // delete.
            EXPECT_EQ(face.getList().getNumSelectedRows(), 4);
            face.getDeleteButton().triggerClick(); // clicks arrive as messages
            // Posted behind the delete click, so by the order of the queue it runs once the rows
            // are gone. Checks made directly after triggerClick would still find five rows.
            juce::MessageManager::callAsync(
                [&]
                {
                    EXPECT_EQ(home.names().joinIntoString(","), "Bright Room");
                    EXPECT_EQ(face.getList().getNumSelectedRows(), 0);
                    EXPECT_EQ(face.getList().getModel()->getNumRows(), 1);
                    EXPECT_EQ(rowLabel(face, 0).getText(), "Bright Room");
                    EXPECT_TRUE(dw.isCurrentlyModal()); // no question, still open
                    face.getCancelButton().triggerClick();
                });
        }));
    EXPECT_TRUE(gui.loaded.isEmpty());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ClassicPresetDialoguesTest, ClickOnTheSelectedRowRenamesInPlace)
{
    const struct
    {
        const char* newName;
        const char* names; // afterwards
        // A name that sorts elsewhere moves its row: with "Zoo Stage" at the end, Chorus Live
        // moves up to row 1. A taken or an empty name is dropped without a message and row 1 stays
        // Bright Room.
        const char* row1;  // the text of the edited row afterwards
    } table[] = {
        {"Zoo Stage", "Arena,Chorus Live,Drum Booth,Evening Set,Zoo Stage", "Chorus Live"},
        {"Drum Booth", "Arena,Bright Room,Chorus Live,Drum Booth,Evening Set", "Bright Room"},
        {"", "Arena,Bright Room,Chorus Live,Drum Booth,Evening Set", "Bright Room"},
    };
    for (auto& c : table)
    {
        EXPECT_TRUE(runManager(
            [&](LoadPresetDialogueComponent& face, juce::DialogWindow&)
            {
                click(face, 1);
                auto& label = rowLabel(face, 1);
                // The first click only selects; it takes a second one on the selected row to open
                // the editor.
                EXPECT_EQ(label.getCurrentTextEditor(), nullptr);
                click(face, 1);
                ASSERT_NE(label.getCurrentTextEditor(), nullptr);
                label.getCurrentTextEditor()->setText(c.newName, false);
                // False keeps the typed text, as Return would; true would discard it and no rename
                // would be tried.
                label.hideEditor(false);
                EXPECT_EQ(home.names().joinIntoString(","), c.names) << c.newName;
                EXPECT_EQ(rowLabel(face, 1).getText(), c.row1) << c.newName;
                EXPECT_EQ(face.getList().getNumSelectedRows(), 0) << c.newName;
                face.getCancelButton().triggerClick();
            }));
        // Takes back a rename that succeeded, so that each case starts from the same five presets
        // with Bright Room in row 1.
        if (PresetStore::presetExists("Zoo Stage", dravikProductDefinition))
        {
            ASSERT_TRUE(PresetStore::renamePreset("Zoo Stage", "Bright Room", dravikProductDefinition));
        }
    }
    EXPECT_TRUE(gui.loaded.isEmpty());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ClassicPresetDialoguesTest, BrowseLoadsTheChosenFileOrReportsOneWithoutAPreset)
{
    const auto outside = home.home.get().getChildFile("elsewhere.xml");
    ASSERT_TRUE(writePreset("From Outside", outside));
    const auto foreign = home.home.get().getChildFile("notes.xml");
    ASSERT_TRUE(foreign.replaceWithText("<notes/>"));

    // One entry for each of the three runs below, used up in order. A default File stands for a
    // cancelled chooser.
    prompts.filesToLoad = {juce::File(), outside, foreign};
    // A cancelled chooser changes nothing and leaves the manager open.
    EXPECT_TRUE(runManager(
        [](LoadPresetDialogueComponent& face, juce::DialogWindow& dw)
        {
            face.getBrowseButton().triggerClick();
            // Runs between the browse click and the Cancel click, as messages keep their order,
            // and so sees the manager after the chooser has been cancelled.
            juce::MessageManager::callAsync([&dw] { EXPECT_TRUE(dw.isCurrentlyModal()); });
            juce::MessageManager::callAsync([&face] { face.getCancelButton().triggerClick(); });
        }));
    EXPECT_TRUE(gui.loaded.isEmpty());
    EXPECT_TRUE(runManager([](LoadPresetDialogueComponent& face, juce::DialogWindow&)
                           { face.getBrowseButton().triggerClick(); }));
    // The name comes from the "gui" element; the file itself is called elsewhere.xml.
    EXPECT_EQ(gui.loaded.joinIntoString(","), "From Outside");
    EXPECT_TRUE(prompts.messages.empty());
    // A file without a preset closes the manager as well, so this script needs no Cancel either;
    // the catcher keeps only the earlier load.
    EXPECT_TRUE(runManager([](LoadPresetDialogueComponent& face, juce::DialogWindow&)
                           { face.getBrowseButton().triggerClick(); }));
    EXPECT_EQ(gui.loaded.joinIntoString(","), "From Outside");
    ASSERT_EQ(prompts.messages.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message, after "The file ", is
    // left open.
    EXPECT_EQ(prompts.messages[0].rfind("Error // Preset not loaded: The file ", 0), 0u) << prompts.messages[0];
}

TEST_F(ClassicPresetDialoguesTest, SaveRefusesTheHintAndAsksBeforeReplacing)
{
    const struct
    {
        // nullptr leaves the field as it opens, showing the hint "Name". Typing exactly that is
        // refused too, while "name" is accepted, as the comparison heeds case.
        const char* typed;
        std::deque<bool> answers;
        bool closes;
        const char* message;
        bool saved;
    } table[] = {
        {nullptr, {}, false, "Warning // Invalid name: Please specify a preset name", false},
        {"Name", {}, false, "Warning // Invalid name: Please specify a preset name", false},
        {"", {}, false, "Warning // Invalid name: Please specify a preset name", false},
        {"name", {}, true, "", true},
        {"Studio Night", {}, true, "", true},
        {"Arena",
         {false},
         false,
         "Warning // Preset file already exists: Preset already exists.\nDo you want to replace?",
         false},
        {"Arena",
         {true},
         true,
         "Warning // Preset file already exists: Preset already exists.\nDo you want to replace?",
         true},
    };
    for (auto& c : table)
    {
        prompts.messages.clear();
        prompts.answers = c.answers;
        const auto name = juce::String(c.typed == nullptr ? "Name" : c.typed);
        // Taken before the dialogue runs. For "Arena" the file exists either way, so only a
        // changed time tells a replaced preset from one that was kept.
        const auto before = presetFile(name).getLastModificationTime();
        const bool closed = runSave(
            [&](SavePresetDialogueComponent& face, juce::DialogWindow&)
            {
                if (c.typed != nullptr)
                    face.getNameEditor().setText(c.typed, false);
                EXPECT_EQ(face.getNameText(), name);
                face.getSaveButton().triggerClick();
                // Still open afterwards: the script closes it with Cancel.
                juce::MessageManager::callAsync(
                    [safe = juce::Component::SafePointer<juce::Component>(&face.getCancelButton())]
                    {
                        // A successful save may have closed the dialogue and destroyed the button
                        // by now. The safe pointer is then null, the cast yields null, and nothing
                        // is clicked.
                        if (auto* cancel = dynamic_cast<juce::Button*>(safe.getComponent()))
                            cancel->triggerClick();
                    });
            });
        EXPECT_TRUE(closed) << name;
        const juce::String shown = prompts.messages.empty() ? "" : juce::String(prompts.messages.back());
        EXPECT_EQ(shown, c.message) << name;
        if (!prompts.cancelShown.empty())
        {
            // Only the question about replacing offers Cancel. This loop clears the messages but
            // not cancelShown, so a case without a message is compared with the entry of an
            // earlier one; keep such cases ahead of the question.
            EXPECT_EQ(prompts.cancelShown.back(), juce::String(c.message).contains("replace")) << name;
        }
        const bool saved = presetFile(name).existsAsFile() && presetFile(name).getLastModificationTime() != before;
        EXPECT_EQ(saved, c.saved) << name;
    }
    // Names are told apart by case: storing "name" does not make "Name" exist.
    EXPECT_TRUE(PresetStore::presetExists("name", dravikProductDefinition));
    EXPECT_FALSE(PresetStore::presetExists("Name", dravikProductDefinition));
}

TEST_F(ClassicPresetDialoguesTest, SaveDialogueIsResizableReturnSavesEscapeCloses)
{
    EXPECT_TRUE(runSave(
        [](SavePresetDialogueComponent& face, juce::DialogWindow& dw)
        {
            EXPECT_TRUE(dw.isResizable());
            EXPECT_EQ(face.getName(), "Save Preset Dialogue Component");
            // The same margins as in the manager: 43 outside the two large buttons, and 56 on both
            // sides of the name field, since 56 + 288 + 56 = 400.
            const std::pair<juce::Component*, juce::Rectangle<int>> table[] = {
                {&face, {0, 0, 400, 300}},
                {&face.getBrowseButton(), {180, 62, 40, 45}},
                {&face.getNameEditor(), {56, 153, 288, 24}},
                {&face.getCancelButton(), {43, 216, 120, 60}},
                {&face.getSaveButton(), {237, 216, 120, 60}},
            };
            for (auto& [component, bounds] : table)
                EXPECT_EQ(component->getBounds(), bounds) << component->getName();
            keepPicture(face, "classic-save-dialogue-empty.png");
            face.getNameEditor().setText("Late Show", false);
            // With the focus in the field, the keys pressed next reach the editor first, as when a
            // user types a name and hits Return.
            face.getNameEditor().grabKeyboardFocus();
            keepPicture(face, "classic-save-dialogue.png");
            press(dw, juce::KeyPress::returnKey);
        }));
    EXPECT_TRUE(PresetStore::presetExists("Late Show", dravikProductDefinition));

    EXPECT_TRUE(runSave(
        [](SavePresetDialogueComponent& face, juce::DialogWindow& dw)
        {
            face.getNameEditor().setText("Never Saved", false);
            face.getNameEditor().grabKeyboardFocus();
            // One Escape is enough to close, even from within the name field, and the typed name
            // is not stored.
            press(dw, juce::KeyPress::escapeKey);
        }));
    EXPECT_FALSE(PresetStore::presetExists("Never Saved", dravikProductDefinition));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ClassicPresetDialoguesTest, ExportNamesThePresetAfterTheFileAndCloses)
{
    const auto target = home.home.get().getChildFile("Gig Backup.xml");
    // The first click gets a cancelled chooser, the second one the target.
    prompts.filesToSave = {juce::File(), target};
    EXPECT_TRUE(runSave(
        [](SavePresetDialogueComponent& face, juce::DialogWindow&)
        {
            face.getNameEditor().setText("Ignored", false);
            // Both clicks are queued at once; the second can export only if the cancelled chooser
            // left the dialogue open.
            face.getBrowseButton().triggerClick(); // chooser cancelled: still open
            face.getBrowseButton().triggerClick();
        }));
    ASSERT_TRUE(target.existsAsFile());
    PresetFile file(target, false);
    const auto* preset = file.findPreset(PresetStore::identityOf(dravikProductDefinition));
    ASSERT_NE(preset, nullptr);
    // The exported preset is named after the chosen file without its extension, not after the text
    // in the name field.
    EXPECT_EQ(preset->getStringAttribute("name"), "Gig Backup");
    EXPECT_FALSE(PresetStore::presetExists("Ignored", dravikProductDefinition));
    EXPECT_TRUE(prompts.messages.empty());
}
