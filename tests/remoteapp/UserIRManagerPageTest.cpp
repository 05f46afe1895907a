// The user-IR manager page on a strict simulated unit with user-IR banks and the transfer engine:
// files chosen in the page's browser and dropped on the bank table reach the unit in the bank's
// next slot, a send the bank has no memory for is refused with the units missing, rows dropped
// on the bin are deleted by their entries' slots, the bank buttons, the lengths offered per unit
// and the browser following the impulse-response folder.
#include "ModePageFixture.h"
#include "UserIRManager.h"

#include "editorkit/RuntimeRoot.h"

#include "calvora/UserIRBankManager.h"
#include "common/RuntimeEnvironment.h"
#include "gui/BoxScript.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitTransfers.h"
#include "units/Wire.h"

#include <atomic>

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using modepagetest::ModePageFixture;
using vq::UserIRManager;

// The tests drive the real page against a simulated unit whose banks and transfer engine share one
// store of IRs. plugWithIRs fills that store, lets the manager read the four banks and makes the
// session; open then builds the page on that session, so it has to come second. Drags are played
// by calling the drop targets directly, and the results are read both from the editor's side, in
// the manager and the table, and from the unit's side, in the stored IRs and the cleared slots.
// Work that finishes later is awaited with pumpUntil, which keeps the message loop running.
class UserIRManagerPage : public ModePageFixture
{
protected:
    void SetUp() override
    {
        ModePageFixture::SetUp();
        auto& environment = common::RuntimeEnvironment::getInstance();
        // The environment is one instance shared by the whole process, so its folder is kept here
        // and put back in TearDown; otherwise later tests would inherit this one's folder.
        previousImpulses = environment.getImpulsesDirectory();
        impulses = root.root().getChildFile("impulses");
        ASSERT_TRUE(impulses.createDirectory().wasOk());
        environment.setImpulsesDirectory(impulses);
    }
    void TearDown() override
    {
        // The page goes first because an open page follows changes of the impulses folder, and the
        // next line makes one.
        closePage();
        common::RuntimeEnvironment::getInstance().setImpulsesDirectory(previousImpulses);
        ModePageFixture::TearDown();
    }

