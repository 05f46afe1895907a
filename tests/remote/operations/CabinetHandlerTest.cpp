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

#include "DialogTestSupport.h"
#include "busunit/BusUnitConnection.h"
#include "cabinets/CabinetFileGenerator.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/Calvora.h"
#include "calvora/symbolic/IndexTable.h"
#include "common/ResourceStore.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/UserSession.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"
#include "units/UnitReports.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace operationstest;
using ecosystem::Cabinet;
using ecosystem::Microphone;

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
    int cabinetChanges = 0;
    std::vector<int> microphoneChanges;
    std::vector<int> filterStates;
};

class CabinetHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        calvoramodel::initializeModule();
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
        auto description = sim::UnitDescription::forType(3, "CABHND01");
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        ASSERT_NE(simulated, nullptr);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        presets = sim::PresetStore::create(content);
        presets->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->setCabinets(std::move(onUnit));
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);

        session = std::make_unique<remote::UnitSession>();
        {
            ScopedTemplates templates;
            session->useMessageManagerNotifier(sim::openBusChannel("CABHND01"));
            ASSERT_TRUE(session->getUnit()->isRunning());
            // The unit type's wire positions of the speaker simulation's values.
            const auto* table = session->getUnit()->getHardwareDescription().parameterTable;
            ASSERT_NE(table, nullptr);
            speakerModeWire = table->find("PARAM_SIMUHP_PREVIEW").value_or(-1);
            speakerWire = table->find("PARAM_SIMUHP_SPEAKER").value_or(-1);
            mic0Wire = table->find("PARAM_SIMUHP_MIC").value_or(-1);
            mic1Wire = table->find("PARAM_SIMUHP_MIC_2").value_or(-1);
            content->setParameter(speakerModeWire, 0);
            content->setParameter(speakerWire, speaker);
            content->setParameter(mic0Wire, mic0);
            content->setParameter(mic1Wire, mic1);
            ASSERT_TRUE(session->setUp(user));
        }
        // The computer's cabinets from a folder of the test's own.
        for (const auto& [name, aliases] : computerCabinets)
            writeCabinet(name, aliases);
        auto& library = session->getCabinetLibrary();
        ASSERT_TRUE(library.initialize(folder.get().getFullPathName()));
        session->onCabinetBankChanged({});
        for (auto* c : library.getCabinets())
        {
            if (c->getLocation() == Cabinet::UndefinedLocation)
            {
                c->location.setValue(storeCabinets.count(c->getName()) != 0 ? Cabinet::Store : Cabinet::Computer);
                c->luskUri.setValue(common::URIInfo(
                    juce::URL(folder.file(c->getName() + (c->getLocation() == Cabinet::Store ? ".vqcab" : ".lusk")))
                        .toString(false)));
            }
            c->status.setValue(Cabinet::Ready);
        }
        session->connectStore();
        ASSERT_NE(session->getCabinetHandler(), nullptr);
        heard = std::make_unique<Listening>(*session->getCabinetHandler(), result);
    }

    // A cabinet file of the computer's library and its impulse data.
    void writeCabinet(const std::string& name, const std::vector<std::string>& aliases)
    {
        sim::CabinetFileDescription description;
        description.name = name;
        description.microphones = aliases;
        description.withPictures = false;
        const auto file = sim::CabinetFileGenerator::makeFile(description);
        ASSERT_TRUE(folder.file(juce::String(name) + ".cabmeta").replaceWithData(file.data(), file.size()));
        const auto lusk = sim::CabinetFileGenerator::makeImpulseSet(name, 11);
        ASSERT_TRUE(folder.file(juce::String(name) + ".lusk").replaceWithData(lusk.data(), lusk.size()));
        description.seed = 7;
        const auto full = sim::CabinetFileGenerator::makeFile(description);
        ASSERT_TRUE(folder.file(juce::String(name) + ".vqcab").replaceWithData(full.data(), full.size()));
    }

    remote::CabinetHandler& handler() { return *session->getCabinetHandler(); }
    Cabinet* named(const juce::String& name) { return session->getCabinetLibrary().getCabinetByName(name); }
    const Microphone* mic(int id) const { return microphones.getMicrophoneById(id); }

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
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> presets;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<remote::UnitSession> session;
    Heard result;
    std::unique_ptr<Listening> heard;
    int speakerModeWire = -1, speakerWire = -1, mic0Wire = -1, mic1Wire = -1;
};

