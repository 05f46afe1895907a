/*
 * Tests the sheet that slides over the mixer and holds either the load or the save view, in modes
 * 1 and 2, with 0 for closed. A manual clock drives the fade and the slide-in, clicks are passed
 * to the views directly, and keys enter through the mixer's window. Each action is judged by the
 * sheet's mode, the names handed to its callback, the messages of the scripted prompts and the
 * preset files. The last test also follows a setting from the device into a preset and back.
 */
#include "PresetSheetTestSupport.h"
#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"

#include "presets/FileManagementComponent.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoProduct/ProductRegistration.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using kivotest::SimulatedInterface;
using presetstest::mouseEvent;

struct GuiCatcher : PresetStore::GuiStateTarget
{
    void restoreGuiState(std::unique_ptr<juce::XmlElement>) override { ++restores; }
    int restores = 0;
};

// The sheet over a stand-in for the mixer, on screen, with a Dravik on the simulated driver and
// a dozen stored presets.
struct PresetSheetTest : kivotest::SimulatedInterfaceTest
{
    void SetUp() override
    {
        kivotest::SimulatedInterfaceTest::SetUp();
        registerProducts();
        device = std::make_unique<SimulatedInterface>();
        for (const auto* name :
             {"Arena", "Bright Room", "Chorus Live", "Drum Booth", "Evening Set", "Festival", "Guitar Overdub",
              "Headphone Mix", "Intimate Vocal", "Jam Session", "Keys Only", "Late Night"})
            ASSERT_TRUE(home.write(name));
        // Sized before the sheet is made, as the sheet takes its bounds from here.
        mixer.setBounds(0, 0, 1100, 700);
        sheet = std::make_unique<FileManagementComponent>(device->getInterface(), &gui, &mixer,
                                                          [this](const juce::String& name) { current.add(name); });
        // Added without being shown; showLoad and showSave make the sheet visible.
        mixer.addChildComponent(*sheet);
        sheet->setBounds(mixer.getLocalBounds());
        mixer.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mixer.setVisible(true);
    }

    void TearDown() override
    {
        // The sheet was built on the device's interface, so it goes first, then the device, then
        // whatever the base class holds.
        sheet.reset();
        device.reset();
        kivotest::SimulatedInterfaceTest::TearDown();
    }

    // Lets the overlay fade in (ten steps of 25 ms) and the views slide in.
    void settle() { clock.advance(1500); }

    // Opens the load view and waits until it is fully in place. It may be called while a view is
    // open and then shows what the folder holds now; use the reference it returned last.
    LoadPresetComponent& openLoad()
    {
        sheet->showLoad();
        settle();
        EXPECT_NE(sheet->getLoadView(), nullptr);
        return *sheet->getLoadView();
    }

    SavePresetComponent& openSave()
    {
        sheet->showSave();
        settle();
        EXPECT_NE(sheet->getSaveView(), nullptr);
        return *sheet->getSaveView();
    }

    PresetModel& row(LoadPresetComponent& view, int r)
    {
        return *dynamic_cast<PresetModel*>(view.getList().getViewport().getRowComponent(r)->getCustomComponent());
    }

    // Sends the key through the window of the mixer, from where it reaches whichever part of the
    // sheet has the focus.
    void press(int keyCode) { mixer.getPeer()->handleKeyPress(juce::KeyPress(keyCode)); }

    // Moves the clock by 400 ms before it looks, because the sheet hides and drops its views only
    // after fading out. Calling it therefore lets time pass for a sheet that stays open, too.
    bool isClosed()
    {
        clock.advance(400);
        return sheet->getMode() == 0 && sheet->getLoadView() == nullptr && sheet->getSaveView() == nullptr &&
               !sheet->isVisible();
    }

    juce::File presetFile(const juce::String& name) const
    {
        return common::fileInFolder(home.presetFolder(), presetFileNameFor(name));
    }

    // The look and the clock come before the components that depend on them, so they are created
    // earlier and destroyed later.
    viewstest::ScopedModernLook look;
    utility::ManualAnimationClock clock;
    presetstest::PresetHome home;
    presetstest::ScriptedPrompts prompts;
    std::unique_ptr<SimulatedInterface> device;
    GuiCatcher gui;
    juce::Component mixer;
    std::unique_ptr<FileManagementComponent> sheet;
    // The names passed to the sheet's callback, in order and with repeats.
    juce::StringArray current;
};
} // namespace

