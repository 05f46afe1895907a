// The cabinet-memory page on a set-up session of a strict simulated unit with a cabinet library
// read from a folder of the test's own: library cabinets dropped on the slot table go behind
// the unit's highest slot, a drop that does not fit shows how many slots are missing and sends
// nothing, a refused send and a refused delete show their boxes, slot rows dropped in the bin
// delete their entries' slots, and both tables follow the unit's list and the library.
#include "MemoryManager.h"
#include "CalvoraWindow.h"

#include "GuiTestSupport.h"

#include "busunit/BusUnitConnection.h"
#include "cabinets/CabinetFileGenerator.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "common/Configuration.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/UserSession.h"
#include "gui/BoxScript.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterMenubar.h"
#include "gui/ResizableComponent.h"
#include "model/NumericalParameter.h"
#include "remote/RemoteModule.h"
#include "remote/UnitSession.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using ecosystem::Cabinet;

// Slots count from 0 here, as in the simulated unit's bank.
sim::StoredCabinet stored(int slot, const std::string& name)
{
    sim::StoredCabinet cabinet;
    cabinet.slot = slot;
    cabinet.name = name;
    return cabinet;
}

// Settings kept in memory only.
class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    // Reports success without writing, so a window that stores its settings leaves nothing on
    // disk.
    bool save() override { return true; }
};

class MemoryPage : public ::testing::Test
{
protected:
    // Names the unit twice in connect(), when it is plugged in and when its channel is opened;
    // both have to be the same.
    static constexpr const char* serial = "MEMPAGE1";

    void SetUp() override
    {
        remote::initializeModule();
        calvoramodel::initializeModule();
        // The resources are set before a page is made, since the page takes its pictures, such as
        // the bin's, from them.
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        // The short name D57 is the one the cabinet files written by writeCabinet() give for their
        // microphone.
        microphones.addMicrophone(1, "Dyna 57", "D57", ecosystem::Microphone::Type(0), {});
        common::ServiceRegistry::getInstance().registerService<ecosystem::MicrophoneLibrary>(
            "ecosystem::MicrophoneLibrary", &microphones, false);
    }
    void TearDown() override
    {
        // The order matters: window and page refer to the session and go first, and the session
        // goes before the unit it talks to is unplugged.
        window.reset();
        page.reset();
        session.reset();
        // Null if the test never reached the plugging in connect().
        if (simulated != nullptr)
            sim::UnitBus::instance().unplug(simulated);
        common::ResourceStore::getInstance().clearSource();
    }

    // A type-3 unit (32 cabinet slots) holding the cabinets, the session set up on it, the
    // computer's cabinets (ready, unless named in `pendingCabinets`) in the library, and the page.
    void connect(std::vector<sim::StoredCabinet> onUnit, const std::vector<std::string>& computer, bool withPage = true)
    {
        // connect() is a void helper, so a failed ASSERT in it returns here and not from the test,
        // which then goes on with whatever was set up.
        auto description = sim::UnitDescription::forType(3, serial);
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        // The parts build on each other: the preset store works on the content, and the transfers
        // on the banks, so that cabinets sent to the unit end up in the bank it lists.
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        presets = sim::PresetStore::create(content);
        presets->install(*simulated);
        banks = sim::UnitBanks::create();
        // The bank is filled before the session is set up, so that the first list the editor reads
        // already has these cabinets.
        banks->setCabinets(std::move(onUnit));
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);

