// The presets page of a unit window on a strict simulated unit that stores what it is sent:
// files dropped on a slot written from that slot on, rows dropped between rows moved, rows
// released over the folder tree saved as files into the folder under the pointer (the presets
// folder when that one is gone) with the presets that could not be saved named in the box,
// rows dropped on the bin cleared (pieces of the drag that are not positions left out), and the
// tree following the presets folder.
#include "CalvoraWindow.h"
#include "ModePageFixture.h"
#include "PresetExporter.h"
#include "PresetManager.h"

#include "calvora/PresetManager.h"
#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/PresetFile.h"
#include "common/Configuration.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxScript.h"
#include "units/PresetStore.h"
#include "units/UnitContent.h"
#include "units/Wire.h"

namespace
{
using calvora::protocol::PresetKind;
using vq::PresetManager;
namespace symbolic = calvora::symbolic;

// The seed shifts the whole parameter pattern, so presets with different seeds differ in content
// as well as in name.
calvora::Preset makePreset(const juce::String& name, int seed)
{
    calvora::Preset preset(calvora::protocol::PresetNameEntry{PresetKind::speakerSimulation, name}, {}, "Harrow 1x15",
                           {});
    // The remainder keeps each value from 0 to 39. With seed 3, index 5 gives 38 and index 6 gives
    // 45 % 40 = 5.
    for (int index = 0; index < symbolic::PARAM_COUNT; ++index)
        preset.parameters[index] = (index * 7 + seed) % 40;
    // These two are set after the loop because the pattern would otherwise leave arbitrary values
    // in them; the mode has to agree with the preset's kind.
    preset.parameters[symbolic::PARAM_PRESET_MODE] = PresetKind::toWire(PresetKind::speakerSimulation);
    preset.parameters[symbolic::PARAM_EQ_MODE] = 0;
    return preset;
}

// Holds two views of the same presets: the simulated unit's own store, read with storedName, and
// the application's model of it, read with presets(). Tests change things through the page and
// then compare both. The helpers work on shownPage, so they serve the free-standing page here and
// the one inside the unit window in the derived fixture.
class PresetManagerPage : public modepagetest::ModePageFixture
{
protected:
    // The order matters: the presets folder is redirected before a page can read it, and the
    // unit's presets are named before the model loads them.
    void SetUp() override
    {
        ModePageFixture::SetUp();
        auto& environment = common::RuntimeEnvironment::getInstance();
        // The runtime environment is shared by the whole process, so the old folder is remembered
        // for TearDown.
        previousPresets = environment.getPresetsDirectory();
        presetsFolder = folder.get().getChildFile("Presets");
        ASSERT_TRUE(presetsFolder.createDirectory());
        environment.setPresetsDirectory(presetsFolder);
        plug(7, "PRM00001");
        store = sim::PresetStore::create(rig->getContent());
        store->install(*rig->getSimulatedUnit());
        // Positions 0 to 5 become SONG 0 to SONG 5. The tests rely on later positions reading
        // USER, which is also the name a cleared position takes.
        for (int p = 0; p < 6; ++p)
        {
            auto stored = rig->getContent()->preset(p);
            stored.name = ("SONG " + juce::String(p)).toStdString();
            stored.kindByte = 1;
            ASSERT_TRUE(rig->getContent()->setPreset(p, stored));
        }
        // Loads the model after the names are in place; done earlier, it would hold the names from
        // before the loop.
        ASSERT_TRUE(presets().loadPresets(10000));
    }
    // The page goes first because it follows the presets folder: if it were still alive, restoring
    // the old folder would move its tree.
    void TearDown() override
    {
        page.reset();
        common::RuntimeEnvironment::getInstance().setPresetsDirectory(previousPresets);
        store.reset();
        ModePageFixture::TearDown();
    }

    calvora::PresetManager& presets() { return rig->getModel()->getCalvora().getPresetManager(); }
    const calvora::HardwareDescription& description() { return rig->getModel()->getCalvora().getHardwareDescription(); }
    // Reads the unit's content directly, without the model in between. The unit can already hold a
    // new name while the model still shows the old one, so a test that needs the model up to date
    // waits on presets() instead.
    std::string storedName(int position) const { return rig->getContent()->preset(position).name; }

