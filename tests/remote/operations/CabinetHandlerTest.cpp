// The cabinet handler of a set-up unit session against a strict simulated unit: the current
// cabinet and microphones following the unit's reports and cabinet list, selections of unit
// cabinets with their microphones matched, stepping through what the filters let through,
// previews of computer and store cabinets with the lock and the undo of a failed one, and the
// upload into the first free slot.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/CabinetHandler.h"
#include "remote/RemoteModule.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/PresetAndCabinetPanel.h"

#include "DialogTestSupport.h"
#include "busunit/BusUnitConnection.h"
#include "cabinets/CabinetFileGenerator.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvora/symbolic/IndexTable.h"
#include "common/ResourceStore.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetConversion.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/UserSession.h"
#include "ecosystemgui/CabinetSelectionDialog.h"
#include "ecosystemgui/MicStrip.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/ValueMenu.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"
#include "units/SampleContent.h"
#include "units/UnitReports.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace operationstest;
using ecosystem::Cabinet;
using ecosystem::Microphone;

// The position of an alias in the list is the index that the unit's two microphone parameters
// refer to. With {"C414", "D57", "R160"}, index 2 means R160. The texts after the last alias stay
// as cabinet() made them.
sim::StoredCabinet stored(int slot, const std::string& name, std::initializer_list<std::string> microphones)
{
    auto entry = cabinet(slot, name);
    size_t i = 0;
    for (const auto& alias : microphones)
        entry.texts[i++] = alias;
    return entry;
}

// What the handler announced.
struct Heard
{
    // cabinetChanges is a plain count. The two vectors keep the order of the events:
    // microphoneChanges holds which of the two microphones changed, 0 or 1, and filterStates holds
    // the state of each filter announcement.
    int cabinetChanges = 0;
    std::vector<int> microphoneChanges;
    std::vector<int> filterStates;
};