    // A unit of the type with banks and the transfer engine; the IRs (bank, slot, samples) are
    // stored before the editor reads the four banks.
    void plugWithIRs(int type, const std::vector<std::tuple<int, int, int>>& irs, int subType = -1,
                     const std::vector<std::string>& names = {})
    {
        rig = std::make_unique<sim::PanelRig>("IRPAGE01", type, subType);
        ASSERT_TRUE(rig->isReady());
        banks = sim::UnitBanks::create();
        banks->install(*rig->getSimulatedUnit());
        // The engine works on the same banks object, so an IR stored through it turns up when the
        // bank is read, and an IR sent by the page turns up in the bank.
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*rig->getSimulatedUnit());
        // The unit closes the batch of a transfer or deletion as its preset store does.
        rig->getSimulatedUnit()->setHandler(sim::wire::commandMode, sim::wire::endOfBatchCommand,
                                            [this](sim::SimulatedUnit& unit, const sim::Report&)
                                            {
                                                ++endOfBatches;
                                                unit.reply(sim::makeReport({4, 13}));
                                            });
        for (size_t i = 0; i < irs.size(); ++i)
        {
            const auto [bank, slot, samples] = irs[i];
            // The names may be fewer than the IRs; the remaining ones are called after their slot,
            // such as "IR 5".
            const auto name = i < names.size() ? names[i] : "IR " + std::to_string(slot);
            transfers->storeUserIR(bank, slot, name, sim::fixtures::testSamples(samples, (std::uint32_t) slot));
        }
        // A failure here returns before the session is made, and open needs the session.
        for (int bank = 1; bank <= 4; ++bank)
            ASSERT_TRUE(manager().loadBank(bank, 20000));
        // The session refers to the rig's model and must not outlive it.
        session = std::make_unique<remote::UnitSession>(*rig->getModel());
    }

    // The page in a window on the desktop, as the unit window shows it.
    UserIRManager& open()
    {
        // Opening twice is allowed: the earlier page and its window are taken down first.
        closePage();
        window = std::make_unique<juce::Component>();
        ownedPage = std::make_unique<UserIRManager>(*session, navigation());
        page = ownedPage.get();
        // Adding the page as a child does not hand over ownership; ownedPage still deletes it.
        window->addAndMakeVisible(page);
        // The layout test calculates with this size of 1000 by 640.
        window->setBounds(20, 20, 1000, 640);
        page->setBounds(window->getLocalBounds());
        window->addToDesktop(0);
        window->setVisible(true);
        return *page;
    }

    void closePage()
    {
        // The page is deleted while its parent window still exists, and the plain pointer is
        // cleared so that it does not dangle.
        ownedPage.reset();
        page = nullptr;
        window.reset();
    }

    calvora::UserIRBankManager& manager() const { return rig->getModel()->getCalvora().getUserIRBankManager(); }

    // A short decaying mono response at 48 kHz in the impulses folder.
    juce::File writeWav(const juce::String& name)
    {
        auto file = impulses.getChildFile(name);
        // 4800 samples at 48 kHz last 100 ms, longer than the 40 ms that the sends here ask for.
        juce::AudioBuffer<float> samples(1, 4800);
        // The seed comes from the name, so a file has the same content on each run and files of
        // different names differ.
        juce::Random random(name.hashCode());
        // Noise under an exponential decay: after 600 samples it is down to about 37 %, and at the
        // end to e^-8, about 0.03 %.
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample(0, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp(-(float) i / 600.0f));
        // A FileOutputStream opens an existing file at its end, so an old file has to go or the
        // new data would be appended to it.
        file.deleteFile();
        {
            juce::WavAudioFormat wav;
            // The writer takes over the stream. It completes the header and closes the file when
            // it is destroyed at the end of this block, so the file is whole before it is
            // returned.
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 24, {}, 0));
            EXPECT_NE(writer, nullptr);
            if (writer != nullptr)
                writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
        }
        return file;
    }

    juce::FileTreeComponent& tree() const
    {
        auto* found = dynamic_cast<juce::FileTreeComponent*>(page->getBrowser().getDisplayComponent());
        // Throwing lets the helpers use the tree without a null check; the test framework reports
        // the exception as a failure of the running test.
        if (found == nullptr)
            throw std::runtime_error("the browser shows no tree");
        return *found;
    }

    // The tree's item of the file; null while the tree does not list it.
    juce::TreeViewItem* itemOf(const juce::File& file) const
    {
        // An item's identifier ends in the file's full path, its slashes written as backslashes.
        const auto path = file.getFullPathName().replaceCharacter('/', '\\');
        // The rows counted are those the tree currently shows, so a file inside a closed folder is
        // not found.
        for (int row = 0; row < tree().getNumRowsInTree(); ++row)
            if (auto* item = tree().getItemOnRow(row);
                item != nullptr && item->getItemIdentifierString().endsWith(path))
                return item;
        return nullptr;
    }

    // Selects the files in the browser's tree, once the tree lists them.
    void select(const juce::Array<juce::File>& files)
    {
        // Files written after the page was opened are not listed until a refresh, and the folder
        // is scanned in the background, hence the wait below.
        page->getBrowser().refresh();
        ASSERT_TRUE(testsupport::pumpUntil(
            [&]
            { return std::all_of(files.begin(), files.end(), [&](const auto& f) { return itemOf(f) != nullptr; }); },
            10000));
        // An earlier selection is cleared first, since the calls below add to the selection
        // instead of replacing it.
        tree().clearSelectedItems();
        for (const auto& file : files)
            itemOf(file)->setSelected(true, false);
        // The count shows that the browser itself has taken over the selection made in its tree.
        ASSERT_EQ(page->getBrowser().getNumSelectedFiles(), files.size());
    }

    void dropFilesOnTable()
    {
        auto& table = page->getSlotList().getTable();
        // The description only says that files are dragged, not which ones. The files sent are
        // those selected in the browser, so select has to run before this.
        const juce::DragAndDropTarget::SourceDetails details(juce::var(vq::UserIRSlotList::fileDragType), &tree(),
                                                             {20, 30});
        // A drag container asks this before it delivers a drop; calling itemDropped directly skips
        // that question, so it is asked here.
        ASSERT_TRUE(table.isInterestedInDragSource(details));
        table.itemDropped(details);
    }

    // With VQ_SCREENSHOT_DIR set, the page as drawn at its own size goes to NAME.png there.
    static void keepWhole(juce::Component& component, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable("VQ_SCREENSHOT_DIR", {});
        if (folder.isEmpty())
            return;
        const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
        const auto file = juce::File(folder).getChildFile(name + ".png");
        // As in writeWav, the stream would append to a picture left by an earlier run.
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }

    void setOption(const juce::String& name, int value)
    {
        // The options are set as parameters of the session instead of through the page's buttons.
        // An unknown name fails the check below.
        auto* p = session->getRoot()->getParameterAs<model::NumericalParameter<int>>("options/ir-manager/" + name);
        ASSERT_NE(p, nullptr) << name;
        p->setValue(value);
    }

    editortest::RuntimeRoot root;
    juce::File impulses, previousImpulses;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    // Raised by the unit's handler for the end of a batch, set up in plugWithIRs.
    std::atomic<int> endOfBatches{0};
    std::unique_ptr<juce::Component> window;
    // Declared after the window, so even without closePage the page would be destroyed before its
    // parent.
    std::unique_ptr<UserIRManager> ownedPage;
    UserIRManager* page = nullptr;
};