    // The page as the window shows it, at a size where the tree shows its folders.
    PresetManager& openPage()
    {
        page = std::make_unique<PresetManager>(*session, navigation());
        page->setSize(1200, 700);
        page->addToDesktop(0);
        page->setVisible(true);
        shownPage = page.get();
        return *page;
    }

    // Looked up on each call and returned as a reference, so a missing tree has to throw;
    // GoogleTest reports the exception as a failure of the running test.
    juce::FileTreeComponent& tree() const
    {
        auto* shown = dynamic_cast<juce::FileTreeComponent*>(shownPage->getBrowser().getDisplayComponent());
        if (shown == nullptr || shown->getRootItem() == nullptr)
            throw std::runtime_error("no tree");
        return *shown;
    }

    // The tree's top items once the folder's list is read in full: one per entry of the
    // folder. The items are rebuilt whenever a list changes: a test finds them again by name.
    juce::TreeViewItem& treeRoot(int entries)
    {
        auto& shown = tree();
        EXPECT_TRUE(testsupport::pumpUntil(
            [&]
            {
                // The list announces its changes by messages; delivering the pending ones here
                // lets the tree build its items before they are counted.
                shown.directoryContentsList.dispatchPendingMessages();
                return !shown.directoryContentsList.isStillLoading() &&
                       shown.getRootItem()->getNumSubItems() == entries;
            },
            5000))
            << shown.getRootItem()->getNumSubItems();
        // The expectation above does not stop the test, so after a time-out this is still the
        // root, with whatever items it has by then.
        return *shown.getRootItem();
    }

    // The item of a path below the tree's root ("Live/Old.kvp"); null when it is not shown.
    juce::TreeViewItem* itemAt(const juce::String& path) const
    {
        // Goes down one level for each part of the path: "Live/Old.kvp" finds Live below the root
        // and then Old.kvp below Live. The slash put before the name makes the whole last part
        // match, so "Old.kvp" does not find "Very Old.kvp".
        auto* item = tree().getRootItem();
        for (const auto& name : juce::StringArray::fromTokens(path, "/", ""))
        {
            // Stays null when no child matches; the loop condition then skips the remaining parts
            // and null is returned.
            juce::TreeViewItem* next = nullptr;
            for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
                if (item->getSubItem(i)->getUniqueName().endsWith("/" + name))
                    next = item->getSubItem(i);
            item = next;
        }
        return item;
    }

    // The page's point over an item of the tree.
    juce::Point<int> browserPointOf(juce::TreeViewItem& item)
    {
        auto* tree = shownPage->getBrowser().getDisplayComponent();
        auto* treeComponent = dynamic_cast<juce::Component*>(tree);
        // With true the position is relative to the visible top left corner of the tree, so
        // scrolling is already accounted for when the point is converted to the browser's
        // coordinates.
        const auto row = item.getItemPosition(true);
        return shownPage->getBrowser().getLocalPoint(treeComponent, row.getCentre());
    }

    // Waits for the box that ends a save and gives its message.
    juce::String savedBoxMessage(gui::BoxScript& boxes, size_t count = 1, int timeoutMs = 10000)
    {
        // The script keeps the boxes it has already seen, so a test's second save waits for a
        // count of 2 and reads entry 1. On a time-out the text is empty and the caller's
        // comparison fails, instead of an entry being read that is not there.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return boxes.getShown().size() >= count; }, timeoutMs));
        return boxes.getShown().size() >= count ? boxes.getShown()[count - 1].message : juce::String();
    }

    // Works on page and not on shownPage, so openPage has to come first.
    void selectRows(std::initializer_list<int> rows)
    {
        auto& table = page->getTable();
        table.deselectAllRows();
        // The last false keeps the rows selected so far; without it only the last row of the list
        // would remain.
        for (int row : rows)
            table.selectRow(row, false, false);
    }

    testsupport::TempFolder folder;
    juce::File previousPresets;
    juce::File presetsFolder;
    std::shared_ptr<sim::PresetStore> store;
    std::unique_ptr<PresetManager> page;
    // The page the test drives: its own or the one on the unit window.
    PresetManager* shownPage = nullptr;
};

// Settings kept in memory only.
class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    // Reports success without writing, so a caller that checks the result carries on as after a
    // real save.
    bool save() override { return true; }
};

