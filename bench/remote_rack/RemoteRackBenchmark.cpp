// The rack of the editor's main window racking four units of different types plugged at once,
// each at the full-speed HID pace of one report per millisecond each way. The rack's own
// scanner pass lists them; the times are from the start of that pass to each racked unit with
// its session's bare model (the unit identified), and on to each unit connected by the
// opening the rack posts for it (session initialisation, unit window). A probe measures the
// longest time the message thread did not answer in each phase.
#include "MainFlightCase.h"
#include "RackedCalvora.h"

#include "MessageLoop.h"
#include "MessageThreadProbe.h"
#include "QuietX11.h"

#include "calvoramodel/CalvoramodelModule.h"
#include "common/Configuration.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserSession.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/ResourceLoader.h"
#include "model/DefaultComponentModelService.h"
#include "remote/RemoteModule.h"
#include "units/BusScope.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
struct Plugged
{
    int type;
    int subType;
    const char* serial;
};
const Plugged units[] = {{7, -1, "RBENCH04"}, {3, -1, "RBENCH01"}, {9, 4, "RBENCH03"}, {4, -1, "RBENCH02"}};
constexpr int unitCount = (int) (sizeof(units) / sizeof(units[0]));

class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

// Notes the time at which each unit joins the rack (once its construction, and so its bare
// model, is done).
class Arrivals : public juce::ComponentListener
{
public:
    void componentChildrenChanged(juce::Component& rack) override
    {
        const int racked = (int) static_cast<vq::MainFlightCase&>(rack).getUnits().size();
        while ((int) times.size() < racked)
            times.push_back(juce::Time::getMillisecondCounterHiRes());
    }
    std::vector<double> times;
};

struct RackRun
{
    std::vector<double> rackedMs; // each unit, from the start of the scanner pass
    bool bareModels = true;       // every racked session had its model when racked
    double rackStallMs = 0;       // longest message-thread stall until the last was racked
    double connectedMs = -1;      // all four connected with their windows
    double connectStallMs = 0;    // longest stall while they connected
};

bool plugUnits()
{
    for (const auto& u : units)
    {
        auto description = sim::UnitDescription::forType(u.type, u.serial, u.subType);
        description.firmware = {4, 13};
        auto unit = sim::SimulatedUnit::create(description);
        if (unit == nullptr)
            return false;
        unit->setLinkSettings(sim::LinkSettings::fullSpeed());
        // A preset of the user and a cabinet: no factory installation is offered.
        auto content = sim::UnitContent::create(description);
        content->setPreset(0, {0, "Crunch Lead", {}, {}});
        content->install(*unit);
        auto banks = sim::UnitBanks::create();
        sim::StoredCabinet cabinet;
        cabinet.name = "Brit 4x12 Vintage";
        banks->setCabinets({cabinet});
        banks->install(*unit);
        sim::UnitBus::instance().plug(unit);
    }
    return true;
}

int rackOnce(RackRun& run)
{
    sim::BusScope bus;
    Arrivals arrivals;
    auto rack = std::make_unique<vq::MainFlightCase>();
    // The passes are started by the benchmark, so that the one listing the units is known.
    rack->getScanner().stop();
    if (!plugUnits())
    {
        std::printf("cannot plug the simulated units\n");
        return 1;
    }
    rack->addComponentListener(&arrivals);

    bench::MessageThreadProbe probe;
    probe.startThread();
    bench::pumpUntil([] { return false; }, 20);
    probe.worst = 0;
    double start = 0;
    juce::MessageManager::callAsync(
        [&]
        {
            start = juce::Time::getMillisecondCounterHiRes();
            rack->getScanner().scan();
        });
    if (!bench::pumpUntil([&] { return (int) arrivals.times.size() == unitCount; }, 30000))
    {
        std::printf("the units were not racked (%d of %d)\n", (int) arrivals.times.size(), unitCount);
        return 1;
    }
    run.rackStallMs = probe.worst;
    for (double t : arrivals.times)
        run.rackedMs.push_back(t - start);
    for (auto* unit : rack->getUnits())
        run.bareModels = run.bareModels && unit->getUnitSession().getModel() != nullptr;

    probe.worst = 0;
    const auto allConnected = [&]
    {
        for (auto* unit : rack->getUnits())
            if (unit->isConnecting() || unit->getWindow() == nullptr)
                return false;
        return true;
    };
    if (bench::pumpUntil(allConnected, 120000))
        run.connectedMs = juce::Time::getMillisecondCounterHiRes() - start;
    run.connectStallMs = probe.worst;
    probe.stopThread(1000);
    rack->removeComponentListener(&arrivals);
    rack.reset();
    bench::pumpUntil([] { return false; }, 50);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    bench::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    gui::initializeModule();
    if (gui::ResourceLoader::setUpResourceStore("remote"))
        gui::DefaultResourceLoaderFallbackService::registerDefault();
    remote::initializeModule();
    common::DefaultUserMessageLibrary texts;
    if (auto xml =
            juce::parseXML(common::ResourceStore::getInstance().getResource("config/usermessages.xml").toString()))
        texts.loadFromXml(*xml);
    MemoryConfiguration configuration;
    model::DefaultComponentModelService componentModels;
    ecosystem::UserSession user;
    user.setStatus(ecosystem::UserSession::LoggedIn);
    auto& registry = common::ServiceRegistry::getInstance();
    registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &texts, false);
    registry.registerService<common::Configuration>("common::Configuration", &configuration, false);
    registry.registerService<model::ComponentModelService>("model::ComponentModelService", &componentModels, false);
    registry.registerService<ecosystem::UserSession>(ecosystem::UserSession::serviceName, &user, false);

    const int runs = argc > 1 ? juce::jmax(1, juce::String(argv[1]).getIntValue()) : 3;
    std::printf("racking %d units (types 7, 3, 9 sub-type 4, 4) plugged at once at the full-speed pace, %d runs\n",
                unitCount, runs);
    for (int i = 0; i < runs; ++i)
    {
        RackRun run;
        if (rackOnce(run) != 0)
            return 1;
        juce::String racked;
        for (double ms : run.rackedMs)
            racked << juce::String(ms, 1) << " ";
        std::printf("  run %d: racked with their bare models after %sms (goal: each within 300 ms)%s; longest "
                    "message-thread stall %.1f ms (goal: none above 50 ms); all connected with their windows "
                    "after %.0f ms, longest stall meanwhile %.1f ms\n",
                    i + 1, racked.trimEnd().toRawUTF8(), run.bareModels ? "" : " (a session without a model)",
                    run.rackStallMs, run.connectedMs, run.connectStallMs);
    }
    return 0;
}