juce::StringArray labels(const std::vector<juce::ToggleButton*>& buttons)
{
    juce::StringArray result;
    for (auto* b : buttons)
        result.add(b->getButtonText());
    return result;
}
} // namespace

TEST_F(UserIRManagerPage, AFileDroppedOnTheTableReachesTheUnitInTheBanksNextSlot)
{
    // Bank 2 holds a 40 ms IR at index 5: the next IR goes to slot 8.
    plugWithIRs(7, {{2, 5, 1792}});
    // The page is opened before the file exists; select refreshes the browser later.
    auto& shown = open();
    const auto file = writeWav("Cellar.wav");
    shown.getSlotList().getBankButton(2).triggerClick();
    // triggerClick only posts the click, so the bank changes once the message loop has run.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown.getSlotList().getBank() == 2; }));
    EXPECT_EQ(shown.getSlotList().getModel().getBank(), 2);
    // Definition 1 takes 2 memory units, which is 2 * 896 = 1792 samples.
    setOption("definition", 1);
    setOption("latency", 0);
    select({file});

    // The script has to exist before the drop, because the send brings up a progress box.
    gui::BoxScript script;
    script.leaveOpen();
    dropFilesOnTable();
    // The editor's own copy of the bank grows to two entries; the checks below then look at what
    // the unit holds.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager().getBank(2).size() == 2; }, 60000));

    const auto stored = transfers->stored(2, 8);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "Cellar");
    // The file's 4800 samples are cut down to the length of the chosen definition.
    EXPECT_EQ(stored->samples.size(), 1792u) << "40 ms";
    EXPECT_TRUE(transfers->refusals().empty());
    EXPECT_TRUE(rig->getSimulatedUnit()->violations().empty());

    // The table shows the new IR before the drop row.
    auto& model = shown.getSlotList().getModel();
    // Two IRs and the drop row. The new IR at index 8 is shown as slot 9.
    ASSERT_EQ(model.getNumRows(), 3);
    EXPECT_EQ(model.getCellText(1, 1), "9");
    EXPECT_EQ(model.getCellText(1, 2), "Cellar");
    EXPECT_EQ(model.getCellText(1, 3), "40ms");
    EXPECT_EQ(shown.getSlotList().getTable().getNumRows(), 3);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() == 1; }));
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Sending impulse responses");
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    keepWhole(shown, "h73-user-ir-manager-after-send");
}