// The page on the unit window, driven by the real pointer of the X server the test runs on
// (xdotool): what a person dragging rows and files does, down to JUCE's own drag and drop.
class PresetsPageOnTheWindow : public PresetManagerPage
{
protected:
    void SetUp() override
    {
        PresetManagerPage::SetUp();
        // Registered before openWindowPage builds the window, so that code asking the registry for
        // settings gets the ones in memory.
        common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                      &configuration, false);
    }
    void TearDown() override
    {
        // A failed ASSERT between press and release leaves the test early. The button belongs to
        // the X server and not to the test, so it would stay down for the next test.
        if (pressed)
            xdotool("mouseup 1");
        // The window works on the session, so it is destroyed before the base fixture takes its
        // parts down.
        window.reset();
        PresetManagerPage::TearDown();
    }

    PresetManager& openWindowPage()
    {
        window = std::make_unique<vq::CalvoraWindow>("Calvora Vantor M #PRM00001", *session);
        window->setBounds(20, 20, 1200, 760);
        window->getActiveMenu().setValue(vq::CalvoraWindow::presetManagerPage);
        window->toFront(true);
        shownPage = dynamic_cast<PresetManager*>(window->getContent().getTab(vq::CalvoraWindow::presetManagerPage));
        if (shownPage == nullptr)
            throw std::runtime_error("no presets page");
        // Later steps turn component positions into screen positions, so the page must be visible
        // and laid out first. The window is 1200 wide; a width above 1000 shows that the page has
        // received its real size.
        EXPECT_TRUE(
            testsupport::pumpUntil([&] { return shownPage->isShowing() && shownPage->getWidth() > 1000; }, 5000));
        return *shownPage;
    }

    // False when the program cannot be started, does not finish within five seconds or ends with
    // an exit code other than 0.
    static bool xdotool(const juce::String& arguments)
    {
        juce::ChildProcess process;
        if (!process.start("xdotool " + arguments))
            return false;
        // The message loop runs meanwhile, as the pointer's events arrive.
        const bool finished = testsupport::pumpUntil([&] { return !process.isRunning(); }, 5000);
        return finished && process.getExitCode() == 0;
    }

    static bool pointerTo(juce::Component& component, juce::Point<int> local)
    {
        // xdotool works in screen coordinates while the tests think in a component's own, hence
        // the conversion just before the move.
        const auto onScreen = component.localPointToGlobal(local);
        return xdotool("mousemove " + juce::String(onScreen.x) + " " + juce::String(onScreen.y));
    }

    bool press()
    {
        pressed = xdotool("mousedown 1");
        return pressed;
    }
    bool release()
    {
        // Cleared before the call, so TearDown does not send a second release.
        pressed = false;
        return xdotool("mouseup 1");
    }

    // Moves the pressed pointer from where it is to the point in steps, as a hand does, and
    // waits until the page's drag is under way.
    bool dragTo(juce::Component& component, juce::Point<int> local, juce::Point<int> from)
    {
        // local belongs to the component, but from is already a screen position, so callers
        // convert their starting point themselves.
        const auto target = component.localPointToGlobal(local);
        for (int step = 1; step <= 12; ++step)
        {
            // Multiplying before dividing makes the last step land exactly on the target. A
            // distance of 120 pixels is covered in moves of 10; for 125 the rounded steps differ a
            // little, yet step 12 still gives 125.
            const auto p = from + (target - from) * step / 12;
            if (!xdotool("mousemove " + juce::String(p.x) + " " + juce::String(p.y)))
                return false;
        }
        return testsupport::pumpUntil([&] { return shownPage->isDragAndDropActive(); }, 3000);
    }

    // share chooses the height within the row: in a row 20 pixels high, 0.5 gives 10 and 0.1 gives
    // 2. A drop near the top edge counts as between two rows, so the move test passes the small
    // share.
    juce::Point<int> rowCentre(int row, float share = 0.5f)
    {
        auto& table = shownPage->getTable();
        const auto area = table.getRowPosition(row, true);
        return {area.getX() + 60, area.getY() + juce::roundToInt((float) area.getHeight() * share)};
    }

    MemoryConfiguration configuration;
    std::unique_ptr<vq::CalvoraWindow> window;
    // True from a successful press until release, so TearDown knows whether the button is still
    // held.
    bool pressed = false;
};
} // namespace

