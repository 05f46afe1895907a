// The unit session against strict simulated units and the web-service stand-in: the templates
// chosen by unit type and sub-type, the runners it makes, the preset names read when a unit is
// opened, the start-up probe and the usage report, the cabinet-library dump, and a session
// destroyed while its probe is still loading.
#include "StandInFixture.h"

#include "remote/CabinetHandler.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/EventManager.h"
#include "remote/RemoteModule.h"
#include "remote/UnitSession.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "common/ResourceStore.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/DefaultStore.h"
#include "ecosystem/UserSession.h"
#include "ecosystemgui/EcosystemGuiModule.h"
#include "model/ParameterSet.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"

#include <gtest/gtest.h>

namespace
{
const char* const inHousePage =
    "<html><head><title>Log in to TeamCity &mdash; TeamCity</title></head><body>Sign in</body></html>";
const char* const probeRoute = "/login.html";

class UnitSessionTest : public ecosystemtest::StandInFixture
{
protected:
    UnitSessionTest()
    {
        calvoramodel::initializeModule();
        // A fatal assertion cannot be used in a constructor, so the outcome of setting the
        // resource folder is kept here and asserted in SetUp, where a failure keeps the test body
        // from running.
        resourcesSet = common::ResourceStore::getInstance().setSource(VQ_RESOURCES_DIR);
    }
    ~UnitSessionTest() override { common::ResourceStore::getInstance().clearSource(); }

    void SetUp() override
    {
        StandInFixture::SetUp();
        ASSERT_TRUE(resourcesSet);
    }

    // A unit of the type plugged on the bus, with the content a unit of the type holds.
    std::shared_ptr<sim::SimulatedUnit> plug(sim::UnitDescription description)
    {
        auto unit = sim::UnitBus::instance().plug(description);
        if (unit != nullptr)
            sim::UnitContent::create(description)->install(*unit);
        return unit;
    }

    static sim::UnitDescription unitOf(int type, const std::string& serial, int subType = -1)
    {
        auto description = sim::UnitDescription::forType(type, serial, subType);
        description.firmware = {4, 13};
        return description;
    }

    // Searches the raw messages the unit got for one that begins with the given bytes: {4, 9}
    // matches a message 4, 9, 0 but not a message 4 alone. The length is compared first, because
    // this form of std::equal takes no end for the message and would read past a shorter one.
    static bool received(const sim::SimulatedUnit& unit, std::initializer_list<int> prefix)
    {
        for (const auto& report : unit.receivedMessages())
            if (report.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), report.begin(),
                                                             [](int a, std::uint8_t b) { return a == (int) b; }))
                return true;
        return false;
    }

    sim::BusScope bus;
    bool resourcesSet = false;
};