        session = std::make_unique<remote::UnitSession>();
        session->useMessageManagerNotifier(sim::openBusChannel(serial));
        ASSERT_TRUE(session->getUnit()->isRunning());
        ASSERT_TRUE(session->setUp(user));
        // Impulse data is made for fewer than five cabinets. The test with 28 goes without, as it
        // never gets to send them.
        for (const auto& name : computer)
            writeCabinet(name, computer.size() < 5);
        auto& library = session->getCabinetLibrary();
        // Reads the folder once the files are in it, so the writing above has to come first.
        ASSERT_TRUE(library.initialize(folder.get().getFullPathName()));
        // Called by hand with an empty event, so that the library takes in the unit's list before
        // the loop picks out cabinets that still have no location.
        session->onCabinetBankChanged({});
        // Gives the cabinets read from the folder what the page asks for: a place on the computer,
        // the address of the impulse file beside the description, and the status ready or pending.
        for (auto* c : library.getCabinets())
            if (c->getLocation() == Cabinet::UndefinedLocation)
            {
                c->location.setValue(Cabinet::Computer);
                c->luskUri.setValue(common::URIInfo(juce::URL(folder.file(c->getName() + ".lusk")).toString(false)));
                c->status.setValue(pendingCabinets.count(c->getName().toStdString()) != 0 ? Cabinet::Pending
                                                                                          : Cabinet::Ready);
            }
        session->connectStore();
        // Left out for the test that opens the whole unit window, which makes a page of its own on
        // the same session.
        if (withPage)
            page = std::make_unique<vq::MemoryManager>(*session, vq::TabNavigation(activeMenu, tabs));
    }

    // Cabinets the test never sends have no impulse data (which takes long to make).
    void writeCabinet(const std::string& name, bool withImpulses)
    {
        sim::CabinetFileDescription description;
        description.name = name;
        description.microphones = {"D57"};
        // No pictures and no impulse data inside the description; the impulse data goes to a
        // separate file.
        description.withPictures = false;
        description.withLusk = false;
        const auto file = sim::CabinetFileGenerator::makeFile(description);
        ASSERT_TRUE(folder.file(juce::String(name) + ".cabmeta").replaceWithData(file.data(), file.size()));
        if (!withImpulses)
            return;
        // Written under the cabinet's name with the ending .lusk, which is the address connect()
        // sets for it.
        const auto lusk = sim::CabinetFileGenerator::makeImpulseSet(name, 11);
        ASSERT_TRUE(folder.file(juce::String(name) + ".lusk").replaceWithData(lusk.data(), lusk.size()));
    }

    Cabinet* named(const juce::String& name) { return session->getCabinetLibrary().getCabinetByName(name); }
    // For an unknown name the answer is "none". That is no number, so the page leaves it out of a
    // drop instead of the test following a null pointer.
    juce::String idOf(const juce::String& name)
    {
        auto* cabinet = named(name);
        return cabinet != nullptr ? juce::String(cabinet->getId()) : juce::String("none");
    }

    // A drag of those library cabinets dropped onto the row of the slot table.
    void dropCabinets(const juce::StringArray& names, int row)
    {
        // Builds the text the library table itself would give for such a drag, for example
        // "SarnetCabinet:14, 15", keeping the order of the names.
        juce::StringArray ids;
        for (const auto& name : names)
            ids.add(idOf(name));
        dropOnSlots("SarnetCabinet:" + ids.joinIntoString(", "), row);
    }
    void dropOnSlots(const juce::String& description, int row)
    {
        auto& table = page->getSlotTable();
        // The table needs a size before its cells have positions. Asking for the cell relative to
        // the table gives the coordinates a drop carries.
        table.setBounds(0, 0, 300, 600);
        const auto area = table.getCellPosition(1, row, true);
        table.itemDropped({description, nullptr, area.getCentre()});
    }
    void dropInBin(const juce::String& description) { page->getTrash().itemDropped({description, nullptr, {1, 1}}); }

    // Waits until the operation under way has ended and its window is gone.
    bool operationEnded()
    {
        // Commands and their windows advance through messages, so these must be pumped while
        // waiting. The result is false if the time runs out, so tests assert it.
        return testsupport::pumpUntil(
            [&]
            {
                auto* m = session->getModel();
                // Both counts have to reach zero: an empty queue alone does not show that the
                // execution context, which closes the progress window, has ended.
                return m->getNumQueuedCommands() == 0 && m->getNumExecutionContexts() == 0;
            },
            30000);
    }

    // The unit's slots and names as the editor lists them, "slot:name".
    juce::StringArray editorList() const
    {
        // Slots are printed as stored, from 0, while shownSlots() gives the table's text, from 1.
        // The same cabinet is "7:Quill" here and "8|Quill" there.
        juce::StringArray list;
        for (const auto& entry : session->getUnit()->getCabinetBankManager().getCabinets())
            list.add(juce::String(entry.slot) + ":" + entry.name);
        return list;
    }
    // The slot table's rows as shown, "slot text|name".
    juce::StringArray shownSlots() const
    {
        juce::StringArray rows;
        auto& model = page->getSlotModel();
        // The drop row is among the rows, so the list ends with "|Drop cabinets here".
        for (int row = 0; row < model.getNumRows(); ++row)
            rows.add(model.getCellText(row, 1) + "|" + model.getCellText(row, 2));
        return rows;
    }

    // Members are destroyed in reverse order, so the service scope, declared first, is the last to
    // go.
    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    ecosystem::DefaultMicrophoneLibrary microphones;
    sim::BusScope bus;
    gui::BoxScript script;
    testsupport::TempFolder folder;
    ecosystem::UserSession user;
    // Fill this before connect(), which reads it when it sets the status of the library's
    // cabinets.
    std::set<std::string> pendingCabinets;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> presets;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
    // The navigation of the page is built on this parameter and the tabs, so they are declared
    // before the page and outlive it.
    mutable model::NumericalParameter<int> activeMenu{"active-menu", "int", {}};
    std::vector<vq::TabNavigation::Tab> tabs{{3, "Memory", ""}, {4, "Presets", ""}};
    std::unique_ptr<vq::MemoryManager> page;
    MemoryConfiguration configuration;
    std::unique_ptr<vq::CalvoraWindow> window;
};
} // namespace