// connect() does the real set-up, because each test first fills computerCabinets, storeCabinets or
// withSampleContent, and these are read there. Changing them after connect() has no effect on the
// session already made.
class CabinetHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        calvoramodel::initializeModule();
        // The ids are what mic() takes, the aliases are what cabinets list, and the long names are
        // what labels show. Types 0 and 1 have two microphones each, so a match by type can be
        // told from one by name; C414 is alone in type 2 and so matches neither a D57 nor an R121.
        microphones.addMicrophone(1, "Dyna 57", "D57", Microphone::Type(0), {});
        microphones.addMicrophone(2, "Ribbon 121", "R121", Microphone::Type(1), {});
        microphones.addMicrophone(3, "Cond 414", "C414", Microphone::Type(2), {});
        microphones.addMicrophone(4, "Ribbon 160", "R160", Microphone::Type(1), {});
        microphones.addMicrophone(5, "Dyna 421", "D421", Microphone::Type(0), {});
        common::ServiceRegistry::getInstance().registerService<ecosystem::MicrophoneLibrary>(
            "ecosystem::MicrophoneLibrary", &microphones, false);
    }
    void TearDown() override
    {
        // The listeners go first, since they watch subjects of the session's handler, then the
        // session, which talks to the unit, and last the unit leaves the bus. A test that stopped
        // before the unit was plugged in has none to unplug.
        heard.reset();
        session.reset();
        if (simulated != nullptr)
            sim::UnitBus::instance().unplug(simulated);
    }

    // A unit holding the cabinets, whose speaker simulation plays the slot with the two
    // microphone indices; the session set up on it with a library of the unit's cabinets and
    // those of the computer and the store given; the handler made by the store step.
    void connect(std::vector<sim::StoredCabinet> onUnit, int speaker = 0, int mic0 = 0, int mic1 = 0)
    {
        // The order is fixed: the unit is given its content before the session opens it, the files
        // are written before the library reads its folder, and the library is complete before the
        // store step makes the handler, which picks its first current cabinet from it.
        auto description = sim::UnitDescription::forType(3, "CABHND01");
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        // In this case onUnit and the speaker and microphone arguments are ignored and content
        // stays null, so a test that uses it must not call unitParameterBecomes().
        if (withSampleContent)
            transfers = sim::SampleContent::install(*simulated); // what a program's unit holds
        else
        {
            content = sim::UnitContent::create(description);
            content->install(*simulated);
            presets = sim::PresetStore::create(content);
            presets->install(*simulated);
            banks = sim::UnitBanks::create();
            banks->setCabinets(std::move(onUnit));
            banks->install(*simulated);
            // Built on the banks, so a cabinet record that is written also appears in the list the
            // unit gives out. The upload tests need that when the list is read again.
            transfers = sim::UnitTransfers::create(banks);
            transfers->install(*simulated);
        }

        session = std::make_unique<remote::UnitSession>();
        {
            // The resource source is global, so it is switched for this block alone and put back
            // before the library is filled.
            ScopedTemplates templates;
            session->useMessageManagerNotifier(sim::openBusChannel("CABHND01"));
            ASSERT_TRUE(session->getUnit()->isRunning());
            // The unit type's wire positions of the speaker simulation's values.
            const auto* table = session->getUnit()->getHardwareDescription().parameterTable;
            ASSERT_NE(table, nullptr);
            // Looked up by name in the table of the connected unit type, because its positions
            // need not be those of another type. A name that is missing gives -1.
            speakerModeWire = table->find("PARAM_SIMUHP_PREVIEW").value_or(-1);
            speakerWire = table->find("PARAM_SIMUHP_SPEAKER").value_or(-1);
            mic0Wire = table->find("PARAM_SIMUHP_MIC").value_or(-1);
            mic1Wire = table->find("PARAM_SIMUHP_MIC_2").value_or(-1);
            if (content != nullptr)
            {
                // Set before setUp(), so that the session finds the speaker and microphones
                // already in place and no report has to arrive for the first cabinet to be right.
                content->setParameter(speakerModeWire, 0);
                content->setParameter(table->find("PARAM_SIMUHP_POSITION").value_or(-1), 1);
                content->setParameter(speakerWire, speaker);
                content->setParameter(mic0Wire, mic0);
                content->setParameter(mic1Wire, mic1);
            }
            ASSERT_TRUE(session->setUp(user));
        }
        // The computer's cabinets from a folder of the test's own.
        for (const auto& [name, aliases] : computerCabinets)
            writeCabinet(name, aliases);
        auto& library = session->getCabinetLibrary();
        ASSERT_TRUE(library.initialize(folder.get().getFullPathName()));
        // Called by hand once the library has read its folder, to bring the unit's cabinets in
        // beside those of the computer before the handler exists.
        session->onCabinetBankChanged({});
        for (auto* c : library.getCabinets())
        {
            // The unit's cabinets already have their location, so what is still undefined here
            // came from the folder. A name in storeCabinets makes it a store cabinet, any other
            // name one of the computer.
            if (c->getLocation() == Cabinet::UndefinedLocation)
            {
                c->location.setValue(storeCabinets.count(c->getName()) != 0 ? Cabinet::Store : Cabinet::Computer);
                // Uses the location set just above: a store cabinet points at its ".vqcab" file, a
                // computer cabinet at its ".lusk" file. writeCabinet() made both for each name, so
                // a test can take one away by deleting it.
                c->luskUri.setValue(common::URIInfo(
                    juce::URL(folder.file(c->getName() + (c->getLocation() == Cabinet::Store ? ".vqcab" : ".lusk")))
                        .toString(false)));
            }
            c->status.setValue(Cabinet::Ready);
        }
        // This creates the handler. It comes after the library loop, or the handler would start on
        // cabinets that are not ready and have no place.
        session->connectStore();
        ASSERT_NE(session->getCabinetHandler(), nullptr);
        // Listening begins after the handler has chosen its first cabinet, so that choice is not
        // counted and the tests can start from 0 changes.
        heard = std::make_unique<Listening>(*session->getCabinetHandler(), result);
    }

    // A cabinet file of the computer's library and its impulse data.
    void writeCabinet(const std::string& name, const std::vector<std::string>& aliases)
    {
        // One description gives three files: the ".cabmeta" that the library lists, the ".lusk"
        // impulse data for a computer preview and the ".vqcab" that stands in the store. The same
        // aliases go into both cabinet files, so the microphones agree whichever one is read.
        sim::CabinetFileDescription description;
        description.name = name;
        description.microphones = aliases;
        description.withPictures = false;
        const auto file = sim::CabinetFileGenerator::makeFile(description);
        ASSERT_TRUE(folder.file(juce::String(name) + ".cabmeta").replaceWithData(file.data(), file.size()));
        // Seed 11 is also used by impulseSet() of the operations tests. If one changed alone, the
        // expected records would no longer match.
        const auto lusk = sim::CabinetFileGenerator::makeImpulseSet(name, 11);
        ASSERT_TRUE(folder.file(juce::String(name) + ".lusk").replaceWithData(lusk.data(), lusk.size()));
        description.seed = 7;
        const auto full = sim::CabinetFileGenerator::makeFile(description);
        ASSERT_TRUE(folder.file(juce::String(name) + ".vqcab").replaceWithData(full.data(), full.size()));
    }

    // Asks the session on each call and keeps no pointer, because connectStore() can replace the
    // handler in the middle of a test.
    remote::CabinetHandler& handler() { return *session->getCabinetHandler(); }
    Cabinet* named(const juce::String& name) { return session->getCabinetLibrary().getCabinetByName(name); }
    const Microphone* mic(int id) const { return microphones.getMicrophoneById(id); }

    // Looks in the tree of the unit's values, where a change goes out to the unit.
    // sessionParameter() looks in the session's own tree, which holds the filters. The part before
    // the slash in a path is the name of the set.
    model::NumericalParameter<int>* unitParameter(const juce::String& path)
    {
        return session->getRoot()->getParameterAs<model::NumericalParameter<int>>(path);
    }
    model::NumericalParameter<int>* sessionParameter(const juce::String& path)
    {
        return session->getSessionRoot()->getParameterAs<model::NumericalParameter<int>>(path);
    }

    // Sends a parameter report of the unit, as when its knob is turned, and waits until the
    // model has it.
    bool unitReports(int wire, int value, const juce::String& path)
    {
        // The report comes from the unit's side, so this tests the way into the model;
        // unitParameterBecomes() tests the way out. If the model already holds the value, the wait
        // ends at once and proves nothing, so the tests send a value that differs.
        simulated->reply(sim::UnitReports::parameter(wire, value));
        return testsupport::pumpUntil([&] { return unitParameter(path)->getValue() == value; }, 10000);
    }
    bool unitParameterBecomes(int wire, int value)
    {
        return testsupport::pumpUntil([&] { return content->parameter(wire) == value; }, 10000);
    }

    // The resources with the parameter templates, while the session reads them.
    struct ScopedTemplates
    {
        // Remembers the source that was set before and switches to the project's resources. The
        // destructor goes back to it, or clears the source when there was none or it can no longer
        // be set, so one test does not leak its resources into the next.
        ScopedTemplates() : previous(common::ResourceStore::getInstance().getSourcePath())
        {
            common::ResourceStore::getInstance().setSource(VQ_RESOURCES_DIR);
        }
        ~ScopedTemplates()
        {
            if (previous.isEmpty() || !common::ResourceStore::getInstance().setSource(previous))
                common::ResourceStore::getInstance().clearSource();
        }
        juce::String previous;
    };

    // Three observers that write into a Heard owned by the fixture. The results can therefore
    // still be read after the listeners were dropped, as happens before a handler is replaced.
    struct Listening
    {
        Listening(remote::CabinetHandler& h, Heard& into)
            : cabinet(h.getCabinetChangedSubject(), [&into](const auto&) { ++into.cabinetChanges; }),
              microphone(h.getMicrophoneChangedSubject(),
                         [&into](const auto& e) { into.microphoneChanges.push_back(e.index); }),
              filter(h.getCabinetFilterChangedSubject(),
                     [&into](const auto& e) { into.filterStates.push_back(e.state); })
        {
        }
        common::ObserverFunction<ecosystemgui::CabinetHandler::CabinetChangedEvent> cabinet;
        common::ObserverFunction<ecosystemgui::CabinetHandler::MicrophoneChangedEvent> microphone;
        common::ObserverFunction<ecosystemgui::CabinetHandler::CabinetFilterChanged> filter;
    };

    sim::BusScope bus;
    ShippedMessages messages;
    common::ScopedServiceScope services;
    ecosystem::DefaultMicrophoneLibrary microphones;
    guitest::DialogResources dialogs;
    gui::BoxScript script;
    testsupport::TempFolder folder;
    ecosystem::UserSession user;
    // Cabinets of the computer (name, microphone aliases); those also named in storeCabinets
    // are the store's.
    std::vector<std::pair<std::string, std::vector<std::string>>> computerCabinets;
    std::set<juce::String> storeCabinets;
    // The unit carries the sample content of units started for programs instead of the test's.
    bool withSampleContent = false;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> presets;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
    // Declared before heard, whose callbacks write into it, so that it also outlives them when the
    // fixture is destroyed.
    Heard result;
    std::unique_ptr<Listening> heard;
    int speakerModeWire = -1, speakerWire = -1, mic0Wire = -1, mic1Wire = -1;
};

//==============================================================================
TEST_F(CabinetHandlerTest, TheCabinetInTheUnitsSpeakerSlotIsCurrentWithItsTwoMicrophones)
{
    // Slots with a gap: the unit plays slot 4, the second entry of its list.
    connect({stored(0, "Marrow", {"D57", "R121"}), stored(4, "Quill", {"C414", "D57", "R160"})}, 4, 2, 1);
    // The speaker value 4 is a slot. Read as an index it would lie outside the list of two, so
    // finding Quill shows that the slots are compared.
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    EXPECT_TRUE(handler().hasCurrentCabinet());
    // The unit's indices count inside Quill's list: 2 is R160, id 4, and 1 is D57, id 1.
    EXPECT_EQ(handler().getMicrophone(0), mic(4));
    EXPECT_EQ(handler().getMicrophone(1), mic(1));
    // The argument is which of the unit's two microphones is meant, not an index into the
    // cabinet's list. So 2 gives none although Quill has three, and the count stays 2.
    EXPECT_EQ(handler().getMicrophone(2), nullptr);
    EXPECT_EQ(handler().getMicrophoneCount(), 2);
    EXPECT_EQ(handler().getMicrophoneNames(), juce::StringArray({"Cond 414", "Dyna 57", "Ribbon 160"}));
    // The first microphone is at index 2, the last of three, so the next one is index 0, C414, and
    // the one before it is index 1, D57.
    EXPECT_EQ(handler().getNextMicrophone(0), mic(3)); // wraps
    EXPECT_EQ(handler().getPreviousMicrophone(0), mic(1));
    EXPECT_EQ(handler().getNextMicrophone(1), mic(4));
    EXPECT_EQ(result.cabinetChanges, 0);
}