TEST(UnitSessionTemplates, TheUnitTypeAndSubTypeChooseAmongTheKnownFolders)
{
    struct Case
    {
        int type;
        int subType;
        const char* folder;
        const char* sessionTemplate;
    };
    // Type 9 turns its sub-type into a folder name in lower-case hexadecimal without padding:
    // 0x1A2B gives 1a2b, and -1 gives ffffffff, its 32-bit pattern. For type 6 a sub-type of 4
    // brings no folder. The session template is chosen apart from the folder: type 7 and sub-type
    // 4 of type 9 have their own, and the rest of the table falls back to the default, even where
    // there is no folder.
    const Case cases[] = {
        {3, -1, "config/parameters/arvo", "config/parameters/default_session.xml"},
        {4, -1, "config/parameters/vantor", "config/parameters/default_session.xml"},
        {7, -1, "config/parameters/vantorm", "config/parameters/vantorm_session.xml"},
        {14, -1, "config/parameters/ostriddravik", "config/parameters/default_session.xml"},
        {9, 4, "config/parameters/embedded/4", "config/parameters/morvik_brask_session.xml"},
        {9, 3, "config/parameters/embedded/3", "config/parameters/default_session.xml"},
        {9, 0x1A2B, "config/parameters/embedded/1a2b", "config/parameters/default_session.xml"},
        {9, -1, "config/parameters/embedded/ffffffff", "config/parameters/default_session.xml"},
        {6, 4, "", "config/parameters/default_session.xml"},
        {1, -1, "", "config/parameters/default_session.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.type) + "/" + juce::String(c.subType));
        EXPECT_EQ(remote::UnitSession::templateSubFolder("config/parameters", c.type, c.subType), c.folder);
        EXPECT_EQ(remote::UnitSession::sessionTemplatePath(c.type, c.subType), c.sessionTemplate);
    }
}

// The full model of a known type holds the template's sets; a type or sub-type without a folder
// gets a model without them, and the runner of every model made after the unit is enabled.
TEST_F(UnitSessionTest, FullModelsComeFromTheTypesTemplatesAndRunnersAreEnabledOnceAUnitIsIn)
{
    struct Case
    {
        int type;
        int subType;
        bool templates;
    };
    // Two ways to end without sets: sub-type 0x1A2B has a folder path but no templates behind it,
    // while type 6 has no path at all.
    const Case cases[] = {{3, -1, true}, {9, 4, true}, {9, 0x1A2B, false}, {6, -1, false}};
    int serial = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.type) + "/" + juce::String(c.subType));
        const std::string name = "SES0000" + std::to_string(++serial);
        auto simulated = plug(unitOf(c.type, name, c.subType));
        ASSERT_NE(simulated, nullptr);
        remote::UnitSession session;
        // Without a unit there is no type to choose templates by, so createModel reports failure
        // and leaves both model and event manager null.
        EXPECT_FALSE(session.createModel({}));
        EXPECT_EQ(session.getModel(), nullptr);
        EXPECT_EQ(session.getEventManager(), nullptr);
        EXPECT_FALSE(session.isRunnerEnabled());

        // Handing over the channel does more than the method's name says: right after it the
        // session has a running unit, a model without sets and an enabled event manager, with no
        // further call.
        session.useMessageManagerNotifier(sim::openBusChannel(name));
        ASSERT_NE(session.getUnit(), nullptr);
        ASSERT_TRUE(session.getUnit()->isRunning());
        ASSERT_NE(session.getModel(), nullptr);
        EXPECT_TRUE(session.getRoot()->getParameterSets().empty());
        ASSERT_NE(session.getEventManager(), nullptr);
        EXPECT_TRUE(session.getEventManager()->isEnabled());

        // The call succeeds for the cases without templates too; the difference shows in the
        // parameter sets, not in the result. The event manager is fetched again because the model
        // has been made anew.
        EXPECT_TRUE(session.createModel(remote::UnitSession::templateFolder));
        ASSERT_NE(session.getEventManager(), nullptr);
        EXPECT_TRUE(session.getEventManager()->isEnabled());
        EXPECT_EQ(session.getRoot()->getParameterSets().empty() == false, c.templates);
        EXPECT_EQ(session.createSessionModel(), true);
        EXPECT_NE(session.getSessionRoot(), nullptr);
        sim::UnitBus::instance().unplug(simulated);
    }
}

// Opening reads the preset names only for the supported types in user mode.
TEST_F(UnitSessionTest, InitializeReadsPresetNamesOnlyForSupportedTypesInUserMode)
{
    struct Case
    {
        int type;
        int answerCode;
        bool namesRead;
    };
    // The first two cases meet both conditions; the third changes the mode alone and the fourth
    // the type alone, so each condition is shown to matter by itself.
    const Case cases[] = {{3, 2, true}, {7, 2, true}, {3, 1, false}, {6, 2, false}};
    int serial = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.type) + " in mode " + juce::String(c.answerCode));
        const std::string name = "INI0000" + std::to_string(++serial);
        auto description = unitOf(c.type, name);
        description.answerCode = c.answerCode;
        auto simulated = plug(description);
        ASSERT_NE(simulated, nullptr);
        remote::UnitSession session;
        session.useMessageManagerNotifier(sim::openBusChannel(name));
        ASSERT_TRUE(session.getUnit()->isRunning());
        session.initialize();
        // The reading is observed on the unit's side, as a received message beginning with 4, 9.
        // Nothing is pumped in between, so the request must have gone out by the time initialize
        // returns.
        EXPECT_EQ(received(*simulated, {4, 9}), c.namesRead);
        ASSERT_NE(session.getModel(), nullptr);
        EXPECT_TRUE(session.getEventManager()->isEnabled());
        sim::UnitBus::instance().unplug(simulated);
    }
}