TEST_F(PresetSheetTest, TheLoadViewAppearsOnceTheOverlayHasFadedInWithTheFirstPresetSelected)
{
    sheet->showLoad();
    auto* view = sheet->getLoadView();
    ASSERT_NE(view, nullptr);
    // The mode changes and the view exists at once; only its appearance waits for the overlay.
    EXPECT_EQ(sheet->getMode(), 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(view->isVisible());
    clock.advance(200);
    EXPECT_FALSE(view->isVisible());
    // Ten steps of 25 ms take 250 ms, so the view is still hidden at 200 ms and visible at 300 ms.
    clock.advance(100);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->getList().hasKeyboardFocus(true));

    // The view leaves the top 50 of the sheet to the back button: 700 - 50 = 650 high.
    EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(0, 50, 1100, 650));
    EXPECT_EQ(sheet->getOverlay().getBounds(), mixer.getLocalBounds());
    EXPECT_EQ(sheet->getOverlay().getBackButton().getBounds(), juce::Rectangle<int>(10, 10, 40, 40));
    EXPECT_EQ(view->getHeading1().getText(), "LOAD MIXER");
    EXPECT_EQ(view->getHeading2().getText(), "CONFIGURATION");
    EXPECT_EQ(view->getHeading1().getName(), "Load Preset Heading1 Label");
    EXPECT_EQ(view->getList().getName(), "Load Preset List");
    EXPECT_EQ(view->getMainButton().getButtonText(), "LOAD");
    EXPECT_EQ(view->getFileButton().getButtonText(), "OR LOAD FROM FILE");
    EXPECT_EQ(view->getList().getSelectedRow(), 0);
    EXPECT_EQ(view->getList().getNumRows(), 12);

    // Layout: from the view reduced by 20, 50 for the word mark, 60 and 60 for the headings, 45 %
    // of the height for the list (400 wide, as high as its content allows), then LOAD; the file
    // button sits at the bottom.
    EXPECT_EQ(view->getShownBounds(PresetSheetView::heading1), juce::Rectangle<int>(20, 70, 1060, 60));
    // The second heading starts at 20 + 50 + 60 = 130 and ends at 190, which is where the slice
    // for the list begins.
    EXPECT_EQ(view->getShownBounds(PresetSheetView::heading2), juce::Rectangle<int>(20, 130, 1060, 60));
    const int slice = juce::roundToInt(0.45 * 650);
    const auto list = view->getShownBounds(PresetSheetView::middle);
    EXPECT_EQ(list.getWidth(), 400);
    // The content would need 66 + 242 + 44 = 352, but the slice less 25 is only about 267, so that
    // limit applies and the twelve rows have to scroll.
    EXPECT_EQ(list.getHeight(), std::min(slice - 25, 66 + 11 * 22 + 44));
    EXPECT_NEAR(list.getCentreY(), 190 + slice / 2, 1);
    EXPECT_EQ(view->getShownBounds(PresetSheetView::mainButton), juce::Rectangle<int>(490, 190 + slice, 120, 40));
    // Measured from the bottom: 650 - 20 - 40 = 590. Across, (1100 - 200) / 2 = 450 centres it.
    EXPECT_EQ(view->getShownBounds(PresetSheetView::fileButtonElement), juce::Rectangle<int>(450, 590, 200, 40));
    // These four start 25 below their final place and slide up; the file button does not move.
    for (auto e :
         {PresetSheetView::heading1, PresetSheetView::heading2, PresetSheetView::middle, PresetSheetView::mainButton})
        EXPECT_EQ(view->getHiddenBounds(e), view->getShownBounds(e).translated(0, 25));
    EXPECT_EQ(view->getHiddenBounds(PresetSheetView::fileButtonElement),
              view->getShownBounds(PresetSheetView::fileButtonElement));
}