TEST_F(PresetManagerPage, ThreeFilesDroppedOnSlotTenGoToSlotsTenElevenAndTwelve)
{
    for (const auto& name : {"Alpha", "Bravo", "Charlie"})
        ASSERT_TRUE(calvoramodel::PresetFile::save(presetsFolder.getChildFile(juce::String(name) + ".kvp"),
                                                   description(), makePreset(name, 3))
                        .wasOk());
    // Not a preset, so the tree leaves it out: three items are awaited below although the folder
    // holds four files.
    presetsFolder.getChildFile("notes.txt").replaceWithText("not a preset");
    auto& shown = openPage();
    auto& root = treeRoot(3);
    for (int i = 0; i < root.getNumSubItems(); ++i)
        root.getSubItem(i)->setSelected(true, false);
    ASSERT_EQ(shown.getBrowser().getNumSelectedFiles(), 3);
    ASSERT_EQ(shown.getFilesToSend().size(), 3);

    // false means on the row itself, not between rows. The list of positions is empty because
    // dragged files are taken from the browser's selection.
    shown.onTableDrop(10, false, PresetManager::fileDragName, {});
    // The slots are filled in order, so once 12 has its name, 10 and 11 have theirs. The files
    // were saved as Alpha, Bravo and Charlie; the unit ends up with the names in capitals.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedName(12) == "CHARLIE"; }, 20000)) << storedName(12);
    EXPECT_EQ(storedName(10), "ALPHA");
    EXPECT_EQ(storedName(11), "BRAVO");
    // The slots on both sides of the written range keep their names.
    EXPECT_EQ(storedName(13), "USER");
    EXPECT_EQ(storedName(9), "USER");
    EXPECT_TRUE(store->clears().empty());
}

TEST_F(PresetManagerPage, RowsDroppedBetweenRowsMoveOnTheUnitAndTheTableFollows)
{
    auto& shown = openPage();
    gui::BoxScript boxes;
    boxes.leaveOpen();
    // Drops rows 0 and 2 in front of row 4. Taking them out leaves 1, 3, 4, 5, and putting them
    // before 4 gives 1, 3, 0, 2, 4, 5, so SONG 2 ends at position 3. The blank in " 2" is what
    // splitting a text such as "0, 2" leaves behind, and it has to be accepted.
    shown.onTableDrop(4, true, remote::PresetListModel::dragName, {"0", " 2"});
    // Waits on the model and not on the unit, because the table checked at the end shows the
    // model's names.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presets().getPresetName(3) == "SONG 2"; }, 20000))
        << presets().getPresetName(3);
    EXPECT_EQ(storedName(0), "SONG 1");
    EXPECT_EQ(storedName(1), "SONG 3");
    EXPECT_EQ(storedName(2), "SONG 0");
    EXPECT_EQ(storedName(3), "SONG 2");
    EXPECT_EQ(storedName(4), "SONG 4");
    EXPECT_EQ(presets().getPresetName(2), "SONG 0");
    EXPECT_EQ(shown.getTable().getListModel().getCellText(3, 2), "SONG 2");
}

