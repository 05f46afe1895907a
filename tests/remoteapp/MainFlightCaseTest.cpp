// The rack of the main window against simulated units: which devices it racks, in which
// order, the retries of busy devices, removals, the opening posted for a new unit and the
// layout at any size.
#include "MainFlightCase.h"
#include "EditorFixture.h"
#include "RackedCalvora.h"
#include "Screenshots.h"

#include "calvora/Calvora.h"
#include "common/DefaultAsyncURILoader.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "units/BusScope.h"
#include "units/SimulatedUnit.h"
#include "units/UnitBanks.h"
#include "units/UnitContent.h"
#include "usb/USBDeviceScanner.h"

#include <algorithm>

namespace
{
using remoteapptest::EditorFixture;

// A unit of the type on the simulated bus holding a preset of its user and a cabinet, so that
// it connects without the factory installation. Its product text may be changed.
std::shared_ptr<sim::SimulatedUnit> plugUnit(int type, const std::string& serial, const std::string& product = {},
                                             const sim::FaultProfile& faults = {})
{
    auto description = sim::UnitDescription::forType(type, serial);
    description.firmware = {4, 13};
    if (!product.empty())
        description.product = product;
    // A null result is passed on to the caller, and the tests check for it before they use the
    // unit.
    auto unit = sim::SimulatedUnit::create(description);
    if (unit == nullptr)
        return nullptr;
    // Faults, content and cabinets are all set while the unit is still off the bus, so a scan
    // cannot meet it half prepared.
    unit->setFaults(faults);
    auto content = sim::UnitContent::create(unit->description());
    content->setPreset(0, {0, "Crunch Lead", {}, {}});
    content->install(*unit);
    auto banks = sim::UnitBanks::create();
    sim::StoredCabinet cabinet;
    cabinet.name = "Brit 4x12 Vintage";
    banks->setCabinets({cabinet});
    banks->install(*unit);
    // Has to stay the last step: from here on the scanner of a running editor can find and probe
    // the unit at any moment.
    sim::UnitBus::instance().plug(unit);
    return unit;
}

// Waits until every callback posted to the message thread so far has run.
void runPostedCallbacks()
{
    // Posted messages run in their order, so once the flag is set all earlier ones have run. The
    // flag is shared with the callback, which may still run after this function has given up
    // waiting.
    auto done = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    ASSERT_TRUE(editortest::runUntil([done] { return *done; }));
}

// The serial numbers of the racked units, in the rack's order.
std::vector<juce::String> rackedSerials(const vq::MainFlightCase& rack)
{
    std::vector<juce::String> serials;
    for (auto* unit : rack.getUnits())
        serials.push_back(unit->getSerialNumber());
    return serials;
}

// Asks the scanner, not the rack. A device can be listed without having a slot, as one with an
// unknown product text is, and a rebooting unit can keep its slot while it is not listed.
bool isListed(const vq::MainFlightCase& rack, const juce::String& serial)
{
    // The cast is there only to reach getScanner() from a const rack; the list is just read.
    for (const auto& device : const_cast<vq::MainFlightCase&>(rack).getScanner().getKnownDevices())
        if (device.serialNumber == serial)
            return true;
    return false;
}

// The rack of a running editor.
class MainFlightCaseTest : public EditorFixture
{
protected:
    // Stops the editor first, then compares the windows shown with the connections in the log.
    // This runs after each test of the fixture, so an additional box or a second connection window
    // fails a test that does not look for it.
    void TearDown() override
    {
        if (run.isRunning())
            run.stop();
        // Only the connections' progress windows, one per connection.
        for (const auto& shown : script.getShown())
            EXPECT_EQ(shown.box.title, vq::RackedCalvora::connectionTitle);
        EXPECT_EQ((int) script.getShown().size(), connections());
    }

    // Lets that many connections show their progress windows.
    void letConnect(int count)
    {
        // Each empty step accepts one window and leaves it unanswered. The count has to match the
        // connections a test expects and be set before they begin.
        for (int i = 0; i < count; ++i)
            script.then([](gui::ModalBox&) {});
    }