TEST_F(MemoryPage, DroppedCabinetsGoBehindTheHighestSlotWhateverTheRowAndTheGapsStay)
{
    connect({stored(0, "Marrow"), stored(7, "Quill")}, {"Brindle", "Ashbourne"});
    script.leaveOpen(); // the progress window, closed by its context
    EXPECT_EQ(shownSlots(), juce::StringArray({"1|Marrow", "8|Quill", "|Drop cabinets here"}));

    // Row 0 shows "Marrow". A send that went by the row would overwrite it; the cabinets must land
    // in 8 and 9, behind the highest used slot 7.
    dropCabinets({"Brindle", "Ashbourne"}, 0); // onto the first row
    ASSERT_TRUE(operationEnded());
    ASSERT_GE(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Sending cabinets");
    EXPECT_EQ(script.getShown().size(), 1u);
    // The slots follow the order of the drag, Brindle before Ashbourne, and not the order by name.
    for (const auto& [slot, name] : std::vector<std::pair<int, std::string>>{{8, "Brindle"}, {9, "Ashbourne"}})
    {
        const auto sent = transfers->stored(0, slot);
        ASSERT_TRUE(sent.has_value()) << slot;
        EXPECT_EQ(sent->name, name);
    }
    // Slot 1 is the first of the gap from 1 to 6. It stays empty, as gaps are not filled.
    EXPECT_FALSE(transfers->stored(0, 1).has_value());
    EXPECT_TRUE(transfers->refusals().empty());
    EXPECT_EQ(editorList(), juce::StringArray({"0:Marrow", "7:Quill", "8:Brindle", "9:Ashbourne"}));
    EXPECT_EQ(shownSlots(),
              juce::StringArray({"1|Marrow", "8|Quill", "9|Brindle", "10|Ashbourne", "|Drop cabinets here"}));
    // Four cabinets and the drop row: the table itself has been refreshed, not just its model.
    EXPECT_EQ(page->getSlotTable().getNumRows(), 5);
}

TEST_F(MemoryPage, OnlyWhatFitsTheUnitsSlotsIsSentAndOtherwiseTheBoxCountsTheMissingSlots)
{
    std::vector<std::string> computer;
    // Twenty-eight names, from "Cab 100" to "Cab 127", one more than fits.
    for (int i = 0; i < 28; ++i)
        computer.push_back("Cab " + std::to_string(100 + i));
    connect({stored(0, "A"), stored(1, "B"), stored(2, "C"), stored(3, "D"), stored(4, "E")}, computer);
    juce::StringArray ids;
    for (int i = 0; i < 28; ++i)
        ids.add(idOf("Cab " + juce::String(100 + i)));

    // 27 fit behind slot 4 of 32.
    juce::StringArray fitting(ids);
    // Removes index 27, the last of the 28.
    fitting.remove(27);
    const auto plan = page->planSend(fitting);
    EXPECT_EQ(plan.cabinets.size(), 27u);
    // Slots 5 to 31 are free behind the highest used one, and that is 27. All of them are used,
    // and none is missing.
    EXPECT_EQ(plan.firstSlot, 5);
    EXPECT_EQ(plan.missing, 0);
    // The plan for 28 cabinets ends one slot past the last: 5 + 28 = 33, against 32.
    EXPECT_EQ(page->planSend(ids).missing, 1);

    // 28 do not: the box says one slot is missing, with the unit's queue held while it is open.
    bool heldWhileShown = false;
    // The callback runs while the box is open, the one moment at which the hold on the queue can
    // be seen. It must press the button too, or the box would stay.
    script.then(
        [&](gui::ModalBox& box)
        {
            heldWhileShown = session->getModel()->isExecutionBlocked();
            box.pressButtonWithResult(0);
        });
    dropOnSlots("SarnetCabinet:" + ids.joinIntoString(", "), 5);
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Sending cabinets");
    EXPECT_EQ(script.getShown()[0].message, "Not enough free cabinet slots: 1 more needed.");
    EXPECT_TRUE(heldWhileShown);
    // The hold ends with the box; otherwise later commands would wait in the queue.
    EXPECT_FALSE(session->getModel()->isExecutionBlocked());
    EXPECT_EQ(session->getModel()->getNumQueuedCommands(), 0);
    EXPECT_EQ(session->getModel()->getNumExecutionContexts(), 0);
    // Nothing was sent, not even the 27 that would have fitted.
    EXPECT_EQ(transfers->transferReportCount(), 0);
    EXPECT_EQ(banks->cabinets().size(), 5u);
}

TEST_F(MemoryPage, ItemsThatAreNoCabinetOfTheLibraryAreLeftOutAndWithNoneNothingIsSent)
{
    connect({stored(0, "Marrow")}, {"Brindle"});
    // One item is good, with a blank in front as the separator leaves it. The others are no whole
    // number, empty, or numbers that no cabinet has.
    const auto plan = page->planSend({"x", " " + idOf("Brindle"), "", "99999", "-1", "2.5"});
    ASSERT_EQ(plan.cabinets.size(), 1u);
    EXPECT_EQ(plan.cabinets[0], named("Brindle"));
    EXPECT_EQ(plan.firstSlot, 1);

    // With no cabinet left there is no command, and no progress window comes up either.
    dropOnSlots("SarnetCabinet:x, 99999", 0);
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_EQ(session->getModel()->getNumQueuedCommands(), 0);
    EXPECT_EQ(session->getModel()->getNumExecutionContexts(), 0);
}

TEST_F(MemoryPage, ARefusedSendShowsTheErrorBoxWithTheCommandsTextAndTheListIsReadAgain)
{
    connect({stored(0, "Marrow")}, {"Brindle"});
    // The unit turns down the second report of the transfer, so the send fails after it has begun.
    sim::TransferFault fault;
    fault.kind = sim::TransferFault::Kind::refuse;
    fault.atReport = 2;
    transfers->setFault(fault);
    // Two windows come up in turn: the progress window, left for its context to close, and the
    // error box, closed with its button.
    script.leaveOpen().then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });

    dropCabinets({"Brindle"}, 1);
    ASSERT_TRUE(operationEnded());
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].title, "Sending cabinets");
    EXPECT_TRUE(script.getShown()[1].message.startsWith("The cabinets could not be sent to the unit: "))
        << script.getShown()[1].message;
    // Longer than the fixed beginning, so the text of the failed command must follow it. Its
    // wording is left open.
    EXPECT_GT(script.getShown()[1].message.length(),
              juce::String("The cabinets could not be sent to the unit: ").length());
    EXPECT_EQ(transfers->refusals().size(), 1u);
    EXPECT_FALSE(transfers->stored(0, 1).has_value());
    // The refused cabinet is not in the editor's list, which matches what the unit holds.
    EXPECT_EQ(editorList(), juce::StringArray({"0:Marrow"}));
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(MemoryPage, TheBinDeletesTheSlotsOfTheDraggedRowsEntriesNotTheRowNumbers)
{
    connect({stored(0, "Marrow"), stored(3, "Quill"), stored(9, "Drift")}, {});
    script.leaveOpen();
    // Rows 0 and 2 stand for the slots 0 and 9. Taking the rows for slots would clear slot 2,
    // which is empty, and leave "Drift" on the unit.
    dropInBin("MemorySlot:0, 2");
    ASSERT_TRUE(operationEnded());
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Deleting cabinets");
    auto clears = banks->clears();
    // Sorted because the order of the two clears is not part of what is tested.
    std::sort(clears.begin(), clears.end());
    EXPECT_EQ(clears, (std::vector<std::pair<int, int>>{{0, 0}, {0, 9}}));
    EXPECT_EQ(editorList(), juce::StringArray({"3:Quill"}));
    EXPECT_EQ(shownSlots(), juce::StringArray({"4|Quill", "|Drop cabinets here"}));
}