// First checks the parsing alone against a table of drag texts, then drops on the bin and looks at
// which clears reach the unit.
TEST_F(PresetManagerPage, TheBinClearsExactlyTheDraggedPositionsAndSkipsPiecesThatAreNoPositions)
{
    auto& shown = openPage();
    const struct
    {
        const char* description;
        std::vector<int> positions;
    } cases[] = {
        {"CalvoraPreset:1, 3", {1, 3}},       {"CalvoraPreset:x, 4, , 3a, -2, 2.5, 99999999999, 5", {4, 5}},
        {"CalvoraPreset:0x1, ABC", {}},       {"CalvoraPreset:", {}},
        {"CalvoraPreset:98, 99, 1000", {98}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        const juce::DragAndDropTarget::SourceDetails details(juce::String(c.description), &shown.getTable(), {});
        EXPECT_EQ(shown.parsePositions(details), c.positions);
    }

    // Position 0 stays: a piece that is not a number no longer reads as 0.
    const juce::DragAndDropTarget::SourceDetails drag(juce::String("CalvoraPreset:1, oops, 3"), &shown.getTable(), {});
    shown.getBin().itemDropped(drag);
    // Position 3 is the last one cleared, so position 1 is done by then.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presets().getPresetName(3) == "USER"; }, 20000));
    // The list holds each clear the unit received, in order, so an extra or repeated command would
    // show here.
    EXPECT_EQ(store->clears(), (std::vector<int>{1, 3}));
    EXPECT_EQ(storedName(0), "SONG 0");
    EXPECT_EQ(storedName(1), "USER");
    EXPECT_EQ(storedName(2), "SONG 2");
    EXPECT_EQ(presets().getPresetName(1), "USER");

    // Nothing that names a position sends nothing.
    shown.getBin().itemDropped({juce::String("CalvoraPreset:none"), &shown.getTable(), {}});
    // There is no event to wait for when nothing should happen, so a wrongly sent command gets 200
    // ms to arrive before the list is compared.
    testsupport::pumpFor(200);
    EXPECT_EQ(store->clears(), (std::vector<int>{1, 3}));
}

TEST_F(PresetManagerPage, RowsReleasedOverTheTreeAreSavedIntoTheFolderUnderThePointer)
{
    ASSERT_TRUE(presetsFolder.getChildFile("Live").createDirectory());
    ASSERT_TRUE(
        calvoramodel::PresetFile::save(presetsFolder.getChildFile("Live/Old.kvp"), description(), makePreset("OLD", 1))
            .wasOk());
    auto& shown = openPage();
    treeRoot(1);
    ASSERT_NE(itemAt("Live"), nullptr);
    // A folder's children become items only once it is open and its list has been read, hence the
    // wait before Old.kvp is used.
    itemAt("Live")->setOpen(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return itemAt("Live/Old.kvp") != nullptr; }, 5000));
    gui::BoxScript boxes;
    // One press for each of the two saves in this test.
    boxes.press(0).press(0);

    // Over a file of the folder: into that file's folder.
    selectRows({1, 3});
    shown.getBrowser().handleDropAt(browserPointOf(*itemAt("Live/Old.kvp")));
    const auto message = savedBoxMessage(boxes);
    const common::UserMessageScope texts(PresetManager::savedScope);
    EXPECT_EQ(message, texts.getString("Message"));
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].icon, gui::boxicon::information);
    EXPECT_TRUE(presetsFolder.getChildFile("Live/SONG 1.kvp").existsAsFile());
    EXPECT_TRUE(presetsFolder.getChildFile("Live/SONG 3.kvp").existsAsFile());
    const auto read = calvoramodel::PresetFile::load(presetsFolder.getChildFile("Live/SONG 3.kvp"), description());
    ASSERT_TRUE(read.preset.has_value()) << read.error;
    EXPECT_EQ(read.preset->name, "SONG 3");

    // Over no item: into the browser's root.
    selectRows({0});
    // The tree shows only two items, so a point near the bottom lies below them. The assertion
    // that follows confirms it before the drop, as a point over Live would test the wrong folder.
    const auto below = juce::Point<int>(shown.getBrowser().getWidth() / 2, shown.getBrowser().getHeight() - 60);
    ASSERT_EQ(shown.getBrowser().getDropFolder(below), presetsFolder.getFullPathName());
    shown.getBrowser().handleDropAt(below);
    savedBoxMessage(boxes, 2);
    EXPECT_TRUE(presetsFolder.getChildFile("SONG 0.kvp").existsAsFile());
    // The folder used by the first drop is not remembered for the second.
    EXPECT_FALSE(presetsFolder.getChildFile("Live/SONG 0.kvp").exists());
    EXPECT_EQ(boxes.getUnexpectedCount(), 0);
}