TEST_F(PresetSheetTest, TheViewsSlideInOneAfterAnotherAndAResizeEndsThatWithEverythingInPlace)
{
    sheet->showSave();
    clock.advance(300); // the overlay has faded in: the slide-in starts now
    auto& view = *sheet->getSaveView();
    ASSERT_TRUE(view.isVisible());
    auto started = [&](PresetSheetView::Element e)
    { return view.getAnimator().getAnimator().isAnimating(&view.getElement(e)); };

    // Start times 0, 0, 250, 500 and 750 ms, on ticks of 40 ms.
    const struct
    {
        int atMs;
        int startedCount;
        // The table pairs each change with the tick before it. The start at 250 ms falls on the
        // tick at 240, the one at 500 on 480 and the one at 750 on 720. isAnimating turns false as
        // soon as the last element has been started.
        bool animating;
    } steps[] = {{0, 2, true},   {200, 2, true}, {240, 3, true}, {440, 3, true},
                 {480, 4, true}, {680, 4, true}, {720, 5, false}};
    int elapsed = 0;
    for (const auto& s : steps)
    {
        // The clock only moves forward by a difference, so the times in the table must not
        // decrease.
        clock.advance(s.atMs - elapsed);
        elapsed = s.atMs;
        int count = 0;
        for (int e = 0; e < PresetSheetView::numElements; ++e)
        {
            const auto element = (PresetSheetView::Element) e;
            if (started(element))
            {
                ++count;
            }
            else if (e < PresetSheetView::fileButtonElement) // not started: hidden, below its place
            {
                EXPECT_EQ(view.getElement(element).getBounds(), view.getHiddenBounds(element)) << s.atMs;
            }
        }
        EXPECT_EQ(count, s.startedCount) << s.atMs;
        EXPECT_EQ(view.isAnimating(), s.animating) << s.atMs;
    }

    // Restart and resize half way: every element is where it belongs, fully shown.
    sheet->showSave();
    // 300 ms for the fade and 300 ms of the slide-in: three of the five elements have been
    // started, the other two are still waiting.
    clock.advance(300 + 300);
    auto& again = *sheet->getSaveView();
    ASSERT_TRUE(again.isAnimating());
    mixer.setSize(1000, 700);
    sheet->setBounds(mixer.getLocalBounds());
    EXPECT_FALSE(again.isAnimating());
    for (int e = 0; e < PresetSheetView::numElements; ++e)
    {
        const auto element = (PresetSheetView::Element) e;
        EXPECT_EQ(again.getElement(element).getBounds(), again.getShownBounds(element)) << e;
        EXPECT_EQ(again.getElement(element).getAlpha(), 1.0f) << e;
    }
    // The width of 1000 centres the 300 wide name field at 350; its height on the sheet depends on
    // the unchanged 700.
    EXPECT_EQ(again.getShownBounds(PresetSheetView::middle), juce::Rectangle<int>(350, 190 + 60, 300, 40));
}

TEST_F(PresetSheetTest, EveryWayOfLoadingClosesTheSheetAndOnlyNamesBecomeTheCurrentPreset)
{
    const auto exported = home.home.get().getChildFile("Exported Mix.xml");
    ASSERT_TRUE(home.write("Exported Mix"));
    // Moved out of the preset folder, so the preset exists only as a file and the list keeps its
    // twelve rows.
    ASSERT_TRUE(presetFile("Exported Mix").moveFileTo(exported));
    const auto notAPreset = home.home.get().getChildFile("notes.xml");
    ASSERT_TRUE(notAPreset.replaceWithText("<notes>not a preset</notes>"));

    const struct
    {
        const char* what;
        std::function<void(PresetSheetTest&, LoadPresetComponent&)> act;
        const char* currentName;
        // Names reported to the callback. A preset from a file sets the sheet's current name but
        // is not reported, so the two columns differ in that case.
        juce::StringArray callbacks;
        const char* message;
    } cases[] = {
        {"double click on row 3",
         [](auto& t, auto& v) { t.row(v, 3).mouseDown(mouseEvent(t.row(v, 3), 2)); },
         "Drum Booth",
         {"Drum Booth"},
         ""},
        {"LOAD on the first row",
         [](auto&, auto& v) { v.modifierKeyButtonClicked(&v.getMainButton(), {}); },
         "Arena",
         {"Arena"},
         ""},
        {"down twice and Return",
         [](auto& t, auto&)
         {
             // The first row is selected when the view opens, so two steps down lead to row 2,
             // Chorus Live.
             t.press(juce::KeyPress::downKey);
             t.press(juce::KeyPress::downKey);
             t.press(juce::KeyPress::returnKey);
         },
         "Chorus Live",
         {"Chorus Live"},
         ""},
        {"a preset file",
         [&](auto& t, auto& v)
         {
             t.prompts.filesToLoad.push_back(exported);
             v.modifierKeyButtonClicked(&v.getFileButton(), {});
         },
         "Exported Mix",
         {},
         ""},
        {"a file without a preset",
         [&](auto& t, auto& v)
         {
             // A file without a preset closes the sheet as well, after one message, and leaves the
             // current name empty.
             t.prompts.filesToLoad.push_back(notAPreset);
             v.modifierKeyButtonClicked(&v.getFileButton(), {});
         },
         "",
         {},
         "Preset not loaded: The file "},
    };
    for (const auto& c : cases)
    {
        // The current name stays with a sheet after it closes, so each case gets a new one that
        // starts without a name.
        sheet = std::make_unique<FileManagementComponent>(device->getInterface(), &gui, &mixer,
                                                          [this](const juce::String& name) { current.add(name); });
        mixer.addChildComponent(*sheet);
        sheet->setBounds(mixer.getLocalBounds());
        current.clear();
        prompts.messages.clear();
        auto& view = openLoad();
        c.act(*this, view);
        EXPECT_TRUE(isClosed()) << c.what;
        EXPECT_EQ(sheet->getCurrentPresetName(), c.currentName) << c.what;
        EXPECT_EQ(current, c.callbacks) << c.what;
        if (std::string(c.message).empty())
        {
            EXPECT_TRUE(prompts.messages.empty()) << c.what;
        }
        else
        {
            ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
            EXPECT_EQ(prompts.messages[0].rfind(c.message, 0), 0u) << prompts.messages[0];
        }
    }
}