TEST_F(MemoryPage, TheDropRowRowsBeyondTheListAndPiecesThatAreNoNumbersDeleteNothing)
{
    connect({stored(0, "Marrow"), stored(3, "Quill")}, {});
    // In turn: the drop row behind two entries, rows outside the list, pieces that are no whole
    // number, and no piece at all.
    for (const char* description : {"MemorySlot:2", "MemorySlot:5, -1", "MemorySlot:x, , 1a", "MemorySlot:"})
    {
        SCOPED_TRACE(description);
        // The bin judges a drag by its kind alone and accepts these too. What the rows mean is
        // sorted out at the drop.
        EXPECT_EQ(page->getTrash().isInterestedInDragSource({description, nullptr, {}}), true);
        dropInBin(description);
        EXPECT_EQ(session->getModel()->getNumQueuedCommands(), 0);
        EXPECT_EQ(session->getModel()->getNumExecutionContexts(), 0);
    }
    EXPECT_TRUE(script.getShown().empty());
    EXPECT_TRUE(banks->clears().empty());
    // The bin takes slot rows only.
    EXPECT_FALSE(page->getTrash().isInterestedInDragSource({"SarnetCabinet:1", nullptr, {}}));
    // A mixed drag deletes what names an entry: row 1 (slot 3), not the drop row 2.
    script.leaveOpen();
    dropInBin("MemorySlot:1, 2, y");
    ASSERT_TRUE(operationEnded());
    // One clear, for slot 3. The drop row and the "y" neither add a clear nor stop the valid one.
    EXPECT_EQ(banks->clears(), (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(MemoryPage, AFailedDeleteShowsItsBox)
{
    connect({stored(0, "Marrow"), stored(3, "Quill")}, {});
    // The unit stops taking reports: the clear cannot be written.
    auto faults = simulated->faults();
    // Set after connect(), because the session needs a unit that answers for its setup.
    faults.busy = true;
    simulated->setFaults(faults);
    script.leaveOpen().then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });
    dropInBin("MemorySlot:1");
    ASSERT_TRUE(operationEnded());
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].title, "Deleting cabinets");
    EXPECT_TRUE(script.getShown()[1].message.startsWith("The cabinets could not be deleted from the unit: "))
        << script.getShown()[1].message;
    // No clear reached the unit, so the editor must go on listing both cabinets.
    EXPECT_TRUE(banks->clears().empty());
    EXPECT_EQ(editorList(), juce::StringArray({"0:Marrow", "3:Quill"}));
}