TEST_F(CabinetHandlerTest, AnUnlistedSpeakerSlotGivesTheFirstCabinetAndAnIndexOutsideTheListNoMicrophone)
{
    // Slot 9 is not listed, so the first cabinet is taken. Its index 1 is R121, id 2, while 7 lies
    // past Marrow's two microphones and is not clamped to the last one.
    connect({stored(1, "Marrow", {"D57", "R121"}), stored(2, "Quill", {"C414"})}, 9, 1, 7);
    EXPECT_EQ(handler().getCurrentCabinet(), named("Marrow"));
    EXPECT_EQ(handler().getMicrophone(0), mic(2));
    EXPECT_EQ(handler().getMicrophone(1), nullptr);
}

TEST_F(CabinetHandlerTest, WithoutUnitCabinetsNothingIsCurrentAndSteppingStillWalksTheLibrary)
{
    computerCabinets = {{"Ashbourne", {"D57"}}, {"Brindle", {"R121"}}};
    connect({});
    EXPECT_EQ(handler().getCurrentCabinet(), nullptr);
    EXPECT_TRUE(handler().getMicrophoneNames().isEmpty());
    EXPECT_EQ(handler().getMicrophone(0), nullptr);
    EXPECT_EQ(handler().getNextMicrophone(0), nullptr);
    // From the first cabinet, which is examined last.
    EXPECT_EQ(handler().getNextCabinet(), named("Brindle"));
    // With two cabinets both directions meet: from Ashbourne the step back wraps to the end of the
    // library, which is Brindle again.
    EXPECT_EQ(handler().getPreviousCabinet(), named("Brindle"));
}

TEST_F(CabinetHandlerTest, TheUnitsReportsMoveTheCurrentCabinetAndMicrophones)
{
    connect({stored(0, "Marrow", {"D57", "R121"}), stored(1, "Quill", {"C414", "D57"})}, 0, 0, 1);
    ASSERT_EQ(handler().getCurrentCabinet(), named("Marrow"));

    ASSERT_TRUE(unitReports(speakerWire, 1, "cabinet-handler/speaker"));
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    EXPECT_EQ(result.cabinetChanges, 1);
    // Quill's microphones at the indices the unit holds: 0 C414, 1 D57.
    EXPECT_EQ(handler().getMicrophone(0), mic(3));
    EXPECT_EQ(handler().getMicrophone(1), mic(1));
    // The unit's indices stayed 0 and 1, but they now mean other microphones, so both are
    // announced along with the cabinet, the first one first.
    EXPECT_EQ(result.microphoneChanges, (std::vector<int>{0, 1}));

    result.microphoneChanges.clear();
    ASSERT_TRUE(unitReports(mic1Wire, 0, "cabinet-handler/mic-1"));
    EXPECT_EQ(handler().getMicrophone(1), mic(3));
    // An index outside the list is still announced as a change, because the microphone goes from
    // C414 to none.
    ASSERT_TRUE(unitReports(mic0Wire, 5, "cabinet-handler/mic-0")); // outside Quill's list
    EXPECT_EQ(handler().getMicrophone(0), nullptr);
    EXPECT_EQ(result.microphoneChanges, (std::vector<int>{1, 0}));

    // A slot the unit does not list: nothing is current.
    ASSERT_TRUE(unitReports(speakerWire, 6, "cabinet-handler/speaker"));
    // Unlike at the start, when an unlisted slot gives the first cabinet, a report during the
    // session leaves nothing current, so the screen does not name a cabinet the unit is not
    // playing.
    EXPECT_EQ(handler().getCurrentCabinet(), nullptr);
    EXPECT_EQ(result.cabinetChanges, 2);
}

TEST_F(CabinetHandlerTest, SelectingAUnitCabinetMatchesTheMicrophonesByNameThenTypeThenFirst)
{
    connect({stored(0, "Marrow", {"D57", "R121"}), stored(1, "Quill", {"C414", "R160", "D57"}),
             stored(2, "Drift", {"C414", "C414"})},
            0, 0, 1);
    ASSERT_EQ(handler().getCurrentCabinet(), named("Marrow"));
    ASSERT_EQ(handler().getMicrophone(1), mic(2));

    // D57 is in Quill by name (index 2); R121 is not, but R160 is a ribbon too (index 1).
    handler().selectCabinet(named("Quill"));
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    // The handler has the new microphones as soon as the call returns, before the unit has been
    // told. The wire values 2 and 1 that follow are their places in Quill's list.
    EXPECT_EQ(handler().getMicrophone(0), mic(1));
    EXPECT_EQ(handler().getMicrophone(1), mic(4));
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 1));
    EXPECT_TRUE(unitParameterBecomes(mic0Wire, 2));
    EXPECT_TRUE(unitParameterBecomes(mic1Wire, 1));
    EXPECT_EQ(content->parameter(speakerModeWire), 0);

    // Neither name nor type in Drift: both fall back to 0.
    handler().selectCabinet(named("Drift"));
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 2));
    EXPECT_TRUE(unitParameterBecomes(mic0Wire, 0));
    EXPECT_TRUE(unitParameterBecomes(mic1Wire, 0));
    EXPECT_EQ(handler().getCurrentCabinet(), named("Drift"));
    // At this point the microphones are D57 and R160, types 0 and 1, and Drift has C414 twice,
    // which is type 2. So both take index 0.
    EXPECT_EQ(handler().getMicrophone(0), mic(3));

    // The current one again sends nothing.
    const auto sent = simulated->receivedMessages().size();
    const int changes = result.cabinetChanges;
    handler().selectCabinet(named("Drift"));
    testsupport::pumpFor(50);
    EXPECT_EQ(simulated->receivedMessages().size(), sent);
    EXPECT_EQ(result.cabinetChanges, changes);

    // Keeping the unit model's microphone indices.
    unitParameter("cabinet-handler/mic-0")->setValue(1);
    unitParameter("cabinet-handler/mic-1")->setValue(1);
    handler().selectKeepingMicrophones(named("Marrow"));
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 0));
    // Index 1 of Marrow is R121. Matching would have given D57 instead, since C414 has neither its
    // name nor its type in Marrow and would fall back to index 0. So this proves that the indices
    // were kept.
    EXPECT_EQ(handler().getMicrophone(0), mic(2));
    EXPECT_EQ(handler().getMicrophone(1), mic(2));
    // No test step above scripted a box, so a window opened by a selection of a unit cabinet would
    // be counted here.
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerTest, AChangedCabinetListKeepsTheCurrentCabinetWhileListedElseSelectsTheFirst)
{
    connect({stored(0, "Marrow", {"D57"}), stored(1, "Quill", {"C414"})}, 1);
    ASSERT_EQ(handler().getCurrentCabinet(), named("Quill"));
    // The tests below change the editor's list directly and leave the unit as it is, so what
    // follows is the handler's answer to the change event alone.
    auto& bank = session->getUnit()->getCabinetBankManager();

    // Still listed (in another slot): nothing changes.
    calvora::protocol::CabinetEntry quill, drift;
    quill.slot = 3;
    quill.name = "Quill";
    drift.slot = 0;
    drift.name = "Drift";
    // Quill moves from slot 1 to 3 and from second to second place behind another name. It stays
    // current because it is found by name, and no change is announced.
    bank.setBank({drift, quill});
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    EXPECT_EQ(result.cabinetChanges, 0);

    // Gone: the first of the list is selected on the unit.
    bank.setBank({drift});
    // Drift was not in the library before the first setBank(). That it is found by name here shows
    // that the session added the new entry.
    EXPECT_EQ(handler().getCurrentCabinet(), named("Drift"));
    EXPECT_EQ(result.cabinetChanges, 1);

    // Empty: nothing is current.
    bank.setBank({});
    EXPECT_EQ(handler().getCurrentCabinet(), nullptr);
    EXPECT_EQ(result.cabinetChanges, 2);
}