// What the start-up probe finds decides the usage report: the in-house page stops it with one
// log line; any other page, an empty answer, a failed load or no probe address at all lets
// exactly one report through, with the unit's type, sub-type and short firmware text.
TEST_F(UnitSessionTest, TheProbeDecidesWhetherOneUsageReportIsSent)
{
    using Answer = sim::WebServiceStandIn::ScriptedAnswer;
    struct Case
    {
        const char* what;
        std::function<void(sim::WebServiceStandIn&)> prepare;
        bool noProbeAddress;
        bool reported;
    };
    const Case cases[] = {
        {"the in-house page", [](auto& s) { s.setProbePage(inHousePage); }, false, false},
        {"another page", [](auto& s) { s.setProbePage("<html><head><title>Welcome</title></head></html>"); }, false,
         true},
        {"an empty answer",
         [](auto& s)
         {
             Answer empty;
             empty.text = std::string();
             s.scriptAnswers(probeRoute, {empty});
         },
         false, true},
        {"a failed load",
         [](auto& s)
         {
             Answer failure;
             failure.status = 500;
             s.scriptAnswers(probeRoute, {failure});
         },
         false, true},
        {"no probe address", [](auto&) {}, true, true},
    };
    // The settings are shared by the whole process: each round starts from this untouched copy, so
    // a removed probe host stays with its own case, and the copy is put back at the end.
    const auto settings = ecosystem::EcosystemSettings::get();
    int serial = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto changed = settings;
        if (c.noProbeAddress)
            changed.probeHost = {};
        // Has to happen before the channel is handed over, because the probe starts then.
        ecosystem::EcosystemSettings::set(changed);
        c.prepare(*standIn);
        const auto reportsBefore = standIn->getUsageReports().size();
        const int hitsBefore = server.getHitCount(probeRoute);
        const std::string name = "PRB0000" + std::to_string(++serial);
        // An embedded unit: its sub-type goes with the report.
        auto simulated = plug(unitOf(9, name, 4));
        ASSERT_NE(simulated, nullptr);
        {
            testsupport::LogCapture log;
            remote::UnitSession session;
            int delivered = 0;
            // Subscribed before the channel is handed over, so the probe's delivery cannot slip by
            // uncounted.
            common::ObserverFunction<common::AsyncURILoaderEvent> deliveries(
                session.getURILoader().getSubject(), [&](const common::AsyncURILoaderEvent& e)
                { delivered += e.type == common::AsyncURILoaderEvent::delivered ? 1 : 0; });
            session.useMessageManagerNotifier(sim::openBusChannel(name));
            ASSERT_TRUE(session.getUnit()->isRunning());
            // The probe's answer, then the report's when one is sent.
            const int loads = (c.noProbeAddress ? 0 : 1) + (c.reported ? 1 : 0);
            // The in-house page gives 1 + 0 = 1 load; another page, an empty answer and a failed
            // load give 1 + 1 = 2, so a failure too has to arrive as a delivered event; without a
            // probe address it is 0 + 1 = 1.
            ASSERT_TRUE(testsupport::pumpUntil([&] { return delivered == loads; }));
            EXPECT_EQ(server.getHitCount(probeRoute) - hitsBefore, c.noProbeAddress ? 0 : 1);
            ASSERT_EQ(standIn->getUsageReports().size(), reportsBefore + (c.reported ? 1u : 0u));
            if (c.reported)
            {
                const auto report = standIn->getUsageReports().back();
                EXPECT_EQ(report.type, 9);
                EXPECT_EQ(report.embeddedType.value_or(0), 4);
                EXPECT_EQ(report.firmware, "4.13");
            }
            const auto& text = log.text();
            const juce::String line = "Sarnet local network detected";
            // Report and log line exclude each other. Equal first and last positions then rule out
            // a second line; with no line both are -1.
            EXPECT_EQ(text.contains(line), !c.reported) << text;
            EXPECT_EQ(text.indexOf(line), text.lastIndexOf(line));
        }
        // Counted again once the session is gone, so that its destruction is shown to send nothing
        // more.
        EXPECT_EQ(standIn->getUsageReports().size(), reportsBefore + (c.reported ? 1u : 0u));
        sim::UnitBus::instance().unplug(simulated);
    }
    ecosystem::EcosystemSettings::set(settings);
}