TEST_F(PresetManagerPage, AVanishedDestinationSavesIntoThePresetsFolderAndRefusalsAreNamed)
{
    auto& shown = openPage();
    gui::BoxScript boxes;
    boxes.press(0).press(0);
    // Every name of the first preset is taken.
    presetsFolder.getChildFile("TAKEN.kvp").replaceWithText("x");
    // Starts at 2 because the first candidate carries no number. With TAKEN.kvp above, the files
    // up to TAKEN(99).kvp use up each name the exporter would try.
    for (int n = 2; n <= vq::PresetExporter::highestNumber; ++n)
        presetsFolder.getChildFile("TAKEN(" + juce::String(n) + ").kvp").replaceWithText("x");

    shown.saveRetrievedPresets(folder.get().getChildFile("Gone").getFullPathName(),
                               {makePreset("TAKEN", 1), makePreset("  FRESH  ", 2)});
    const auto message = savedBoxMessage(boxes);
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].icon, gui::boxicon::warning);
    const common::UserMessageScope texts(PresetManager::savedScope);
    // The numbers read as 1 not saved out of 2.
    EXPECT_TRUE(message.startsWith(texts.format("NotSaved", "1", "2", presetsFolder.getFullPathName()))) << message;
    EXPECT_TRUE(message.contains("TAKEN: every name up to TAKEN(99).kvp is taken")) << message;
    EXPECT_FALSE(message.contains("FRESH")) << message;
    // Saved although the preset before it was refused, and with the blanks around its name
    // removed.
    EXPECT_TRUE(presetsFolder.getChildFile("FRESH.kvp").existsAsFile());
    // A destination that is gone is replaced by the presets folder and not created again.
    EXPECT_FALSE(folder.get().getChildFile("Gone").exists());
    EXPECT_EQ(presetsFolder.getChildFile("TAKEN.kvp").loadFileAsString(), "x");

    // Nothing saved at all says so.
    shown.saveRetrievedPresets({}, {makePreset("TAKEN", 3)});
    const auto none = savedBoxMessage(boxes, 2);
    EXPECT_TRUE(none.startsWith(texts.format("NoneSaved", presetsFolder.getFullPathName()))) << none;
}