TEST_F(CabinetHandlerTest, SteppingSkipsWhatIsNotReadyNowhereOrFilteredOutAndTheFiltersAnnounceTheirPasses)
{
    computerCabinets = {{"Ashbourne", {"D57"}}, {"Brindle", {"R121"}}, {"Cinder", {"D57"}}};
    connect({stored(0, "Marrow", {"D57"}), stored(1, "Quill", {"C414"})});
    ASSERT_EQ(handler().getCurrentCabinet(), named("Marrow"));
    // Library order: Ashbourne, Brindle, Cinder, Marrow, Quill.
    EXPECT_EQ(handler().getNextCabinet(), named("Quill"));
    EXPECT_EQ(handler().getPreviousCabinet(), named("Cinder"));

    // One neighbour is taken out by its status and the other by its location. Forward from Marrow,
    // Quill is skipped and the walk wraps to Ashbourne; backward, Cinder is skipped and Brindle is
    // next.
    named("Cinder")->status.setValue(Cabinet::Pending);
    named("Quill")->location.setValue(Cabinet::UndefinedLocation);
    EXPECT_EQ(handler().getNextCabinet(), named("Ashbourne"));
    EXPECT_EQ(handler().getPreviousCabinet(), named("Brindle"));

    // The computer's cabinets hidden: only Marrow qualifies, and stepping stays on it.
    result.filterStates.clear();
    sessionParameter("cabinet-handler/computer")->setValue(0);
    // A filter pass announces its start with 0 and its end with 1. The size may exceed 2 when a
    // pass is started again, so the first and the last entry are compared and not the whole
    // vector.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return result.filterStates.size() >= 2; }));
    EXPECT_EQ(result.filterStates.front(), 0);
    EXPECT_EQ(result.filterStates.back(), 1);
    EXPECT_EQ(handler().getNextCabinet(), named("Marrow"));
    EXPECT_EQ(handler().getPreviousCabinet(), named("Marrow"));
    // Quill is missing as well, although it belongs to the unit, because its location is still
    // undefined from above.
    EXPECT_EQ(handler().getFilteredCabinets(), (ecosystemgui::CabinetHandler::CabinetList{named("Marrow")}));

    // The search text narrows the list further.
    sessionParameter("cabinet-handler/computer")->setValue(1);
    // Typed in lower case to show that the search ignores case. Of the computer's cabinets, which
    // are let through again, it leaves Brindle.
    session->getSearchText()->setValue("brin");
    const auto filtered = handler().getFilteredCabinets();
    EXPECT_EQ(filtered, (ecosystemgui::CabinetHandler::CabinetList{named("Brindle")}));
}

TEST_F(CabinetHandlerTest, TheSimulationRacksMicrophoneStripsNameAndChangeTheUnitsMicrophones)
{
    connect({stored(0, "Marrow", {"D57", "R121", "C414"})}, 0, 0, 1);
    remote::SimulationMainFlightCase flightCase(*session);
    std::vector<ecosystemgui::MicStrip*> strips;
    // The strips are found by their type and taken in the order the flight case owns them: the
    // first one serves the unit's microphone 0, the second one microphone 1.
    for (auto* child : flightCase.getOwnedComponents())
        if (auto* strip = dynamic_cast<ecosystemgui::MicStrip*>(child))
            strips.push_back(strip);
    ASSERT_EQ(strips.size(), 2u);
    auto& first = *strips[0]->getScreen();
    auto& second = *strips[1]->getScreen();
    EXPECT_EQ(first.getLabel().getText(), "Dyna 57");
    EXPECT_EQ(second.getLabel().getText(), "Ribbon 121");
    // Both microphones playing.
    for (auto path : {"simulation/miking/mic-1/mute", "simulation/miking/mic-2/mute"})
    {
        ASSERT_NE(unitParameter(path), nullptr) << path;
        unitParameter(path)->setValue(0);
    }

    // The second strip's menu lists Marrow's microphones; its third goes to the unit's second index.
    std::vector<int> shownItems;
    // Replaces the real menu, which would wait for a user. Menu results count from 1, with 0 for
    // nothing chosen, so 3 is the third item, index 2 in Marrow's list: C414.
    const auto previous = gui::valuemenu::setShower(
        [&shownItems](const juce::PopupMenu& menu, juce::Component&)
        {
            shownItems.push_back(menu.getNumItems());
            return 3;
        });
    const auto now = juce::Time::getCurrentTime();
    second.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f},
                                    juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                                    0.0f, &second, &second, now, {10.0f, 10.0f}, now, 1, false));
    // Put back at once, because the replacement refers to shownItems, a local of this test.
    gui::valuemenu::setShower(previous);
    EXPECT_EQ(shownItems, std::vector<int>{3});
    EXPECT_TRUE(unitParameterBecomes(mic1Wire, 2));
    EXPECT_EQ(second.getLabel().getText(), "Cond 414");
    EXPECT_EQ(first.getLabel().getText(), "Dyna 57");

    // The first strip's wheel steps its own index forward; the unit's reports rename it.
    juce::MouseWheelDetails wheel{};
    // A negative value steps forward, here from index 0 to 1. The second strip's index must stay
    // at 2, which the last line of the test checks.
    wheel.deltaY = -1.0f;
    first.mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f},
                                          juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                                          0.0f, 0.0f, &first, &first, now, {10.0f, 10.0f}, now, 1, false),
                         wheel);
    EXPECT_TRUE(unitParameterBecomes(mic0Wire, 1));
    EXPECT_EQ(first.getLabel().getText(), "Ribbon 121");
    // The strip is renamed by a report of the unit alone, without a gesture, so it follows the
    // model and not just its own input.
    ASSERT_TRUE(unitReports(mic0Wire, 2, "cabinet-handler/mic-0"));
    EXPECT_EQ(first.getLabel().getText(), "Cond 414");
    EXPECT_EQ(content->parameter(mic1Wire), 2);
}