    // The features file is written before the editor starts, so that it is there from the
    // beginning. With an empty text no such file is written.
    void startEditor(const juce::String& featuresXml = {})
    {
        installResources();
        if (featuresXml.isNotEmpty())
            root.writeFeatures(featuresXml);
        run.start();
        ASSERT_NE(rack(), nullptr);
    }

    // Null while the editor is not running, has no main window or shows other content. The helpers
    // below use the result unchecked, so they need a running editor.
    vq::MainFlightCase* rack()
    {
        auto* window = run.isRunning() ? run.application().getMainWindow() : nullptr;
        return window != nullptr ? dynamic_cast<vq::MainFlightCase*>(window->getRack()) : nullptr;
    }

    // True as soon as the unit has a slot, which may be well before it is connected; isOpen()
    // waits for more.
    bool racks(const juce::String& serial) { return rack()->getUnit(serial) != nullptr; }
    // Whether the unit was opened: connected, with its window showing.
    bool isOpen(const juce::String& serial)
    {
        // A window that was closed or hidden counts as not open. This is how the tests notice a
        // second opening, which would hide the window again.
        auto* unit = rack()->getUnit(serial);
        return unit != nullptr && !unit->isConnecting() && unit->getWindow() != nullptr &&
               unit->getWindow()->isVisible();
    }
    // False for an empty rack, so a wait on it cannot end before the first unit arrives. It says
    // nothing about units not racked yet, which is why tests expecting several also ask racks()
    // for them.
    bool allOpen()
    {
        for (auto* unit : rack()->getUnits())
            if (!isOpen(unit->getSerialNumber()))
                return false;
        return !rack()->getUnits().empty();
    }
    // One session set-up per connection.
    int connections() { return run.countLogLines("Account: "); }