TEST_F(PresetManagerPage, AFailedRetrievalSavesNothingAndSaysSo)
{
    auto& shown = openPage();
    gui::BoxScript boxes;
    boxes.press(0);
    // The unit stops answering preset queries.
    rig->getSimulatedUnit()->setHandler(sim::wire::commandMode, sim::wire::presetCommand,
                                        [](sim::SimulatedUnit&, const sim::Report&) {});
    selectRows({2});
    shown.retrieveSelectedPresets(presetsFolder.getFullPathName());
    // The query's time-out ends the command.
    const auto message = savedBoxMessage(boxes, 1, 30000);
    EXPECT_EQ(message, common::UserMessageScope(PresetManager::savedScope).getString("ErrorRetrievingPreset"));
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].icon, gui::boxicon::warning);
    // Counts folders as well as files, so a leftover of either kind would fail the test.
    EXPECT_EQ(presetsFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(PresetManagerPage, TheTreeMovesWithThePresetsFolderOnlyWhenItShowedTheOldOne)
{
    auto& shown = openPage();
    const auto second = folder.get().getChildFile("Second");
    const auto third = folder.get().getChildFile("Third");
    const auto elsewhere = folder.get().getChildFile("Elsewhere");
    for (const auto& f : {second, third, elsewhere})
        ASSERT_TRUE(f.createDirectory());
    ASSERT_EQ(shown.getBrowser().getRoot(), presetsFolder);

    auto& environment = common::RuntimeEnvironment::getInstance();
    // The root is compared straight after this call without running the message loop, so the page
    // has to follow the change before the call returns.
    environment.setPresetsDirectory(second);
    EXPECT_EQ(shown.getBrowser().getRoot(), second);
    EXPECT_EQ(shown.getPresetsFolder(), second.getFullPathName());
    juce::StringArray names, paths;
    shown.getBrowser().getRoots(names, paths);
    EXPECT_EQ(names[0], common::UserMessageScope(PresetManager::textScope).getString("DirectoryFriendlyName"));
    EXPECT_EQ(paths[0], second.getFullPathName());

    // The user went elsewhere: the tree stays there, only the root entry changes.
    shown.getBrowser().setRoot(elsewhere);
    environment.setPresetsDirectory(third);
    EXPECT_EQ(shown.getBrowser().getRoot(), elsewhere);
    EXPECT_EQ(shown.getPresetsFolder(), third.getFullPathName());
    shown.getBrowser().getRoots(names, paths);
    EXPECT_EQ(paths[0], third.getFullPathName());
}

TEST_F(PresetManagerPage, AfterASaveTheTreeKeepsItsOpenFoldersAndScrollPosition)
{
    // Sixty folders make the tree taller than its viewport, and the padding gives names of equal
    // length, from Set 00 to Set 59.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(presetsFolder.getChildFile("Set " + juce::String(i).paddedLeft('0', 2)).createDirectory());
    ASSERT_TRUE(presetsFolder.getChildFile("Set 20/Deep").createDirectory());
    // Gives Deep a child, so that its appearance shows below that Deep is open and has been read.
    ASSERT_TRUE(presetsFolder.getChildFile("Set 20/Deep/Older").createDirectory());
    auto& shown = openPage();
    treeRoot(60);
    itemAt("Set 20")->setOpen(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return itemAt("Set 20/Deep") != nullptr; }, 5000));
    itemAt("Set 20/Deep")->setOpen(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return itemAt("Set 20/Deep/Older") != nullptr; }, 5000));
    auto* viewport = tree().getViewport();
    // The viewport limits a position to what the content allows; without 150 spare pixels the
    // scroll position below would be cut short and the later comparison would mean nothing.
    ASSERT_GT(viewport->getViewedComponent()->getHeight(), viewport->getHeight() + 150);
    viewport->setViewPosition(0, 150);
    // With true the state includes the scroll position besides the open folders, so one text
    // comparison covers both.
    const auto before = tree().getOpennessState(true)->toString();

    gui::BoxScript boxes;
    boxes.press(0);
    shown.saveRetrievedPresets(presetsFolder.getChildFile("Set 20/Deep").getFullPathName(), {makePreset("NIGHT", 1)});
    savedBoxMessage(boxes);
    // Checked once the box is up: by then the tree has already been rebuilt and its state put
    // back.
    EXPECT_FALSE(shown.isRestoringTree());
    EXPECT_TRUE(presetsFolder.getChildFile("Set 20/Deep/NIGHT.kvp").existsAsFile());
    // Searched again because the items from before the save may have been replaced.
    ASSERT_NE(itemAt("Set 20/Deep"), nullptr);
    EXPECT_TRUE(itemAt("Set 20")->isOpen());
    EXPECT_TRUE(itemAt("Set 20/Deep")->isOpen());
    // The new file shows in its folder, and the tree is where it was.
    EXPECT_NE(itemAt("Set 20/Deep/NIGHT.kvp"), nullptr);
    EXPECT_EQ(viewport->getViewPositionY(), 150);
    EXPECT_EQ(tree().getOpennessState(true)->toString(), before);
}

TEST_F(PresetsPageOnTheWindow, ARowDraggedOntoTheBinIsClearedOnTheUnit)
{
    auto& shown = openWindowPage();
    auto& table = shown.getTable();
    ASSERT_TRUE(pointerTo(table, rowCentre(2)));
    ASSERT_TRUE(press());
    // The press selects the row and the drag carries the selected rows, so the selection has to
    // arrive before the pointer moves.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return table.isRowSelected(2); }, 3000));
    // Screen coordinates, as dragTo expects for its starting point.
    const auto start = table.localPointToGlobal(rowCentre(2));
    ASSERT_TRUE(dragTo(shown.getBin(), shown.getBin().getLocalBounds().getCentre(), start));
    // The bin lights up under the rows.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return shown.getBin().getState() == "on"; }, 3000));
    ASSERT_TRUE(release());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presets().getPresetName(2) == "USER"; }, 20000));
    EXPECT_EQ(store->clears(), std::vector<int>{2});
    EXPECT_EQ(storedName(1), "SONG 1");
    EXPECT_EQ(storedName(3), "SONG 3");
    // The bin leaves its lit state once the rows have been dropped.
    EXPECT_TRUE(shown.getBin().getState().isEmpty());
}