TEST_F(CabinetHandlerTest, TheSpeakerModeGoesBackToTheUnitsCabinets)
{
    connect({stored(0, "Marrow", {"D57"})});
    unitParameter("speaker_mode")->setValue(1);
    // The unit has to hold 1 before the reset. Otherwise the wait for 0 at the end could be met by
    // the value from the set-up.
    ASSERT_TRUE(unitParameterBecomes(speakerModeWire, 1));
    handler().resetSpeakerMode();
    EXPECT_EQ(unitParameter("speaker_mode")->getValue(), 0);
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 0));
}

//==============================================================================
// Previews and uploads open progress windows (left to their owners) and boxes.
class CabinetHandlerOperations : public CabinetHandlerTest
{
protected:
    // Gives the same bytes that writeCabinet() put into the ".lusk" file, so expected records can
    // be worked out without reading the file again.
    static juce::MemoryBlock impulseSet(const std::string& name)
    {
        const auto bytes = sim::CabinetFileGenerator::makeImpulseSet(name, 11);
        return juce::MemoryBlock(bytes.data(), bytes.size());
    }

    // Waits until the operation under way has ended and its command is gone.
    bool operationEnded()
    {
        // All three conditions are needed. A lock that is free does not show that the command has
        // left the queue, and an empty queue does not show that the one being executed is
        // finished. A test calls this after it started the operation, since an idle model meets
        // the conditions at once.
        return testsupport::pumpUntil(
            [&]
            {
                return !handler().isLocked() && session->getModel()->getNumQueuedCommands() == 0 &&
                       session->getModel()->getNumExecutionContexts() == 0;
            },
            30000);
    }

    // The box the script answered last, with OK.
    gui::BoxScript& answerBoxWithOk()
    {
        return script.then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });
    }
};

TEST_F(CabinetHandlerOperations, AComputerCabinetIsPreviewedWithItsMatchedMicrophoneWhileTheLockHoldsTheUnitsEchoes)
{
    computerCabinets = {{"Ashbourne", {"R121", "D57"}}};
    connect({stored(0, "Marrow", {"D57", "R121"}), stored(1, "Quill", {"C414"})});
    // Has to be scripted before the selection, which opens the progress window. That window is
    // closed by the operation that owns it and not by an answer from the script.
    script.leaveOpen();
    // The position goes into the conversion together with the microphone, so it is read from the
    // model and not assumed.
    const int position = unitParameter("cabinet-handler/mic-0-position")->getValue();

    handler().selectCabinet(named("Ashbourne"));
    EXPECT_EQ(handler().getCurrentCabinet(), named("Ashbourne"));
    EXPECT_EQ(handler().getMicrophone(0), mic(1)); // D57, second in Ashbourne's list
    ASSERT_TRUE(handler().isLocked());
    // The unit's speaker slot and mode change meanwhile: the previewed cabinet stays.
    unitParameter("cabinet-handler/speaker")->setValue(1);
    unitParameter("speaker_mode")->setValue(2);
    handler().resetSpeakerMode();
    EXPECT_EQ(unitParameter("speaker_mode")->getValue(), 2);
    EXPECT_EQ(handler().getCurrentCabinet(), named("Ashbourne"));

    ASSERT_TRUE(operationEnded());
    EXPECT_EQ(handler().getCurrentCabinet(), named("Ashbourne"));
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    EXPECT_EQ(script.getShown()[0].title, "Cabinet preview");
    // The command writes 1 over the 2 set meanwhile, so the unit does play the preview in the end.
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 1));
    juce::MemoryBlock expected;
    // Ashbourne lists R121 first and D57 second, so the matched D57 is index 1. The record at (6,
    // 0) has to be that pair and not the first one.
    ASSERT_TRUE(ecosystem::convertCabinetMicPair(impulseSet("Ashbourne"), expected, 1, position));
    const auto sent = transfers->stored(6, 0);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->code, 5);
    ASSERT_EQ(sent->record.size(), expected.getSize());
    EXPECT_EQ(std::memcmp(sent->record.data(), expected.getData(), expected.getSize()), 0);

    // Without a preview under way, the speaker mode goes back to the unit's cabinets.
    handler().resetSpeakerMode();
    // The same call that had no effect under the lock now works, which shows that the lock was the
    // reason.
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 0));
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerOperations, OnAUnitWithTheSampleContentEveryValueIsInRangeAndAComputerCabinetPreviews)
{
    // Read by connect(), so it has to be set first. The empty list passed there is not used in
    // this case.
    withSampleContent = true;
    computerCabinets = {{"Ashbourne", {"R121", "D57"}}};
    connect({});
    // Every unit value of the model lies in its range.
    std::vector<model::ParameterSet*> sets{session->getRoot()};
    // Guards against an empty walk: if the tree held no numerical values, the range checks would
    // pass without having checked anything.
    int checked = 0;
    // Walks the tree with a stack of sets still to visit instead of recursion. Parameters that are
    // not integers are passed over.
    while (!sets.empty())
    {
        auto* set = sets.back();
        sets.pop_back();
        for (auto* child : set->getParameterSets())
            sets.push_back(child);
        for (auto* parameter : set->getParameters())
            if (auto* numerical = dynamic_cast<model::NumericalParameter<int>*>(parameter))
            {
                EXPECT_GE(numerical->getValue(), numerical->getMin()) << set->getName() << "/" << parameter->getName();
                EXPECT_LE(numerical->getValue(), numerical->getMax()) << set->getName() << "/" << parameter->getName();
                ++checked;
            }
    }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(handler().getCurrentCabinet(), named("British 4x12"));

    script.leaveOpen();
    const int position = unitParameter("cabinet-handler/mic-0-position")->getValue();
    handler().selectCabinet(named("Ashbourne"));
    ASSERT_TRUE(operationEnded());
    EXPECT_EQ(handler().getCurrentCabinet(), named("Ashbourne"));
    ASSERT_EQ(script.getShown().size(), 1u); // the progress window, no error box
    EXPECT_EQ(script.getShown()[0].kind, "progress");
    // Which microphone is matched depends on the one the sample content plays, so it is asked for
    // here and turned into its index: 0 for R121, otherwise 1 for D57.
    const auto* previewed = handler().getMicrophone(0);
    ASSERT_NE(previewed, nullptr);
    const int microphone = previewed == mic(2) ? 0 : 1; // its index in Ashbourne's list
    juce::MemoryBlock expected;
    ASSERT_TRUE(ecosystem::convertCabinetMicPair(impulseSet("Ashbourne"), expected, microphone, position));
    const auto sent = transfers->stored(6, 0);
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ(sent->record.size(), expected.getSize());
    EXPECT_EQ(std::memcmp(sent->record.data(), expected.getData(), expected.getSize()), 0);
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerOperations, AFailedPreviewIsShownThenUndoneToThePreviousCabinetOrToNone)
{
    computerCabinets = {{"Lost", {"D57"}}, {"Harbour", {"D57"}}};
    storeCabinets = {"Harbour"};
    connect({stored(0, "Marrow", {"D57"}), stored(1, "Quill", {"C414"})}, 1);
    ASSERT_EQ(handler().getCurrentCabinet(), named("Quill"));
    // Neither has data: Harbour's preview file is not in the store, Lost's impulse data is gone.
    ASSERT_TRUE(folder.file("Harbour.vqcab").deleteFile());
    ASSERT_TRUE(folder.file("Lost.lusk").deleteFile());

    // Noted inside the callback, since the block lasts only while the box is open and could not be
    // seen afterwards.
    bool blockedDuringBox = false;
    // Two windows are expected in this order: the progress window, left open for its owner, and
    // then the error box, answered with 0.
    script.leaveOpen().then(
        [&](gui::ModalBox& box)
        {
            blockedDuringBox = session->getModel()->isExecutionBlocked();
            box.pressButtonWithResult(0);
        });
    handler().selectCabinet(named("Harbour"));
    ASSERT_TRUE(operationEnded());
    ASSERT_EQ(script.getShown().size(), 2u);
    const auto& box = script.getShown()[1];
    EXPECT_EQ(box.kind, "alert");
    EXPECT_EQ(box.title, "Store cabinet preview");
    EXPECT_EQ(box.message, "The store cabinet could not be played on the unit: The cabinet preview could not be "
                           "downloaded from the store.");
    EXPECT_EQ(box.icon, gui::boxicon::warning);
    EXPECT_TRUE(blockedDuringBox);
    // Quill again, selected on the unit again; nothing was previewed.
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    // Undoing restores the microphone too: C414, the one Quill had before. The mode is 0, so the
    // unit plays its own cabinet again.
    EXPECT_EQ(handler().getMicrophone(0), mic(3));
    EXPECT_FALSE(transfers->stored(7, 0).has_value());
    EXPECT_EQ(content->parameter(speakerModeWire), 0);

    // A cabinet without data, previewed after nothing: none is current afterwards.
    banks->setCabinets({});
    session->getUnit()->getCabinetBankManager().setBank({});
    ASSERT_EQ(handler().getCurrentCabinet(), nullptr);
    script.leaveOpen().then([](gui::ModalBox& b) { b.pressButtonWithResult(0); });
    const int changes = result.cabinetChanges;
    handler().selectCabinet(named("Lost"));
    EXPECT_EQ(handler().getCurrentCabinet(), named("Lost"));
    ASSERT_TRUE(operationEnded());
    // getShown() keeps the windows of the whole test: two from Harbour, then a progress window and
    // a box from Lost, which is index 3.
    ASSERT_EQ(script.getShown().size(), 4u);
    EXPECT_EQ(script.getShown()[3].message,
              "The cabinet could not be played on the unit: Failed to extract cabinet data");
    EXPECT_EQ(handler().getCurrentCabinet(), nullptr);
    // One change to Lost when it is selected and one back to none when the preview fails.
    EXPECT_EQ(result.cabinetChanges, changes + 2);
    EXPECT_FALSE(transfers->stored(6, 0).has_value());
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(script.getMismatchCount(), 0);
}