TEST_F(PresetSheetTest, CancelledChoosersAndAnEmptyFolderLoadNothing)
{
    auto& view = openLoad();
    // No file has been queued in the prompts, which counts as a cancelled chooser.
    view.modifierKeyButtonClicked(&view.getFileButton(), {}); // the chooser is cancelled
    EXPECT_EQ(sheet->getMode(), 1);

    for (const auto& name : home.names())
        ASSERT_TRUE(PresetStore::deletePreset(name, dravikProductDefinition));
    // Opens the view again, because the list that is up was read before the presets were deleted.
    auto& empty = openLoad();
    EXPECT_EQ(empty.getList().getNumRows(), 0);
    EXPECT_EQ(empty.getList().getSelectedRow(), -1);
    // With no row selected, neither LOAD nor Return does anything, and the sheet stays open.
    empty.modifierKeyButtonClicked(&empty.getMainButton(), {});
    press(juce::KeyPress::returnKey);
    EXPECT_EQ(sheet->getMode(), 1);
    EXPECT_TRUE(current.isEmpty());
}

TEST_F(PresetSheetTest, SavingANewNameWritesItClosesAndTheNextSaveViewStartsWithIt)
{
    auto& view = openSave();
    EXPECT_EQ(view.getNameEditor().getName(), "Name Editor");
    EXPECT_EQ(view.getHeading1().getText(), "SAVE MIXER");
    EXPECT_EQ(view.getHeading1().getName(), "SAVE Preset Heading1 Label");
    EXPECT_EQ(view.getFileButton().getButtonText(), "OR EXPORT MIXER CONFIGURATION TO FILE");
    view.getNameEditor().setText("Matinee", false);
    view.modifierKeyButtonClicked(&view.getMainButton(), {});
    // The text after << is evaluated only when the check fails, and then there is a first message
    // to show.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
    EXPECT_TRUE(isClosed());
    EXPECT_TRUE(home.names().contains("Matinee"));
    EXPECT_EQ(current, juce::StringArray{"Matinee"});
    EXPECT_EQ(sheet->getCurrentPresetName(), "Matinee");
    // The sheet remembers the name it saved and puts it into the next save view in place of the
    // placeholder.
    EXPECT_EQ(openSave().getNameEditor().getText(), "Matinee");
}