TEST_F(MemoryPage, TheTablesFollowTheUnitsListAndTheLibrary)
{
    // Has to stand before connect(), which gives this cabinet the status pending.
    pendingCabinets = {"Ashbourne"};
    connect({stored(0, "Marrow")}, {"Brindle", "Ashbourne"});
    EXPECT_EQ(page->getLibraryModel().getNames(), juce::StringArray({"Brindle"}));
    EXPECT_EQ(page->getLibraryTable().getNumRows(), 1);

    // A download that finishes is listed once the library says it changed.
    named("Ashbourne")->status.setValue(Cabinet::Ready);
    // The changed status alone does not touch the table; the page waits for the library's notice.
    EXPECT_EQ(page->getLibraryTable().getNumRows(), 1);
    auto& library = session->getCabinetLibrary();
    // Sent by hand in place of the library. The page handles it within the call, so the checks
    // need no message loop.
    library.getUpdateSubject().notify({&library});
    EXPECT_EQ(page->getLibraryModel().getNames(), juce::StringArray({"Ashbourne", "Brindle"}));
    EXPECT_EQ(page->getLibraryTable().getNumRows(), 2);

    // A new list from the unit.
    calvora::protocol::CabinetEntry entry;
    entry.slot = 5;
    entry.name = "Quill";
    // Replaces the editor's list directly, without a command to the unit, and the page redraws
    // from it at once.
    session->getUnit()->getCabinetBankManager().setBank({entry});
    EXPECT_EQ(page->getSlotTable().getNumRows(), 2);
    EXPECT_EQ(shownSlots(), juce::StringArray({"6|Quill", "|Drop cabinets here"}));
}