TEST_F(CabinetHandlerOperations, AMicrophoneIsSetOnTheUnitOrPreviewedAndOneOutsideTheCabinetIsRefused)
{
    computerCabinets = {{"Ashbourne", {"R121", "D57"}}};
    connect({stored(0, "Marrow", {"D57", "R121", "C414"})});
    ASSERT_EQ(handler().getCurrentCabinet(), named("Marrow"));

    // C414 is index 2 in Marrow. The cabinet is the unit's own, so the index is written directly,
    // without a preview, a lock or a window.
    handler().setMicrophone(mic(3), 1);
    EXPECT_EQ(handler().getMicrophone(1), mic(3));
    EXPECT_EQ(result.microphoneChanges, (std::vector<int>{1}));
    EXPECT_TRUE(unitParameterBecomes(mic1Wire, 2));

    // Not one of Marrow's: nothing changes.
    handler().setMicrophone(mic(5), 0);
    // Two different refusals: the line before asks for a microphone that Marrow lacks, this one
    // for a third microphone position although D57 is in Marrow. Neither raises an event.
    handler().setMicrophone(mic(1), 2);
    EXPECT_EQ(handler().getMicrophone(0), mic(1));
    EXPECT_EQ(result.microphoneChanges, (std::vector<int>{1}));

    // One window for the selection of Ashbourne and one for the microphone change later, as each
    // of them is a preview of its own.
    script.leaveOpen().leaveOpen();
    handler().selectCabinet(named("Ashbourne"));
    ASSERT_TRUE(operationEnded());
    // R121 is the first of Ashbourne's: its pair is previewed.
    handler().setMicrophone(mic(2), 0);
    EXPECT_TRUE(handler().isLocked());
    ASSERT_TRUE(operationEnded());
    juce::MemoryBlock expected;
    // Index 0 is R121. The selection before had matched D57, index 1, and sent that pair to the
    // same position, so equality here shows that the second preview replaced it.
    ASSERT_TRUE(ecosystem::convertCabinetMicPair(impulseSet("Ashbourne"), expected, 0,
                                                 unitParameter("cabinet-handler/mic-0-position")->getValue()));
    const auto sent = transfers->stored(6, 0);
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ(sent->record.size(), expected.getSize());
    EXPECT_EQ(std::memcmp(sent->record.data(), expected.getData(), expected.getSize()), 0);
    EXPECT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerOperations, TheCurrentComputerCabinetIsUploadedIntoTheLastFreeSlotThenTheBankIsFull)
{
    computerCabinets = {{"Ashbourne", {"R121", "D57"}}, {"Brindle", {"D57"}}};
    // Slots up to 30 of 32 are taken (with gaps): the first free slot is the last one.
    std::vector<sim::StoredCabinet> onUnit{stored(0, "Marrow", {"D57", "R121"})};
    // Takes every even slot from 2 to 30. The gaps at 1, 3 and so on to 29 are not filled: the
    // upload goes behind the highest taken slot, 30 + 1 = 31, the last of 32.
    for (int slot = 2; slot <= 30; slot += 2)
        onUnit.push_back(stored(slot, "Stored " + std::to_string(slot), {"C414"}));
    connect(onUnit);
    ASSERT_EQ(session->getUnit()->getHardwareDescription().cabinetSlotCount, 32);
    EXPECT_FALSE(handler().moveCurrentCabinetTo(ecosystem::Cabinet::Unit)); // Marrow is there already

    script.leaveOpen();
    handler().selectCabinet(named("Ashbourne"));
    ASSERT_TRUE(operationEnded());
    // From the computer the way to the unit is the one that works. The other two targets return
    // false and start nothing, so no window has to be scripted for them.
    EXPECT_FALSE(handler().moveCurrentCabinetTo(ecosystem::Cabinet::Computer));
    EXPECT_FALSE(handler().moveCurrentCabinetTo(ecosystem::Cabinet::Store));

    script.leaveOpen();
    const int changes = result.cabinetChanges;
    ASSERT_TRUE(handler().moveCurrentCabinetTo(ecosystem::Cabinet::Unit));
    // Once the record is written the handler selects it, so the slot arriving on the unit marks
    // the end of the whole chain. A full set takes far longer than a pair, hence the 60 s.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return unitParameterBecomes(speakerWire, 31); }, 60000));
    ASSERT_TRUE(operationEnded());
    ASSERT_EQ(script.getShown().size(), 2u);
    EXPECT_EQ(script.getShown()[1].title, "Storing a cabinet on the unit");
    juce::MemoryBlock expected;
    ASSERT_TRUE(ecosystem::convertCabinetFullSet(impulseSet("Ashbourne"), expected));
    const auto record = transfers->stored(0, 31);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->record.size(), expected.getSize());
    EXPECT_EQ(std::memcmp(record->record.data(), expected.getData(), expected.getSize()), 0);
    // Now one of the unit's, played there with the microphone matched before (D57, index 1).
    EXPECT_EQ(handler().getCurrentCabinet(), named("Ashbourne"));
    // The library entry itself changes its place and no second Ashbourne is made, so the cabinet
    // stays current under the same pointer.
    EXPECT_EQ(named("Ashbourne")->getLocation(), ecosystem::Cabinet::Unit);
    EXPECT_TRUE(unitParameterBecomes(mic0Wire, 1));
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 0));
    EXPECT_GT(result.cabinetChanges, changes);

    // The bank is full: the box says so and nothing is sent.
    script.leaveOpen();
    handler().selectCabinet(named("Brindle"));
    ASSERT_TRUE(operationEnded());
    bool blockedDuringBox = false;
    script.then(
        [&](gui::ModalBox& box)
        {
            blockedDuringBox = session->getModel()->isExecutionBlocked();
            box.pressButtonWithResult(0);
        });
    // Counted after the preview of Brindle has ended, so the comparison below covers the refused
    // upload alone.
    const auto reportsBefore = simulated->receivedMessages().size();
    // Returns true although nothing is sent: the request was taken up and answered with a box. The
    // box has already been shown when the call returns, so the count of windows is checked without
    // waiting.
    EXPECT_TRUE(handler().moveCurrentCabinetTo(ecosystem::Cabinet::Unit));
    ASSERT_EQ(script.getShown().size(), 4u);
    EXPECT_EQ(script.getShown()[3].title, "Storing a cabinet on the unit");
    EXPECT_EQ(script.getShown()[3].message, "The unit has no free cabinet slot left.");
    EXPECT_TRUE(blockedDuringBox);
    testsupport::pumpFor(50);
    EXPECT_EQ(simulated->receivedMessages().size(), reportsBefore);
    // The location changes only after a successful upload, so Brindle still counts as one of the
    // computer's cabinets.
    EXPECT_EQ(named("Brindle")->getLocation(), ecosystem::Cabinet::Computer);
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerOperations, AFailedUploadIsShownAndTheUnitsListReadAgain)
{
    computerCabinets = {{"Ashbourne", {"D57"}}};
    connect({stored(0, "Marrow", {"D57"})});
    script.leaveOpen();
    handler().selectCabinet(named("Ashbourne"));
    ASSERT_TRUE(operationEnded());

    // Set after the preview has ended, since that is a transfer as well and would otherwise meet
    // the refusal first.
    sim::TransferFault fault;
    fault.kind = sim::TransferFault::Kind::refuse;
    fault.atReport = 20;
    transfers->setFault(fault);
    script.leaveOpen().then([](gui::ModalBox& box) { box.pressButtonWithResult(0); });
    ASSERT_TRUE(handler().moveCurrentCabinetTo(ecosystem::Cabinet::Unit));
    ASSERT_TRUE(operationEnded());
    // The progress window of the preview, that of the upload, and the error box at index 2.
    ASSERT_EQ(script.getShown().size(), 3u);
    const auto& box = script.getShown()[2];
    EXPECT_EQ(box.title, "Storing a cabinet on the unit");
    // Only the start is compared, because the rest is the error text of the transfer.
    EXPECT_TRUE(box.message.startsWith("The cabinet could not be stored on the unit: ")) << box.message;
    EXPECT_EQ(named("Ashbourne")->getLocation(), ecosystem::Cabinet::Computer);
    // The list read again does not hold the previewed cabinet: the unit's first is played.
    EXPECT_EQ(session->getUnit()->getCabinetBankManager().getCabinets().size(), 1u);
    // The failed upload has the list read again, and that event makes the handler look for
    // Ashbourne among the unit's cabinets. It is not there, so Marrow, the first one, is selected
    // and the preview mode ends.
    EXPECT_EQ(handler().getCurrentCabinet(), named("Marrow"));
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 0));
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerOperations, TheDialogParentIsForgottenWithItsComponent)
{
    connect({});
    auto parent = std::make_unique<juce::Component>();
    handler().setDialogParent(parent.get());
    EXPECT_EQ(handler().getDialogParent(), parent.get());
    // The handler does not own the parent. After the component is destroyed it has to answer null,
    // so that a later box is not attached to a dead window.
    parent.reset();
    EXPECT_EQ(handler().getDialogParent(), nullptr);
}
TEST_F(CabinetHandlerOperations, APreviewEndingAfterItsHandlerWasReplacedReachesNothingFreed)
{
    computerCabinets = {{"Lost", {"D57"}}};
    connect({stored(0, "Marrow", {"D57"})});
    // With its data gone the preview is sure to fail, so there is a failure to report at the time
    // the handler is replaced.
    ASSERT_TRUE(folder.file("Lost.lusk").deleteFile());
    script.leaveOpen();
    handler().selectCabinet(named("Lost"));
    auto* first = &handler();
    // The listeners watch subjects of the handler that is about to go, so they are dropped before
    // it is.
    heard.reset();
    session->connectStore(); // a new initialisation replaces the handler meanwhile
    ASSERT_NE(&handler(), first);
    // handler() is the new one here and holds no lock, so it is the queue and the execution
    // contexts that tell when the old preview is over.
    ASSERT_TRUE(operationEnded());
    // The failure went with the old handler: no box, and the new one plays the unit's cabinet.
    EXPECT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(handler().getCurrentCabinet(), named("Marrow"));
    EXPECT_FALSE(handler().isLocked());
}

} // namespace