TEST_F(UserIRManagerPage, ASendTheBankHasNoMemoryForIsRefusedWithTheUnitsMissing)
{
    // Ten 200 ms and five 40 ms IRs: 120 of the bank's 128 units.
    std::vector<std::tuple<int, int, int>> irs;
    // 9856 samples are 11 units of 896 and 1792 samples are 2, so the sum is 10 * 11 + 5 * 2 =
    // 120. The indices run from 0 to 14.
    for (int i = 0; i < 15; ++i)
        irs.emplace_back(3, i, i < 10 ? 9856 : 1792);
    plugWithIRs(7, irs);
    auto& shown = open();
    // Setting the bank directly takes effect at once, unlike a triggered click, so no wait is
    // needed.
    shown.getSlotList().setBank(3);
    setOption("definition", 1);
    juce::Array<juce::File> files;
    for (int i = 0; i < 5; ++i)
        files.add(writeWav("Take " + juce::String(i) + ".wav"));
    select(files);

    gui::BoxScript script;
    // Answers the warning with its first button.
    script.press(0);
    dropFilesOnTable();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !script.getShown().empty(); }));
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Sending impulse responses");
    EXPECT_TRUE(script.getShown()[0].message.startsWith("Not enough free memory in this bank: 2 more units needed."))
        << script.getShown()[0].message;
    EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
    // The refusal comes before any transfer: the unit saw no transfer report and the bank keeps
    // its 15 IRs. Sending those files that would still fit is not an option the page takes.
    EXPECT_EQ(transfers->transferReportCount(), 0) << "nothing was sent";
    EXPECT_EQ(manager().getBank(3).size(), 15u);

    // Four fit exactly.
    files.removeLast();
    select(files);
    gui::BoxScript sending;
    sending.leaveOpen();
    dropFilesOnTable();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager().getBank(3).size() == 19; }, 120000));
    // The highest entry is 14 with size 2, so the first new slot is 14 + 2 + 1 = 17 and the four
    // IRs take 17 to 20.
    for (int slot = 16; slot < 20; ++slot) // after index 14 of size 2: from 17 on
        EXPECT_TRUE(transfers->stored(3, slot + 1).has_value()) << slot + 1;
    EXPECT_EQ(sending.getUnexpectedCount(), 0);
}