//==============================================================================
TEST_F(CabinetHandlerTest, TheCabinetInTheUnitsSpeakerSlotIsCurrentWithItsTwoMicrophones)
{
    // Slots with a gap: the unit plays slot 4, the second entry of its list.
    connect({stored(0, "Marrow", {"D57", "R121"}), stored(4, "Quill", {"C414", "D57", "R160"})}, 4, 2, 1);
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    EXPECT_TRUE(handler().hasCurrentCabinet());
    EXPECT_EQ(handler().getMicrophone(0), mic(4));
    EXPECT_EQ(handler().getMicrophone(1), mic(1));
    EXPECT_EQ(handler().getMicrophone(2), nullptr);
    EXPECT_EQ(handler().getMicrophoneCount(), 2);
    EXPECT_EQ(handler().getMicrophoneNames(), juce::StringArray({"Cond 414", "Dyna 57", "Ribbon 160"}));
    EXPECT_EQ(handler().getNextMicrophone(0), mic(3)); // wraps
    EXPECT_EQ(handler().getPreviousMicrophone(0), mic(1));
    EXPECT_EQ(handler().getNextMicrophone(1), mic(4));
    EXPECT_EQ(result.cabinetChanges, 0);
}

TEST_F(CabinetHandlerTest, AnUnlistedSpeakerSlotGivesTheFirstCabinetAndAnIndexOutsideTheListNoMicrophone)
{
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
    EXPECT_EQ(result.microphoneChanges, (std::vector<int>{0, 1}));

    result.microphoneChanges.clear();
    ASSERT_TRUE(unitReports(mic1Wire, 0, "cabinet-handler/mic-1"));
    EXPECT_EQ(handler().getMicrophone(1), mic(3));
    ASSERT_TRUE(unitReports(mic0Wire, 5, "cabinet-handler/mic-0")); // outside Quill's list
    EXPECT_EQ(handler().getMicrophone(0), nullptr);
    EXPECT_EQ(result.microphoneChanges, (std::vector<int>{1, 0}));

    // A slot the unit does not list: nothing is current.
    ASSERT_TRUE(unitReports(speakerWire, 6, "cabinet-handler/speaker"));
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
    EXPECT_EQ(handler().getMicrophone(0), mic(2));
    EXPECT_EQ(handler().getMicrophone(1), mic(2));
    EXPECT_EQ(script.getUnexpectedCount(), 0);
}

TEST_F(CabinetHandlerTest, AChangedCabinetListKeepsTheCurrentCabinetWhileListedElseSelectsTheFirst)
{
    connect({stored(0, "Marrow", {"D57"}), stored(1, "Quill", {"C414"})}, 1);
    ASSERT_EQ(handler().getCurrentCabinet(), named("Quill"));
    auto& bank = session->getUnit()->getCabinetBankManager();

    // Still listed (in another slot): nothing changes.
    calvora::protocol::CabinetEntry quill, drift;
    quill.slot = 3;
    quill.name = "Quill";
    drift.slot = 0;
    drift.name = "Drift";
    bank.setBank({drift, quill});
    EXPECT_EQ(handler().getCurrentCabinet(), named("Quill"));
    EXPECT_EQ(result.cabinetChanges, 0);

    // Gone: the first of the list is selected on the unit.
    bank.setBank({drift});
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

    named("Cinder")->status.setValue(Cabinet::Pending);
    named("Quill")->location.setValue(Cabinet::UndefinedLocation);
    EXPECT_EQ(handler().getNextCabinet(), named("Ashbourne"));
    EXPECT_EQ(handler().getPreviousCabinet(), named("Brindle"));

    // The computer's cabinets hidden: only Marrow qualifies, and stepping stays on it.
    result.filterStates.clear();
    sessionParameter("cabinet-handler/computer")->setValue(0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return result.filterStates.size() >= 2; }));
    EXPECT_EQ(result.filterStates.front(), 0);
    EXPECT_EQ(result.filterStates.back(), 1);
    EXPECT_EQ(handler().getNextCabinet(), named("Marrow"));
    EXPECT_EQ(handler().getPreviousCabinet(), named("Marrow"));
    EXPECT_EQ(handler().getFilteredCabinets(), (ecosystemgui::CabinetHandler::CabinetList{named("Marrow")}));

    // The search text narrows the list further.
    sessionParameter("cabinet-handler/computer")->setValue(1);
    session->getSearchText()->setValue("brin");
    const auto filtered = handler().getFilteredCabinets();
    EXPECT_EQ(filtered, (ecosystemgui::CabinetHandler::CabinetList{named("Brindle")}));
}

TEST_F(CabinetHandlerTest, TheSpeakerModeGoesBackToTheUnitsCabinets)
{
    connect({stored(0, "Marrow", {"D57"})});
    unitParameter("speaker_mode")->setValue(1);
    ASSERT_TRUE(unitParameterBecomes(speakerModeWire, 1));
    handler().resetSpeakerMode();
    EXPECT_EQ(unitParameter("speaker_mode")->getValue(), 0);
    EXPECT_TRUE(unitParameterBecomes(speakerModeWire, 0));
}
} // namespace