// The simulation flight case's top panel on the handler: the screen names the current cabinet,
// the wheel steps through what the filters let through (also with the cabinet simulation off),
// the status line counts the filtered cabinets, and the choice opens only while the simulation
// is on.
TEST_F(CabinetHandlerTest, TheCabinetPanelNamesStepsAndCountsTheHandlersCabinets)
{
    computerCabinets = {{"Ashbourne", {"D57"}}, {"Brindle", {"R121"}}};
    connect({stored(0, "Marrow", {"D57"}), stored(1, "Quill", {"C414"})});
    // Set again for the whole test, since connect() has put the source back and the panel reads
    // its layout from the resources.
    ScopedTemplates resources;
    gui::DefaultResourceLoaderFallbackService::registerDefault();
    auto* onOff = unitParameter("simulation/miking/on-off");
    ASSERT_NE(onOff, nullptr);
    remote::SimulationMainFlightCase flightCase(*session);
    // A cast to a reference throws when the top panel has another type, so the test stops here and
    // does not go on with a null pointer.
    auto& panel = dynamic_cast<remote::PresetAndCabinetPanel&>(*flightCase.getTopPanel());
    // The choice answers with the cabinet named in `pick` (nothing when empty).
    std::vector<juce::Rectangle<int>> choices;
    juce::String pick;
    // Stands in for the real menu and notes where it would open. It looks through the submenus as
    // well, and returns 0, nothing chosen, when pick is empty or not found.
    const auto previousShower = ecosystemgui::CabinetSelectionDialog::setShower(
        [&](const juce::PopupMenu& menu, juce::Rectangle<int> area, const juce::String&)
        {
            choices.push_back(area);
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
                if (pick.isNotEmpty() && it.getItem().subMenu == nullptr && it.getItem().text == pick)
                    return it.getItem().itemID;
            return 0;
        });
    auto& screen = *panel.getCabinetScreen();
    EXPECT_EQ(screen.getLabel().getText(), "Marrow");
    // Empty because no filter pass has been made yet; the panel does not count the cabinets by
    // itself when it is built.
    EXPECT_EQ(panel.getFilterStatus()->getText(), "");

    // The status line follows the filter's passes: 4 cabinets, 2 without the computer's, 1.
    const struct
    {
        int computer;
        const char* search;
        const char* status;
    } filters[] = {{0, "", "2 cabinets"}, {0, "quill", "1 cabinet"}, {1, "", "4 cabinets"}};
    for (const auto& f : filters)
    {
        sessionParameter("cabinet-handler/computer")->setValue(f.computer);
        session->getSearchText()->setValue(f.search);
        // Polled because the filter runs after the value has changed. The middle row also checks
        // the singular, "1 cabinet".
        EXPECT_TRUE(testsupport::pumpUntil([&] { return panel.getFilterStatus()->getText() == f.status; }, 10000))
            << f.status << ": " << panel.getFilterStatus()->getText();
    }

    // Off: clicks open nothing, the wheel still steps (down: next, up: previous).
    onOff->setValue(0);
    screen.onClick();
    static_cast<juce::Button*>(panel.getSelectButton())->triggerClick();
    // triggerClick() is delivered through the message loop, so without this pause the check for no
    // choices would pass before the click was handled.
    testsupport::pumpFor(50);
    EXPECT_TRUE(choices.empty());
    juce::MouseWheelDetails wheel{};
    // The last filter row let all four cabinets through, so the order is Ashbourne, Brindle,
    // Marrow, Quill: down goes from Marrow to Quill in slot 1, up goes back to slot 0.
    wheel.deltaY = -1.0f;
    screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false), wheel);
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen.getLabel().getText() == "Quill"; }));
    wheel.deltaY = 1.0f;
    screen.mouseWheelMove(guitest::mouseEvent(screen, {5.0f, 5.0f}, {5.0f, 5.0f}, false), wheel);
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 0));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen.getLabel().getText() == "Marrow"; }));

    // On: the choice opens over the screen, where it is on the desktop.
    onOff->setValue(1);
    juce::Component window;
    // The window is moved away from the corner of the desktop so that a position relative to the
    // window would give another result than the screen position expected below.
    window.setBounds(140, 90, 900, 1600);
    window.addToDesktop(0);
    window.addAndMakeVisible(flightCase);
    flightCase.setTopLeftPosition(20, 10);
    screen.onClick();
    static_cast<juce::Button*>(panel.getSelectButton())->triggerClick();
    // The click on the screen opens the choice directly and the button's arrives through the
    // message loop, so both are awaited together.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return choices.size() == 2; }));
    // Offsets add up from the desktop inwards: window, flight case, panel, screen. That is 140 +
    // 20 + 59 + 208 = 427 across and 90 + 10 + 58 + 181 = 339 down, the same for both ways to open
    // the choice.
    for (const auto& area : choices)
        EXPECT_EQ(area,
                  juce::Rectangle<int>(140 + 20 + 59 + 208, 90 + 10 + 58 + 181, screen.getWidth(), screen.getHeight()));
    EXPECT_EQ(handler().getCurrentCabinet(), named("Marrow")) << "nothing chosen";
    // A cabinet chosen is played by the unit.
    pick = "Quill";
    screen.onClick();
    EXPECT_EQ(choices.size(), 3u);
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen.getLabel().getText() == "Quill"; }));
    // Has to happen before the test ends, because the replacement refers to the locals choices and
    // pick.
    ecosystemgui::CabinetSelectionDialog::setShower(previousShower);
    guitest::writeSnapshot(flightCase, "simulation-flight-case");
    // The window does not own the flight case, which is a local of the test, so it is taken out
    // before either of them is destroyed.
    window.removeChildComponent(&flightCase);
}