// A unit unplugged at once: the session goes while its probe is still loading. The loader's
// worker is joined before the session's state goes, and the probe's answer is never delivered.
TEST_F(UnitSessionTest, ASessionDestroyedWhileItsProbeLoadsHearsNothingAfterwards)
{
    using Answer = sim::WebServiceStandIn::ScriptedAnswer;
    // The in-house page is used because hearing it leaves a trace in the log; with another page
    // the absence of the line at the end would prove nothing.
    standIn->setProbePage(inHousePage);
    Answer slow;
    slow.delay = std::chrono::milliseconds(300);
    standIn->scriptAnswers(probeRoute, {slow});
    auto simulated = plug(unitOf(3, "GONE0001"));
    ASSERT_NE(simulated, nullptr);
    testsupport::LogCapture log;
    {
        remote::UnitSession session;
        session.useMessageManagerNotifier(sim::openBusChannel("GONE0001"));
        ASSERT_TRUE(session.getUnit()->isRunning());
        // Waits until the request has reached the server. The 300 ms delay then keeps the answer
        // outstanding while the block ends and the session is destroyed.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return server.getHitCount(probeRoute) == 1; }));
    }
    sim::UnitBus::instance().unplug(simulated);
    // Whatever had been posted for the session reaches nothing.
    testsupport::pumpFor(100);
    // Two ways of hearing are ruled out: the page taken as an answer would log the line, and a
    // broken-off load taken for a failed one would send a report, as in the test before.
    EXPECT_FALSE(log.text().contains("Sarnet local network detected"));
    EXPECT_TRUE(standIn->getUsageReports().empty());
}

// The dump of the cabinet library, only with the feature on: every cabinet with its place, its
// state and its impulse data, and the warnings for impulse data in the wrong place.
TEST_F(UnitSessionTest, TheCabinetLibraryIsDumpedOnlyWithTheFeatureOn)
{
    // Captures one dump and strips the log's own prefix, which ends at the second ": ": from "x:
    // y: text" it keeps "text". Colons within the dump's entries have no blank after them and are
    // no cutting points; lines with no ": " are left out.
    const auto dumpOf = [](remote::UnitSession& session)
    {
        testsupport::LogCapture log;
        session.dumpCabinetLibrary();
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines(log.text()))
            if (line.contains(": "))
                lines.add(line.fromFirstOccurrenceOf(": ", false, false).fromFirstOccurrenceOf(": ", false, false));
        return lines;
    };
    remote::UnitSession session;
    auto& library = session.getCabinetLibrary();
    library.setUnitCabinets({{"Marrow", {}}, {"Quill", {}}, {"Drift", {}}, {"Loam", {}}});
    auto& cabinets = library.getCabinets();
    ASSERT_EQ(cabinets.size(), 4u);
    auto* marrow = library.getCabinetByName("Marrow");
    auto* quill = library.getCabinetByName("Quill");
    auto* drift = library.getCabinetByName("Drift");
    auto* loam = library.getCabinetByName("Loam");
    // One cabinet for each outcome: Marrow is on the unit with a local file, Quill on the unit
    // with data in the store's preview folder, Drift in the store with data outside that folder,
    // and Loam has an undefined status. Marrow is listed plainly, the next two get the warning and
    // Loam is ignored.
    marrow->status.setValue(ecosystem::Cabinet::Ready);
    marrow->luskUri.setValue(common::URIInfo("file:///cabinets/Marrow.lusk"));
    quill->luskUri.setValue(common::URIInfo("https://example.com/lusk_preview_cabinets/Quill.lusk"));
    quill->status.setValue(ecosystem::Cabinet::Unavailable);
    drift->location.setValue(ecosystem::Cabinet::Store);
    drift->status.setValue(ecosystem::Cabinet::Pending);
    drift->luskUri.setValue(common::URIInfo("https://example.com/cabinets/Drift.lusk"));
    loam->status.setValue(ecosystem::Cabinet::Undefined);

    EXPECT_TRUE(dumpOf(session).isEmpty());

    enableFeature("<features><feature name=\"LogCabinetsLibrary\"/></features>");
    juce::StringArray expected;
    expected.add("  ==== Begin of cabinets library dump  ====");
    // The expected lines follow the library's own order, which the test does not presume. A dash
    // marks the cabinets on the unit, an o the one in the store.
    for (const auto* cabinet : cabinets)
    {
        if (cabinet == marrow)
            expected.add("  - Marrow,Hardware,Ready,file:///cabinets/Marrow.lusk");
        else if (cabinet == quill)
            expected.add("  -  !!!!!!!!!!!! Wrong LUSK URI for Computer or Hardware cabinet:Quill,Hardware,Unvailable,"
                         "https://example.com/lusk_preview_cabinets/Quill.lusk");
        else if (cabinet == drift)
            expected.add("  o  !!!!!!!!!!!! Wrong LUSK URI for Store cabinet:Drift,Store,Pending,"
                         "https://example.com/cabinets/Drift.lusk");
        else
            expected.add("  - Loam ignored");
    }
    expected.add("  ==== End of cabinets library dump ====");
    EXPECT_EQ(dumpOf(session), expected);
}