TEST_F(UserIRManagerPage, RowsDroppedOnTheBinDeleteTheirEntriesSlots)
{
    // Rows 0 to 3 of bank 2 are slots 0, 4, 9 and 12. The IR in bank 1 is there to show that a
    // deletion stays within its bank.
    plugWithIRs(7, {{2, 0, 896}, {2, 4, 1792}, {2, 9, 896}, {2, 12, 5376}, {1, 3, 896}});
    auto& shown = open();
    auto& list = shown.getSlotList();
    list.getBankButton(2).triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return list.getBank() == 2; }));
    auto& table = list.getTable();
    ASSERT_EQ(table.getNumRows(), 5);
    table.selectRow(0);
    // The last argument keeps the rows already selected; with its default the selection would be
    // replaced.
    table.selectRow(3, false, false);
    table.selectRow(4, false, false); // the drop row is never part of a drag
    const auto description = list.getModel().getDragSourceDescription(table.getSelectedRows());
    EXPECT_EQ(description.toString(), "UserIRSlot[2]:0, 3");

    auto& trash = shown.getTrash();
    const juce::DragAndDropTarget::SourceDetails details(description, &table, {5, 5});
    // The bin accepts rows of the bank table but refuses files from the browser, which share the
    // page with it.
    ASSERT_TRUE(trash.isInterestedInDragSource(details));
    EXPECT_FALSE(trash.isInterestedInDragSource({juce::var("UserIRFile"), &tree(), {5, 5}}));
    gui::BoxScript script;
    script.leaveOpen();
    trash.itemDropped(details);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager().getBank(2).size() == 2; }, 20000));

    auto cleared = banks->clears();
    // Sorted because the order in which the slots are cleared is not part of what is tested.
    std::sort(cleared.begin(), cleared.end());
    // The bin has to turn rows 0 and 3 into slots 0 and 12; taking the row numbers for slots would
    // have cleared slot 3.
    EXPECT_EQ(cleared, (std::vector<std::pair<int, int>>{{2, 0}, {2, 12}}));
    EXPECT_EQ(manager().getBank(2)[0].slot, 4);
    EXPECT_EQ(manager().getBank(2)[1].slot, 9);
    EXPECT_EQ(manager().getBank(1).size(), 1u) << "another bank is left alone";
    // The selection is dropped with the deletion, as the old row numbers would now point at other
    // IRs.
    EXPECT_EQ(table.getNumSelectedRows(), 0);
    EXPECT_EQ(table.getNumRows(), 3);
    ASSERT_FALSE(script.getShown().empty());
    EXPECT_EQ(script.getShown()[0].title, "Deleting impulse responses");

    // Rows past the bank (dragged before it shrank) delete nothing.
    const juce::DragAndDropTarget::SourceDetails stale(juce::var("UserIRSlot[2]:2, 3"), &table, {5, 5});
    trash.itemDropped(stale);
    EXPECT_EQ(banks->clears().size(), 2u);
}

TEST_F(UserIRManagerPage, TheBankButtonsChooseTheBankShownAndClearTheSelection)
{
    plugWithIRs(7, {{1, 0, 896}, {3, 0, 896}, {3, 1, 9856}});
    auto& shown = open();
    auto& list = shown.getSlotList();
    EXPECT_EQ(list.getBank(), 1);
    EXPECT_TRUE(list.getBankButton(1).getToggleState());
    const juce::StringArray names{"Bank 1", "Bank 2", "Bank 3", "Bank 4"};
    for (int bank = 1; bank <= 4; ++bank)
    {
        EXPECT_EQ(list.getBankButton(bank).getButtonText(), names[bank - 1]);
        EXPECT_EQ(list.getBankButton(bank).getRadioGroupId(), vq::UserIRSlotList::bankGroup);
    }
    // Selects a row in bank 1 first, so that the change of bank has a selection to clear.
    list.getTable().selectRow(0);
    list.getBankButton(3).triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return list.getBank() == 3; }));
    EXPECT_TRUE(list.getBankButton(3).getToggleState());
    // The four buttons share a radio group, so switching one on switches the previous one off.
    EXPECT_FALSE(list.getBankButton(1).getToggleState());
    EXPECT_EQ(list.getTable().getNumSelectedRows(), 0);
    EXPECT_EQ(list.getTable().getNumRows(), 3);
    EXPECT_EQ(list.getModel().getCellText(1, 3), "200ms");

    // A change of the unit's bank shows at once.
    std::vector<calvora::protocol::UserIREntry> none;
    // Sets the manager's copy directly, without the unit. The table follows within the call, so no
    // wait comes before the check, and the drop row alone remains.
    manager().setBank(3, none);
    EXPECT_EQ(list.getTable().getNumRows(), 1);

    // The layout: the strip of bank buttons over the table, the optimization button under it.
    EXPECT_EQ(list.getBankButton(1).getY(), 0);
    EXPECT_EQ(list.getBankButton(1).getHeight(), 32);
    // The fourth button ends flush with the list's right edge.
    EXPECT_EQ(list.getBankButton(4).getRight(), list.getWidth());
    EXPECT_EQ(list.getDefragmentButton().getBounds(),
              juce::Rectangle<int>(list.getWidth() - 200, list.getHeight() - 32, 200, 32));
    EXPECT_EQ(list.getDefragmentButton().getButtonText(), "Optimize memory");
    EXPECT_EQ(list.getTable().getName(), "User IR bank");
    EXPECT_EQ(list.getTable().getHeader().getColumnName(1), "Slot");
    EXPECT_EQ(list.getTable().getHeader().getColumnName(2), "Name");
    EXPECT_EQ(list.getTable().getHeader().getColumnName(3), "Length");
}