TEST_F(PresetSheetTest, SaveCasesAskBeforeReplacingAndReportWhatFails)
{
    const struct
    {
        const char* what;
        const char* name; // nullptr: the field left showing its placeholder
        std::deque<bool> answers;
        bool blockFolder;
        // Compared as a prefix, so the tail of the message may vary.
        const char* message; // the first box shown, "" for none
        bool closes;
        const char* savedAs; // "" when nothing is saved
    } cases[] = {
        {"a taken name, OK", "Festival", {true}, false, "Preset already exists: Click OK to replace", true, "Festival"},
        {"a taken name, Cancel", "Festival", {false}, false, "Preset already exists: Click OK to replace", false, ""},
        {"an empty name", "", {}, false, "Invalid preset name: Please enter a valid preset name.", false, ""},
        {"the placeholder", nullptr, {}, false, "", true, "ENTER MIX NAME HERE"},
        {"an unwritable preset folder",
         "Matinee",
         {},
         true,
         "Preset not saved: The preset \"Matinee\" could not",
         false,
         ""},
    };
    for (const auto& c : cases)
    {
        const auto folder = home.presetFolder();
        if (c.blockFolder)
        {
            ASSERT_TRUE(folder.getParentDirectory().getChildFile("presets.kept").deleteRecursively());
            ASSERT_TRUE(folder.moveFileTo(folder.getParentDirectory().getChildFile("presets.kept")));
            // With a plain file at the folder's path, nothing can be created below it, so the save
            // fails whatever rights the test runs with.
            ASSERT_TRUE(folder.replaceWithText("a file where the folder belongs"));
        }
        // Read again for each case, since the first one replaces Festival and the later ones must
        // compare with that newer content.
        const auto before = presetFile("Festival").loadFileAsString();
        current.clear();
        prompts.messages.clear();
        prompts.answers = c.answers;
        auto& view = openSave();
        if (c.name != nullptr)
            view.getNameEditor().setText(c.name, false);
        else
        {
            // Focus removes the hint and clearing empties the field; moving the focus away then
            // brings the hint back as the field's text. Saving takes that text as the name, so a
            // preset called "ENTER MIX NAME HERE" is written.
            view.getNameEditor().grabKeyboardFocus();
            view.getNameEditor().clear();
            view.getMainButton().grabKeyboardFocus(); // the empty field shows its hint again
            EXPECT_EQ(view.getNameEditor().getText(), "ENTER MIX NAME HERE");
        }
        view.modifierKeyButtonClicked(&view.getMainButton(), {});

        if (std::string(c.message).empty())
        {
            EXPECT_TRUE(prompts.messages.empty()) << c.what << ": " << prompts.messages[0];
        }
        else
        {
            ASSERT_FALSE(prompts.messages.empty()) << c.what;
            EXPECT_EQ(prompts.messages[0].rfind(c.message, 0), 0u) << prompts.messages[0];
        }
        EXPECT_EQ(isClosed(), c.closes) << c.what;
        const bool saved = std::string(c.savedAs).size() > 0;
        EXPECT_EQ(current, saved ? juce::StringArray{c.savedAs} : juce::StringArray()) << c.what;
        if (saved)
        {
            EXPECT_TRUE(home.names().contains(c.savedAs)) << c.what;
        }
        if (!c.closes)
        {
            ASSERT_NE(sheet->getSaveView(), nullptr) << c.what;
            // A refused or failed save leaves the typed name in the field, so the user can correct
            // it or try again.
            EXPECT_EQ(sheet->getSaveView()->getNameEditor().getText(), juce::String(c.name)) << c.what;
            EXPECT_EQ(presetFile("Festival").loadFileAsString(), before) << c.what;
        }
        if (c.blockFolder)
        {
            // The file has to go before the kept folder can return to its path, and this must
            // happen before the next case opens a view.
            ASSERT_TRUE(folder.deleteFile());
            ASSERT_TRUE(folder.getParentDirectory().getChildFile("presets.kept").moveFileTo(folder));
        }
        // Closes the sheet for the cases that left it open and waits for the fade, so the next one
        // begins from mode 0.
        sheet->close();
        clock.advance(400);
    }
}