// Without a replacement the panel's choice is the cabinet menu of the handler's list: the
// unit's cabinets carry no instrument or size record, so they come under the last group; the
// chosen one is selected on the unit.
TEST_F(CabinetHandlerTest, TheCabinetPanelsChoiceIsTheCabinetMenuAndSelectsOnTheUnit)
{
    connect({stored(0, "Marrow", {"D57"}), stored(1, "Quill", {"C414"})});
    ScopedTemplates resources;
    gui::DefaultResourceLoaderFallbackService::registerDefault();
    auto* onOff = unitParameter("simulation/miking/on-off");
    ASSERT_NE(onOff, nullptr);
    onOff->setValue(1);
    remote::PresetAndCabinetPanel panel(*session, session->getRoot(), onOff, true, "ui/default/vaz-preset-panel");

    std::vector<juce::String> shown;
    // Stays 0 when no item is called Quill. The menu then counts as dismissed and the checks on
    // the unit fail, rather than another cabinet being picked.
    int quillItem = 0;
    const auto previous = ecosystemgui::CabinetSelectionDialog::setShower(
        [&](const juce::PopupMenu& menu, juce::Rectangle<int>, const juce::String& title)
        {
            shown.push_back(title);
            // A std::function that captures itself by reference, so that it can call itself for
            // submenus. It goes down by hand and not with the recursive iterator because the path
            // to each item is wanted.
            std::function<void(const juce::PopupMenu&, const juce::String&)> walk =
                [&](const juce::PopupMenu& level, const juce::String& path)
            {
                for (juce::PopupMenu::MenuItemIterator it(level); it.next();)
                {
                    const auto& item = it.getItem();
                    if (item.subMenu != nullptr)
                        walk(*item.subMenu, path + item.text + "/");
                    else
                    {
                        // The tick marks the current cabinet, which is Marrow, since the menu is
                        // built before the choice is made.
                        shown.push_back(path + item.text + (item.isTicked ? " (ticked)" : ""));
                        if (item.text == "Quill")
                            quillItem = item.itemID;
                    }
                }
            };
            walk(menu, "");
            return quillItem;
        });
    panel.openCabinetChoice();
    ecosystemgui::CabinetSelectionDialog::setShower(previous);
    EXPECT_EQ(shown,
              (std::vector<juce::String>{"Choose a cabinet", "Other/Other/Marrow (ticked)", "Other/Other/Quill"}));
    // The item's ID is the cabinet's id plus 1. A menu result of 0 means that nothing was chosen,
    // so a cabinet with id 0 could not be told from a dismissed menu without the shift.
    EXPECT_EQ(quillItem, named("Quill")->getId() + 1);
    EXPECT_TRUE(unitParameterBecomes(speakerWire, 1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return handler().getCurrentCabinet() == named("Quill"); }));
}