TEST_F(UserIRManagerPage, TheLengthsOfferedFollowTheUnitsCapability)
{
    // The three units offer definitions 1 to 3, 0 to 2, and 0 and 1, in that order. The second one
    // is told apart by its subtype as well as its type.
    const struct
    {
        int type, subType;
        juce::StringArray lengths;
    } units[] = {
        {7, -1, {"40 ms", "100 ms", "200 ms"}}, {9, 4, {"20 ms", "40 ms", "100 ms"}}, {3, -1, {"20 ms", "40 ms"}}};
    for (const auto& u : units)
    {
        SCOPED_TRACE(u.type);
        // Taken down from the user to the used: the page refers to the session and the session to
        // the rig's model. plugWithIRs replaces the rig, so nothing may still refer to the old
        // one.
        closePage();
        session.reset();
        rig.reset();
        plugWithIRs(u.type, {}, u.subType);
        auto& shown = open();
        // The page is built anew for each unit, and the order of the buttons counts as well as
        // their texts.
        EXPECT_EQ(labels(shown.getOptionPanel().getDefinitionButtons()), u.lengths);
    }
}

TEST_F(UserIRManagerPage, TheBrowserShowsTheImpulsesFolderAndMovesWithItOnlyFromThere)
{
    plugWithIRs(7, {});
    auto& shown = open();
    auto& browser = shown.getBrowser();
    EXPECT_EQ(browser.getRoot(), impulses);
    juce::StringArray rootNames, rootPaths;
    browser.getRoots(rootNames, rootPaths);
    ASSERT_FALSE(rootNames.isEmpty());
    EXPECT_EQ(rootNames[0], "Impulse responses");
    EXPECT_EQ(rootPaths[0], impulses.getFullPathName());
    // This is the description that the bank table accepts and the bin refuses.
    EXPECT_EQ(tree().getDragAndDropDescription(), "UserIRFile");

    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto moved = root.root().getChildFile("moved irs");
    ASSERT_TRUE(moved.createDirectory().wasOk());
    // The browser stands on the old impulses folder at this point, so it moves along; this happens
    // within the call, without a wait.
    environment.setImpulsesDirectory(moved);
    EXPECT_EQ(browser.getRoot(), moved);
    EXPECT_EQ(shown.getImpulsesFolder(), moved.getFullPathName());
    browser.getRoots(rootNames, rootPaths);
    EXPECT_EQ(rootPaths[0], moved.getFullPathName());

    // The user went elsewhere: the browser stays there, the custom root still follows.
    const auto elsewhere = root.root().getChildFile("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory().wasOk());
    // With its root changed, the browser no longer stands on the impulses folder, so the next
    // change of that folder must not pull it away.
    browser.setRoot(elsewhere);
    const auto third = root.root().getChildFile("third");
    ASSERT_TRUE(third.createDirectory().wasOk());
    environment.setImpulsesDirectory(third);
    EXPECT_EQ(browser.getRoot(), elsewhere);
    browser.getRoots(rootNames, rootPaths);
    EXPECT_EQ(rootPaths[0], third.getFullPathName());
}

TEST_F(UserIRManagerPage, TheLayoutPutsTheOptionsOverTheBrowserTheBinBetweenAndTheBanksRight)
{
    plugWithIRs(7, {});
    auto& shown = open();
    // The same size that open gives the window; the bar's height depends on it, and the upper
    // edges below are counted from the bar.
    const int bar = vq::ManagerPage::barHeightFor(1000, 640);
    const auto options = shown.getOptionPanel().getBounds();
    const auto browser = shown.getBrowser().getBounds();
    const auto trash = shown.getTrash().getBounds();
    const auto list = shown.getSlotList().getBounds();
    // The page's margin of 10 and an inner gap of 5, which also explains the left edge at 15.
    EXPECT_EQ(options.getY(), bar + 10 + 5);
    EXPECT_EQ(options.getHeight(), 110);
    EXPECT_EQ(options.getX(), 15);
    EXPECT_EQ(browser.getY(), options.getBottom() + 5);
    EXPECT_EQ(browser.getBottom(), 640 - 10);
    // The bin is drawn at half the width of its image.
    EXPECT_EQ(trash.getWidth(), shown.getTrash().getImageWidth() / 2);
    EXPECT_EQ(trash.getBottom(), 640);
    EXPECT_GT(trash.getX(), browser.getRight());
    EXPECT_EQ(list.getX(), trash.getRight() + 10);
    EXPECT_EQ(list.getRight(), 1000 - 10);
    EXPECT_EQ(list.getY(), bar + 10);
    // The browser and the bank table share the width left over beside the bin equally.
    EXPECT_EQ(browser.getWidth(), list.getWidth());
}

TEST_F(UserIRManagerPage, DuringADragTheDropRowAndTheBinLightUp)
{
    // Each slot follows from the one before by index plus size plus 1: 0 + 11 + 1 = 12, 12 + 6 + 1
    // = 19, 19 + 2 + 1 = 22 and 22 + 1 + 1 = 24. With five IRs, the drop row is row 5.
    plugWithIRs(7, {{2, 0, 9856}, {2, 12, 5376}, {2, 19, 1792}, {2, 22, 896}, {2, 24, 9856}}, -1,
                {"Cathedral Nave", "Plate 140 Bright", "Drum Booth", "Spring Tank", "Concert Hall Balcony Left"});
    activeMenu.setValue(5);
    auto& shown = open();
    for (const auto* name : {"Chapel Far.wav", "Stairwell.wav", "Tiled Booth.aif", "Attic Room.wav"})
        writeWav(name);
    impulses.getChildFile("Live rooms").createDirectory();
    impulses.getChildFile("notes.txt").replaceWithText("not an impulse response");
    shown.getSlotList().getBankButton(2).triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown.getSlotList().getBank() == 2; }));
    select({impulses.getChildFile("Stairwell.wav")});
    // Checked after select has waited for the folder to be listed; before that, a missing item
    // would prove nothing.
    EXPECT_EQ(itemOf(impulses.getChildFile("notes.txt")), nullptr) << "only impulse responses and folders show";

    auto& table = shown.getSlotList().getTable();
    const juce::DragAndDropTarget::SourceDetails files(juce::var("UserIRFile"), &tree(), {40, 20});
    table.itemDragEnter(files);
    // The pointer is near the top of the table, yet the drop row lights up: files go to the bank's
    // next slot, wherever they are dropped.
    EXPECT_EQ(shown.getSlotList().getModel().getHighlightRow(), 5) << "the drop row";
    EXPECT_FALSE(shown.getSlotList().getModel().isInsertMode());
    // Drawn between enter and exit, while the highlight is on.
    keepWhole(shown, "h73-user-ir-manager-drop-files");
    table.itemDragExit(files);
    EXPECT_EQ(shown.getSlotList().getModel().getHighlightRow(), -1);

    table.selectRow(1);
    const juce::DragAndDropTarget::SourceDetails rows(juce::var("UserIRSlot[2]:1"), &table, {5, 5});
    shown.getTrash().itemDragEnter(rows);
    EXPECT_EQ(shown.getTrash().getState(), "on");
    keepWhole(shown, "h73-user-ir-manager-drag-to-bin");
    shown.getTrash().itemDragExit(rows);
    // Only the end of the "on" state is required, not which state follows it.
    EXPECT_NE(shown.getTrash().getState(), "on");
}