    // These members are destroyed before those of EditorFixture, so TearDown has to stop the
    // editor while the bus and the script still exist.
    sim::BusScope bus;
    editortest::DialogScript script;
};

TEST_F(MainFlightCaseTest, TheRackIsTheMainWindowsContentAndTheOnlyOne)
{
    startEditor();
    EXPECT_EQ(vq::MainFlightCase::getInstance(), rack());
    EXPECT_EQ(rack()->getWidth(), 800);
    EXPECT_EQ(rack()->getHeight(), 878);
    // In JUCE child 0 is drawn first, so the picture lies behind the units and the download strip.
    EXPECT_EQ(rack()->getIndexOfChildComponent(&rack()->getPicture()), 0);
    EXPECT_TRUE(rack()->getCommandRunner().isEnabled());
    EXPECT_EQ(rack()->getRackModel().getParameterSet(), nullptr);
    ASSERT_NE(rack()->getDownloadProgress(), nullptr);
    // A margin of 37 on all sides and a strip 25 high at the bottom: y is 878 - 37 - 25 = 816 and
    // the width is 800 - 2 * 37 = 726.
    EXPECT_EQ(rack()->getDownloadProgress()->getBounds(), juce::Rectangle<int>(37, 878 - 37 - 25, 726, 25));
    EXPECT_TRUE(rack()->getUnits().empty());
    run.stop();
    EXPECT_EQ(vq::MainFlightCase::getInstance(), nullptr);
}

TEST_F(MainFlightCaseTest, OnlyTheKnownProductTextsCountAsUnitsExactly)
{
    startEditor();
    // The refused texts differ from a known one by case, by a space before, after or inside, or by
    // something added at the end, so neither trimming nor a comparison of beginnings would pass.
    const struct
    {
        const char* product;
        bool known;
    } cases[] = {
        {"Morvik Brask", true},
        {"Calvora Vantor M", true},
        {"Calvora Arvo", true},
        {"Calvora Vantor", true},
        {"Ostrid Dravik", true},
        {"calvora arvo", false},
        {"Calvora Arvo ", false},
        {" Calvora Arvo", false},
        {"Calvora  Arvo", false},
        {"Calvora Arvo II", false},
        {"", false},
        {"Calvora Vantor M2", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        // Only the product changes between the cases; the serial number stays the same and so
        // cannot be what decides.
        usb::USBDeviceDescription device;
        device.serialNumber = "X1";
        device.product = c.product;
        EXPECT_EQ(rack()->isKnownUnit(device), c.known);
    }
}

TEST_F(MainFlightCaseTest, ADeviceWithAnUnknownProductTextIsIgnored)
{
    letConnect(1);
    // Both units are plugged before the editor starts, so the scanner has already met the second
    // one by the time the first is open, and its absence from the rack means it was refused.
    auto known = plugUnit(3, "ARVO0001");
    auto other = plugUnit(3, "ARVO0002", "Calvora Arvo Prototype");
    ASSERT_NE(known, nullptr);
    ASSERT_NE(other, nullptr);
    startEditor();
    // Both come with the same scanner event.
    ASSERT_TRUE(editortest::runUntil([&] { return isOpen("ARVO0001"); }, 60000));
    // The scanner knows the device, yet it is neither racked nor waiting for a retry.
    EXPECT_TRUE(isListed(*rack(), "ARVO0002"));
    EXPECT_EQ(rackedSerials(*rack()), std::vector<juce::String>{"ARVO0001"});
    EXPECT_TRUE(rack()->getPending().empty());
    // Not even probed.
    EXPECT_EQ(other->probeCount(), 0);
    // The counterpart to the zero above: it shows that probes are counted for a unit that is
    // accepted.
    EXPECT_GT(known->probeCount(), 0);
}

TEST_F(MainFlightCaseTest, WithTheCheckSwitchedOffADeviceWithAnUnknownProductTextIsRacked)
{
    letConnect(1);
    auto other = plugUnit(3, "ARVO0002", "Calvora Arvo Prototype");
    ASSERT_NE(other, nullptr);
    // The same device as in the test before; only this feature differs, so it alone explains the
    // different result.
    startEditor("<features><feature name=\"DoNotCheckKnownCalvora\"/></features>");
    ASSERT_TRUE(editortest::runUntil([&] { return isOpen("ARVO0002"); }, 60000));
    EXPECT_GT(other->probeCount(), 0);
}

TEST_F(MainFlightCaseTest, UnitsAreLaidOutOneBelowTheOtherInTheOrderOfTheirSerials)
{
    letConnect(3);
    startEditor();
    // The unit with the highest serial comes first and is racked before the others are plugged, so
    // sorting by arrival would give another order.
    ASSERT_NE(plugUnit(7, "VM000002"), nullptr);
    ASSERT_TRUE(editortest::runUntil([&] { return racks("VM000002"); }));
    ASSERT_NE(plugUnit(3, "ARVO0001"), nullptr);
    ASSERT_NE(plugUnit(7, "VM000001"), nullptr);
    ASSERT_TRUE(editortest::runUntil([&] { return racks("ARVO0001") && racks("VM000001"); }));

    EXPECT_EQ(rackedSerials(*rack()), (std::vector<juce::String>{"ARVO0001", "VM000001", "VM000002"}));
    // Follows the expected top edge: the first unit starts at the margin and each next one
    // directly below, without a gap. With heights of 134 that would be 37, 171 and 305.
    int y = 37;
    for (auto* unit : rack()->getUnits())
    {
        SCOPED_TRACE(unit->getLabel());
        EXPECT_EQ(unit->getX(), 37);
        EXPECT_EQ(unit->getY(), y);
        EXPECT_EQ(unit->getWidth(), 800 - 74);
        EXPECT_GT(unit->getHeight(), 0);
        EXPECT_TRUE(unit->isVisible());
        EXPECT_EQ(unit->getParentComponent(), rack());
        y += unit->getHeight();
    }
    // Each was opened once, as if clicked.
    ASSERT_TRUE(editortest::runUntil([&] { return allOpen(); }, 60000));
    // A second opening still waiting in the message queue would hide a window, so the queue is
    // emptied before the windows and connections are checked once more.
    runPostedCallbacks();
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(connections(), 3);
}

TEST_F(MainFlightCaseTest, ABusyUnitWaitsInOnePendingEntryAndIsRackedAndOpenedOnceWhenFree)
{
    letConnect(1);
    startEditor();
    sim::FaultProfile busy;
    busy.busy = true;
    auto unit = plugUnit(4, "VANT0001", {}, busy);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(editortest::runUntil([&] { return !rack()->getPending().empty(); }));
    EXPECT_FALSE(racks("VANT0001"));
    EXPECT_TRUE(rack()->isRetrying());

    // The same device reported again while it waits: still one entry.
    calvora::USBCalvoraScannerEvent again;
    // The event keeps its own copy of the device, so it can be sent again further down, when the
    // pending list is already empty.
    again.added.push_back(rack()->getPending().front());
    rack()->onScannerEvent(again);
    rack()->onScannerEvent(again);
    ASSERT_EQ(rack()->getPending().size(), 1u);
    EXPECT_EQ(rack()->getPending().front().serialNumber, "VANT0001");
    EXPECT_FALSE(racks("VANT0001"));

    // Once free it is racked by the next retry, without any new scanner event.
    unit->setFaults({});
    ASSERT_TRUE(editortest::runUntil([&] { return racks("VANT0001"); }));
    EXPECT_TRUE(rack()->getPending().empty());
    // With nothing left to wait for, the retries end.
    EXPECT_FALSE(rack()->isRetrying());
    EXPECT_EQ(rack()->getUnit("VANT0001")->getY(), 37);

    // Opened once (a second opening would hide its window), also when the device is
    // reported once more.
    ASSERT_TRUE(editortest::runUntil([&] { return isOpen("VANT0001"); }, 60000));
    // The device now has a slot, so this report must lead neither to a second slot nor to another
    // opening. Running the posted callbacks would bring such an opening to light.
    rack()->onScannerEvent(again);
    runPostedCallbacks();
    EXPECT_TRUE(isOpen("VANT0001"));
    EXPECT_EQ(connections(), 1);
    EXPECT_EQ(rack()->getUnits().size(), 1u);
}

TEST_F(MainFlightCaseTest, ADeviceThatLeavesWhileItWaitsIsNoLongerRetried)
{
    startEditor();
    sim::FaultProfile busy;
    busy.busy = true;
    auto unit = plugUnit(4, "VANT0001", {}, busy);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(editortest::runUntil([&] { return !rack()->getPending().empty(); }));
    ASSERT_TRUE(sim::UnitBus::instance().unplug(unit));
    // Once the scanner has dropped the device the checks follow without another wait: the pending
    // entry and the retries have to be gone by then.
    ASSERT_TRUE(editortest::runUntil([&] { return !isListed(*rack(), "VANT0001"); }));
    EXPECT_TRUE(rack()->getPending().empty());
    EXPECT_FALSE(rack()->isRetrying());
    EXPECT_TRUE(rack()->getUnits().empty());
}

TEST_F(MainFlightCaseTest, ARebootingUnitKeepsItsSlotWhileAnotherThatLeavesIsRemoved)
{
    letConnect(2);
    startEditor();
    sim::FaultProfile rebootUntilReleased;
    // With -1 the unit stays off the bus until finishReboot() is called, so the test decides how
    // long it is away.
    rebootUntilReleased.rebootDownMs = -1;
    auto rebooting = plugUnit(3, "ARVO0001", {}, rebootUntilReleased);
    auto leaving = plugUnit(7, "VM000001");
    ASSERT_NE(rebooting, nullptr);
    ASSERT_NE(leaving, nullptr);
    // allOpen() alone would already be true with one unit racked and open, so both serials are
    // asked for too.
    ASSERT_TRUE(editortest::runUntil([&] { return racks("ARVO0001") && racks("VM000001") && allOpen(); }, 60000));
    // Kept to compare addresses later: the slot has to be the same object, not a new one for the
    // same serial.
    auto* kept = rack()->getUnit("ARVO0001");

    // As a firmware upgrade does: the unit is told that it reconnects, then it restarts.
    kept->getUnit()->setReconnecting(true);
    // Comes after the unit was marked as reconnecting. In the other order a scan could see it
    // missing first and remove it like any unit that leaves.
    rebooting->reboot();
    ASSERT_TRUE(sim::UnitBus::instance().unplug(leaving));
    // Both units have now vanished from the scanner's list, so the mark set above is what
    // separates the slot that stays from the one that goes.
    ASSERT_TRUE(editortest::runUntil([&] { return !isListed(*rack(), "ARVO0001") && !isListed(*rack(), "VM000001"); }));
    EXPECT_EQ(rack()->getUnit("ARVO0001"), kept);
    EXPECT_FALSE(racks("VM000001"));
    EXPECT_EQ(rackedSerials(*rack()), std::vector<juce::String>{"ARVO0001"});
    EXPECT_EQ(kept->getY(), 37);

    // Back on the bus under the same serial: the same slot, not a second unit.
    rebooting->finishReboot();
    ASSERT_TRUE(editortest::runUntil([&] { return isListed(*rack(), "ARVO0001"); }));
    EXPECT_EQ(rack()->getUnit("ARVO0001"), kept);
    EXPECT_EQ(rack()->getUnits().size(), 1u);
    runPostedCallbacks();
    // Still the two connections from the start: coming back did not open the unit a second time.
    EXPECT_EQ(connections(), 2);
}

// A rack made alone, beside no editor: its scanner passes are run by the test.
class LoneRackTest : public ::testing::Test
{
protected:
    LoneRackTest()
    {
        EXPECT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        loader.start();
        common::ServiceRegistry::getInstance().registerService<common::AsyncURILoader>("common::AsyncURILoader",
                                                                                       &loader, false);
    }
    ~LoneRackTest() override
    {
        loader.stop();
        common::ResourceStore::getInstance().clearSource();
    }

    // Plugs type-3 units with the given serials and returns a rack that already holds them. Their
    // openings are posted but have not run, since no messages are handled in here.
    std::unique_ptr<vq::MainFlightCase> makeRackWith(const std::vector<std::string>& serials)
    {
        for (const auto& serial : serials)
            EXPECT_NE(plugUnit(3, serial), nullptr);
        auto rack = std::make_unique<vq::MainFlightCase>();
        // Ends the scanner's own passes; the single scan() after it runs within this call, so the
        // units are racked when it returns and the size can be checked without a wait.
        rack->getScanner().stop();
        rack->getScanner().scan();
        EXPECT_EQ(rack->getUnits().size(), serials.size());
        return rack;
    }

    sim::BusScope bus;
    common::ScopedServiceScope scope;
    common::DefaultAsyncURILoader loader;
};

TEST_F(LoneRackTest, AnOpeningPostedForARackThatWentDoesNothing)
{
    auto rack = makeRackWith({"ARVO0001"});
    EXPECT_EQ(vq::MainFlightCase::getInstance(), rack.get());
    // The rack goes while the opening is still in the queue; the callbacks run only afterwards.
    rack.reset();
    EXPECT_EQ(vq::MainFlightCase::getInstance(), nullptr);
    // The opening was posted by the scanner's pass; it finds no rack (AddressSanitizer watches).
    runPostedCallbacks();
    EXPECT_EQ(vq::MainFlightCase::getInstance(), nullptr);
}

TEST_F(LoneRackTest, AnySizeGivesBoundsWithoutNegativeSizes)
{
    auto rack = makeRackWith({"ARVO0001", "ARVO0002"});
    ASSERT_NE(rack->getDownloadProgress(), nullptr);
    std::vector<int> heights;
    for (auto* unit : rack->getUnits())
        heights.push_back(unit->getHeight());
    EXPECT_EQ(heights, (std::vector<int>{134, 134}));
    // The strip is 25 high or whatever the margins leave. At 100 x 90 that is 90 - 74 = 16, at y
    // 37, with a width of 100 - 74 = 26. At 73 x 20 the differences are negative and become 0. At
    // 300 x 120 it sits at 120 - 37 - 25 = 58.
    const struct
    {
        int width, height;
        juce::Rectangle<int> strip;
        int unitWidth;
    } cases[] = {
        {800, 878, {37, 816, 726, 25}, 726}, {100, 90, {37, 37, 26, 16}, 26}, {74, 74, {37, 37, 0, 0}, 0},
        {73, 20, {37, 37, 0, 0}, 0},         {0, 0, {37, 37, 0, 0}, 0},       {300, 120, {37, 58, 226, 25}, 226},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        rack->setSize(c.width, c.height);
        EXPECT_EQ(rack->getDownloadProgress()->getBounds(), c.strip);
        int y = 37;
        for (auto* unit : rack->getUnits())
        {
            // Units keep their height of 134 however low the rack is and may reach past its bottom
            // edge: at 300 x 120 the second one starts at 171. Only their width follows the rack.
            EXPECT_EQ(unit->getBounds(), juce::Rectangle<int>(37, y, c.unitWidth, 134));
            y += unit->getHeight();
        }
    }
    // The opening of the units is not waited for: the rack goes first.
    rack.reset();
    runPostedCallbacks();
}

TEST_F(MainFlightCaseTest, TheRackWithTwoUnitsAndADownloadInProgress)
{
    letConnect(2);
    auto arvo = plugUnit(3, "ARVO0001");
    auto vantorM = plugUnit(7, "VM000001");
    ASSERT_NE(arvo, nullptr);
    ASSERT_NE(vantorM, nullptr);
    startEditor();
    ASSERT_TRUE(editortest::runUntil([&] { return racks("ARVO0001") && racks("VM000001") && allOpen(); }, 60000));
    // Their windows closed, as a person does to see the rack.
    for (auto* unit : rack()->getUnits())
        unit->getWindow()->closeButtonPressed();

    // Four cabinet downloads, the second held by the server: one of four arrived.
    auto& server = web.httpServer();
    // Closed before the first request, so that no gated answer can slip through and the count
    // stays at one for the picture.
    server.closeGate("cabinets");
    for (int i = 1; i <= 4; ++i)
    {
        auto route = sim::makeRoute("/cabinets/c" + std::to_string(i) + ".lusk", "cabinet");
        // Only the first cabinet is answered at once; the routes of the second, third and fourth
        // wait at the gate.
        if (i > 1)
            route.responses.front().gate = "cabinets";
        server.addRoute(route);
    }
    // The running editor's own loader, so that the strip in its rack shows these downloads.
    auto* loader = common::ServiceRegistry::getInstance().getService<common::AsyncURILoader>("common::AsyncURILoader");
    ASSERT_NE(loader, nullptr);
    // A local observer that is handed to each load by address, so the test has to see the
    // downloads through before it returns.
    common::ObserverFunction<common::URILoadedEvent> loaded([](const common::URILoadedEvent&) {});
    for (int i = 1; i <= 4; ++i)
        loader->load(common::URIInfo(juce::String(server.urlFor("/cabinets/c" + std::to_string(i) + ".lusk"))),
                     &loaded);
    auto* strip = rack()->getDownloadProgress();
    // Waits for a steady state: with the gate closed the count cannot go beyond one, so the
    // screenshot does not depend on timing.
    ASSERT_TRUE(editortest::runUntil([&] { return strip->getBar().isVisible() && strip->getLoaded() == 1; }));
    EXPECT_GT(strip->getTotal(), strip->getLoaded());

    auto* window = run.application().getMainWindow();
    window->setSize(560, 630);
    editortest::saveScreenshot(*window, "rack");
    // Lets the held downloads finish. The strip then hides its bar, and no load is left under way
    // when the observer goes.
    server.openGate("cabinets");
    ASSERT_TRUE(editortest::runUntil([&] { return !strip->getBar().isVisible(); }));
}
} // namespace