TEST_F(PresetsPageOnTheWindow, RowsDraggedOverAFolderOfTheTreeAreSavedThere)
{
    ASSERT_TRUE(presetsFolder.getChildFile("Live").createDirectory());
    auto& shown = openWindowPage();
    treeRoot(1);
    auto& table = shown.getTable();
    table.selectRow(1);
    // The false at the end adds row 3 to row 1; both files are expected in the folder.
    table.selectRow(3, false, false);
    gui::BoxScript boxes;
    // Set up before the release, because the box appears as the result of the drop.
    boxes.press(0);

    // Pressing one of the selected rows keeps the selection for the drag.
    ASSERT_TRUE(pointerTo(table, rowCentre(3)));
    ASSERT_TRUE(press());
    const auto start = table.localPointToGlobal(rowCentre(3));
    auto& browser = shown.getBrowser();
    ASSERT_NE(itemAt("Live"), nullptr);
    const auto live = browserPointOf(*itemAt("Live"));
    ASSERT_TRUE(dragTo(browser, live, start));
    // The folder the rows would go to is marked.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !shown.getDropHighlight().isEmpty(); }, 3000));
    // The highlight is in the page's coordinates and live in the browser's, so the point is
    // converted before it is compared.
    EXPECT_TRUE(shown.getDropHighlight().contains(shown.getLocalPoint(&browser, live)));
    ASSERT_TRUE(release());

    EXPECT_EQ(savedBoxMessage(boxes), common::UserMessageScope(PresetManager::savedScope).getString("Message"));
    EXPECT_TRUE(presetsFolder.getChildFile("Live/SONG 1.kvp").existsAsFile());
    EXPECT_TRUE(presetsFolder.getChildFile("Live/SONG 3.kvp").existsAsFile());
    // Live was empty, so exactly two files shows that no other row was saved and no temporary file
    // stayed behind.
    EXPECT_EQ(presetsFolder.getChildFile("Live").getNumberOfChildFiles(juce::File::findFiles), 2);
    EXPECT_TRUE(shown.getDropHighlight().isEmpty());
}

TEST_F(PresetsPageOnTheWindow, AFileDraggedFromTheTreeOntoASlotIsWrittenThere)
{
    ASSERT_TRUE(calvoramodel::PresetFile::save(presetsFolder.getChildFile("Evening.kvp"), description(),
                                               makePreset("EVENING", 5))
                    .wasOk());
    auto& shown = openWindowPage();
    treeRoot(1);
    auto& browser = shown.getBrowser();
    const auto file = browserPointOf(*itemAt("Evening.kvp"));
    ASSERT_TRUE(pointerTo(browser, file));
    ASSERT_TRUE(press());
    // Waits until the press has selected the file, since the files to send come from that
    // selection when the drop happens.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown.getFilesToSend().size() == 1; }, 3000));
    ASSERT_TRUE(dragTo(shown.getTable(), rowCentre(4), browser.localPointToGlobal(file)));
    ASSERT_TRUE(release());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedName(4) == "EVENING"; }, 20000)) << storedName(4);
    // The neighbours keep their names: a file dropped on a row replaces SONG 4 and does not push
    // the others along.
    EXPECT_EQ(storedName(3), "SONG 3");
    EXPECT_EQ(storedName(5), "SONG 5");
}

TEST_F(PresetsPageOnTheWindow, ARowDroppedBetweenTwoRowsMovesThere)
{
    auto& shown = openWindowPage();
    gui::BoxScript boxes;
    boxes.leaveOpen();
    auto& table = shown.getTable();
    ASSERT_TRUE(pointerTo(table, rowCentre(0)));
    ASSERT_TRUE(press());
    // The top quarter of row 4: between rows 3 and 4.
    ASSERT_TRUE(dragTo(table, rowCentre(4, 0.1f), table.localPointToGlobal(rowCentre(0))));
    ASSERT_TRUE(release());
    // Lifting row 0 out shifts rows 1 to 3 up by one, so the gap in front of row 4 is position 3
    // and SONG 4 stays where it was.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return presets().getPresetName(3) == "SONG 0"; }, 20000))
        << presets().getPresetName(3);
    EXPECT_EQ(storedName(0), "SONG 1");
    EXPECT_EQ(storedName(3), "SONG 0");
    EXPECT_EQ(storedName(4), "SONG 4");
}