TEST_F(MemoryPage, OnTheUnitWindowThePageHoldsTheLibraryTheBinAndTheSlotsBelowItsBar)
{
    // Registered before the window is made, so that the window finds this configuration and its
    // settings stay in memory.
    common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                  &configuration, false);
    connect({stored(0, "Marrow"), stored(1, "Quill")}, {"Brindle", "Ashbourne"}, false);
    window = std::make_unique<vq::CalvoraWindow>("Calvora Unit #1", *session);
    auto* tab = window->getContent().getTab(vq::CalvoraWindow::memoryManagerPage);
    // The window hands out its tabs as a general type; the cast also proves that this page number
    // leads to the cabinet-memory page.
    auto* memory = dynamic_cast<vq::MemoryManager*>(tab);
    ASSERT_NE(memory, nullptr);
    // Only the current page shows.
    EXPECT_NE(window->getCurrentTab(), vq::CalvoraWindow::memoryManagerPage);
    EXPECT_FALSE(memory->isVisible());

    // Setting the parameter is what a click in the navigation bar amounts to: it switches the
    // current tab within the call.
    window->getActiveMenu().setValue(vq::CalvoraWindow::memoryManagerPage);
    ASSERT_EQ(window->getCurrentTab(), vq::CalvoraWindow::memoryManagerPage);
    EXPECT_TRUE(memory->isVisible());
    EXPECT_TRUE(memory->isShowing());

    // Laid out below the bar: the library on the left, the bin at the bottom between, the slots
    // on the right, each table 10 px in from its neighbours and the page's edges.
    memory->setSize(1000, 600);
    // In whole numbers 1000 * 48 / 2412 is 19, cut from 19.9.
    const int w = 1000, h = 600, bar = w * 48 / 2412;
    EXPECT_EQ(memory->getNavigationHolder().getBounds(), juce::Rectangle<int>(0, 0, w, bar));
    auto* navigation = dynamic_cast<gui::IntParameterMenubar*>(memory->getNavigationHolder().getContent());
    ASSERT_NE(navigation, nullptr);
    ASSERT_NE(navigation->getItem(vq::CalvoraWindow::memoryManagerPage), nullptr);
    const auto library = memory->getLibraryTable().getBounds();
    const auto slots = memory->getSlotTable().getBounds();
    const auto bin = memory->getTrash().getBounds();
    // The bin is drawn at half the size of its picture. The check for a width above 0 below rules
    // out a picture that failed to load, as 0 would equal half of 0.
    EXPECT_EQ(bin.getWidth(), memory->getTrash().getImageWidth() / 2);
    EXPECT_EQ(bin.getHeight(), memory->getTrash().getImageHeight() / 2);
    EXPECT_GT(bin.getWidth(), 0);
    EXPECT_EQ(bin.getBottom(), h);
    EXPECT_EQ(library.getX(), 10);
    EXPECT_EQ(library.getY(), bar + 10);
    EXPECT_EQ(library.getBottom(), h - 10);
    EXPECT_EQ(library.getRight() + 10, bin.getX());
    EXPECT_EQ(bin.getRight() + 10, slots.getX());
    EXPECT_EQ(slots.getRight(), w - 10);
    EXPECT_EQ(slots.getY(), bar + 10);
    // Four gaps of 10 and the bin come off the width of 1000, and the tables share the rest. An
    // odd rest cannot be halved, hence the allowed pixel.
    EXPECT_LE(std::abs(library.getWidth() - slots.getWidth()), 1);

    // The tables' columns, and what they show.
    auto& slotHeader = memory->getSlotTable().getHeader();
    ASSERT_EQ(slotHeader.getNumColumns(true), 2);
    EXPECT_EQ(slotHeader.getColumnName(1), "Slot");
    EXPECT_EQ(slotHeader.getColumnName(2), "Name");
    ASSERT_EQ(memory->getLibraryTable().getHeader().getNumColumns(true), 1);
    EXPECT_EQ(memory->getLibraryTable().getHeader().getColumnName(1), "Name");
    // Two cabinets of the unit and the drop row.
    EXPECT_EQ(memory->getSlotTable().getNumRows(), 3);
    EXPECT_EQ(memory->getLibraryModel().getNames(), juce::StringArray({"Ashbourne", "Brindle"}));

    // Rows selected together in the library and dragged as the table describes them land
    // behind slot 1.
    script.leaveOpen();
    memory->getLibraryTable().selectRangeOfRows(0, 1);
    ASSERT_EQ(memory->getLibraryTable().getNumSelectedRows(), 2);
    // The description comes from the model's own code for the selected rows, so this covers the
    // whole way from selection to drop, unlike the helpers with their ready-made text.
    const auto description =
        memory->getLibraryModel().getDragSourceDescription(memory->getLibraryTable().getSelectedRows());
    EXPECT_TRUE(memory->getSlotTable().isInterestedInDragSource({description, nullptr, {}}));
    // The library table does not take its own cabinets back; the slot table is the one target of
    // such a drag.
    EXPECT_FALSE(memory->getLibraryTable().isInterestedInDragSource({description, nullptr, {}}));
    // Row 2 is the drop row. The window has laid the table out already, so no size is set here as
    // in dropOnSlots().
    const auto target = memory->getSlotTable().getCellPosition(2, 2, true).getCentre();
    memory->getSlotTable().itemDropped({description, nullptr, target});
    ASSERT_TRUE(operationEnded());
    EXPECT_EQ(editorList(), juce::StringArray({"0:Marrow", "1:Quill", "2:Ashbourne", "3:Brindle"}));
    EXPECT_EQ(memory->getSlotTable().getNumRows(), 5);

    // The slot rows dragged to the bin: the drop row cannot be dragged.
    memory->getSlotTable().selectRangeOfRows(3, 4);
    ASSERT_EQ(memory->getSlotTable().getNumSelectedRows(), 2);
    const auto slotDrag = memory->getSlotModel().getDragSourceDescription(memory->getSlotTable().getSelectedRows());
    EXPECT_EQ(slotDrag.toString(), "MemorySlot:3");
    EXPECT_TRUE(memory->getTrash().isInterestedInDragSource({slotDrag, nullptr, {}}));
    // A second answer is needed, since the first was used up by the progress window of the send.
    script.leaveOpen();
    memory->getTrash().itemDropped({slotDrag, nullptr, {}});
    ASSERT_TRUE(operationEnded());
    // Row 3 stood for slot 3, so "Brindle" is gone again and the others keep their slots.
    EXPECT_EQ(editorList(), juce::StringArray({"0:Marrow", "1:Quill", "2:Ashbourne"}));
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].title, "Deleting cabinets");
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}