// The session set-up against a unit holding cabinets and the store stand-in: the unit's
// cabinets marked in the library with the microphones they name, the store's cabinets merged
// and being fetched, the handlers made, the dump written after the store step and after every
// change of the unit's cabinet list.
TEST_F(UnitSessionTest, SetUpAndTheStoreStepBindTheLibraryToTheUnitAndTheStore)
{
    enableFeature("<features><feature name=\"LogCabinetsLibrary\"/></features>");
    ecosystem::DefaultMicrophoneLibrary microphones;
    // The unit's cabinets name microphones by the short text, the third argument: D57 leads to id
    // 7 and R121 to id 8.
    microphones.addMicrophone(7, "Dyna 57", "D57", ecosystem::Microphone::Type(0), {});
    microphones.addMicrophone(8, "Ribbon 121", "R121", ecosystem::Microphone::Type(0), {});
    // This and the services below are locals passed by address. They are declared outside the
    // block that holds the session, so they outlive it.
    registry.registerService<ecosystem::MicrophoneLibrary>("ecosystem::MicrophoneLibrary", &microphones, false);
    common::DefaultAsyncURILoader downloads;
    downloads.start();
    registry.registerService<common::AsyncURILoader>("common::AsyncURILoader", &downloads, false);

    standIn->addAccount({"mira.holt@example.com", "secret1", sim::WebServiceStandIn::AccountState::active, {}});
    sim::WebServiceStandIn::StoreCabinet offered;
    offered.name = "Harbour 2x12";
    offered.id = 21;
    offered.description = "About Harbour";
    offered.fileBody = "full file of Harbour";
    standIn->addStoreCabinet(offered);
    ecosystem::UserSession user;
    ASSERT_EQ(user.login("mira.holt@example.com", ecosystem::Password("secret1")).outcome,
              ecosystem::LoginResult::success);
    ecosystem::DefaultStore store;
    ecosystem::WebServiceContext context{2, &user};
    // The store already knows its cabinet before the session is set up, so its absence from the
    // library after setUp shows that merging is left to connectStore.
    ASSERT_TRUE(store.browse(&context));
    registry.registerService<ecosystem::Store>(ecosystem::Store::serviceName, &store, false);

    auto description = unitOf(3, "SET00001");
    auto simulated = plug(description);
    ASSERT_NE(simulated, nullptr);
    auto banks = sim::UnitBanks::create();
    sim::StoredCabinet marrow;
    marrow.slot = 0;
    marrow.name = "Marrow";
    marrow.texts[0] = "D57";
    marrow.texts[1] = "R121";
    sim::StoredCabinet quill;
    quill.slot = 1;
    quill.name = "Quill";
    quill.texts[0] = "Unknown";
    banks->setCabinets({marrow, quill});
    // Put on the unit before the channel is opened, so that the session finds both cabinets when
    // it is set up.
    banks->install(*simulated);

    {
        remote::UnitSession session;
        session.useMessageManagerNotifier(sim::openBusChannel("SET00001"));
        ASSERT_TRUE(session.getUnit()->isRunning());
        testsupport::LogCapture log;
        ASSERT_TRUE(session.setUp(user));
        EXPECT_TRUE(session.getCabinetLibrary().isImpulseDataKept());
        EXPECT_FALSE(session.getRoot()->getParameterSets().empty());
        ASSERT_NE(session.getSessionRoot(), nullptr);
        EXPECT_NE(session.getSearchText(), nullptr);
        EXPECT_EQ(session.getCabinetHandler(), nullptr);
        EXPECT_TRUE(session.getEventManager()->isEnabled());
        auto& library = session.getCabinetLibrary();
        auto* onUnit = library.getCabinetByName("Marrow");
        ASSERT_NE(onUnit, nullptr);
        EXPECT_EQ(onUnit->getLocation(), ecosystem::Cabinet::Unit);
        EXPECT_EQ(
            onUnit->microphones.getValue(),
            (ecosystem::Cabinet::MicrophoneList{microphones.getMicrophoneById(7), microphones.getMicrophoneById(8)}));
        ASSERT_NE(library.getCabinetByName("Quill"), nullptr);
        // A name the microphone library does not know adds nothing to the list and does not keep
        // the cabinet out of the library.
        EXPECT_TRUE(library.getCabinetByName("Quill")->microphones.getValue().empty());
        EXPECT_EQ(library.getCabinetByName("Harbour 2x12"), nullptr);

        session.connectStore();
        auto* fromStore = library.getCabinetByName("Harbour 2x12");
        ASSERT_NE(fromStore, nullptr);
        EXPECT_EQ(fromStore->getLocation(), ecosystem::Cabinet::Store);
        // Any status but Undefined passes here; the dump line examined below shows Pending for the
        // moment of the dump.
        EXPECT_NE(fromStore->getStatus(), ecosystem::Cabinet::Undefined);
        ASSERT_NE(session.getCabinetHandler(), nullptr);
        EXPECT_EQ(&session.getCabinetHandler()->getLibrary(), &library);
        ASSERT_NE(session.getUserIRHandler(), nullptr);
        EXPECT_EQ(&session.getUserIRHandler()->getSession(), &session);

        // The unit's list changes: the library follows and is dumped again.
        calvora::protocol::CabinetEntry drift;
        drift.slot = 0;
        drift.name = "Drift";
        // The new list holds Drift alone, in the slot Marrow had, so Marrow and Quill are no
        // longer on the unit. The library is read in the next line with no pumping between, so it
        // has to follow within this call.
        session.getUnit()->getCabinetBankManager().setBank({drift});
        EXPECT_EQ(library.getCabinetByName("Drift")->getLocation(), ecosystem::Cabinet::Unit);

        const auto& text = log.text();
        EXPECT_TRUE(text.contains("Account: mira.holt@example.com, User status:Logged")) << text;
        EXPECT_EQ(text.indexOf("Account: "), text.lastIndexOf("Account: "));
        const juce::String begin = "  ==== Begin of cabinets library dump  ====";
        int dumps = 0;
        // The search resumes one character after the last hit, so it moves on and ends at -1. The
        // two dumps are those of connectStore and of the bank change; setUp writes none.
        for (int at = text.indexOf(begin); at >= 0; at = text.indexOf(at + 1, begin))
            ++dumps;
        EXPECT_EQ(dumps, 2);
        EXPECT_TRUE(text.contains("  - Drift,Hardware,")) << text;
        // The stand-in keeps its previews elsewhere than the service's preview folder: the dump
        // flags it.
        EXPECT_TRUE(text.contains("  o  !!!!!!!!!!!! Wrong LUSK URI for Store cabinet:Harbour 2x12,Store,Pending,"))
            << text;
        // Marrow was dropped from the unit's list but stays in the library, now placed on the
        // computer; the line can stem from the second dump alone.
        EXPECT_TRUE(text.contains("  - Marrow,Computer,")) << text;
    }
    sim::UnitBus::instance().unplug(simulated);
    downloads.stop();
}

TEST(RemoteModule, InitialisesTheViewsModuleOnceAndSaysSo)
{
    // The state is shared by the whole process and an earlier test may have set it, so the test
    // does not look at it beforehand. This one call has to bring up the views module as well.
    remote::initializeModule();
    EXPECT_TRUE(remote::isModuleInitialized());
    EXPECT_TRUE(ecosystemgui::isModuleInitialized());
    // A later call returns at once.
    remote::initializeModule();
    EXPECT_TRUE(remote::isModuleInitialized());
}
} // namespace