TEST_F(PresetSheetTest, ExportingKeepsTheViewOpenAndTheCurrentPresetAndReportsAFailedWrite)
{
    auto& view = openSave();
    const auto target = home.home.get().getChildFile("Stage Left.xml");
    prompts.filesToSave.push_back(target);
    view.modifierKeyButtonClicked(&view.getFileButton(), {});
    EXPECT_EQ(sheet->getMode(), 2);
    // The same view object, so it was neither closed nor rebuilt by the export.
    EXPECT_EQ(sheet->getSaveView(), &view);
    EXPECT_TRUE(current.isEmpty());
    EXPECT_EQ(sheet->getCurrentPresetName(), "");
    // Reads the file back to show that it holds settings for this product and not merely that it
    // was created.
    EXPECT_NE(PresetStore::readDeviceElementFromFile(target, dravikProductDefinition), nullptr);
    EXPECT_TRUE(prompts.messages.empty());

    const auto folderTarget = home.home.get().getChildFile("taken.xml");
    // Creating a folder inside makes taken.xml itself a folder, and one that is not empty, so no
    // file can be written in its place.
    ASSERT_TRUE(folderTarget.getChildFile("inside").createDirectory());
    prompts.filesToSave.push_back(folderTarget);
    view.modifierKeyButtonClicked(&view.getFileButton(), {});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].rfind("Configuration not exported: ", 0), 0u) << prompts.messages[0];
    EXPECT_EQ(sheet->getMode(), 2);
}

TEST_F(PresetSheetTest, EscapeAndTheBackArrowCloseWithoutLoadingOrSaving)
{
    // Starts the log afresh, so the check at the end sees only what this test sent to the device.
    SimulatedInterface::clearLog();
    const auto namesBefore = home.names();

    openLoad();
    press(juce::KeyPress::escapeKey);
    EXPECT_TRUE(isClosed());

    openLoad();
    sheet->getOverlay().getBackButton().triggerClick();
    // The click arrives as a message, which the manual clock does not deliver, so the loop has to
    // run before isClosed looks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(isClosed());

    // In the name field the first Escape goes to SAVE, the second closes.
    auto& save = openSave();
    // The save view takes the focus itself, not its name field, and so the placeholder is still
    // showing.
    EXPECT_TRUE(save.hasKeyboardFocus(false));
    EXPECT_EQ(save.getNameEditor().getText(), "ENTER MIX NAME HERE");
    save.getNameEditor().grabKeyboardFocus();
    EXPECT_EQ(save.getNameEditor().getText(), "");
    save.getNameEditor().setText("Never Saved", false);
    press(juce::KeyPress::escapeKey);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50); // the field tells of Escape by a message
    EXPECT_TRUE(save.getMainButton().hasKeyboardFocus(false));
    EXPECT_EQ(sheet->getMode(), 2);
    press(juce::KeyPress::escapeKey);
    EXPECT_TRUE(isClosed());

    EXPECT_EQ(home.names(), namesBefore);
    EXPECT_TRUE(current.isEmpty());
    // No control was written, so none of the closings loaded a preset onto the device.
    EXPECT_TRUE(SimulatedInterface::controlSets().empty());
}

TEST_F(PresetSheetTest, ALoadedPresetPutsItsSettingsOnTheDevice)
{
    auto& input = *device->mixer().getInputChannel(0);
    SimulatedInterface::clearLog();
    input.setNodeLevel(0, -12.0);
    // Keeps the writes that setting the level by hand causes, as the pattern to look for after the
    // load.
    const auto levelWrites = SimulatedInterface::controlSets(kivotest::entity::mixer, 1);
    ASSERT_FALSE(levelWrites.empty());
    auto& save = openSave();
    save.getNameEditor().setText("Quiet Input", false);
    save.modifierKeyButtonClicked(&save.getMainButton(), {});
    ASSERT_TRUE(isClosed());

    // Moves the level away from the stored -12 dB, so that loading has something to change. The
    // log is cleared after it, leaving only the writes of the load to be searched.
    input.setNodeLevel(0, 0.0);
    SimulatedInterface::clearLog();
    auto& load = openLoad();
    // The list shows the stored names in the same order, so the index of the name is its row.
    const int r = home.names().indexOf("Quiet Input");
    load.getList().selectRow(r);
    load.modifierKeyButtonClicked(&load.getMainButton(), {});
    ASSERT_TRUE(isClosed());
    EXPECT_EQ(input.getNodeLevel(0), -12.0);
    // The device was told the level again, as when it was set by hand.
    bool written = false;
    // Loading may write other controls of the mixer too, so it is enough that one entry matches
    // the last manual write in both channel and data.
    for (const auto& set : SimulatedInterface::controlSets(kivotest::entity::mixer, 1))
        written = written || (set.channel == levelWrites.back().channel && set.data == levelWrites.back().data);
    EXPECT_TRUE(written);
    // Reported twice, once for the save and once for the load.
    EXPECT_EQ(current, juce::StringArray({"Quiet Input", "Quiet Input"}));
}
