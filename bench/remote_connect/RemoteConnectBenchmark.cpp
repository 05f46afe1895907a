// The session initialisation of a unit of type 3 holding 32 cabinets and four user-IR banks of
// 32 impulse responses, run on a rack model as the editor connects a unit. Its exchanges are
// paced by acknowledgements (the unit sends one report, the editor acknowledges it), so at the
// full-speed pace of one report per millisecond each way it cannot end before (reports either
// way that the longer direction carries + 1) ms: the bound. The software's share is the same
// run with a unit that answers at once. A probe meanwhile measures the longest time the
// message thread did not answer.
//
// A second part times what a person sees: the unit racked (identified over its own channel),
// then opened as by a click, through the progress window to the unit window, with the longest
// stall of the message thread over that whole path and over its parts.
#include "MessageLoop.h"
#include "MessageThreadProbe.h"
#include "QuietX11.h"

#include "RackedCalvora.h"

#include "remote/ProgressCategories.h"
#include "remote/SessionInitializationCommand.h"
#include "remote/UnitSession.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/Calvora.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "common/Configuration.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserSession.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/ResourceLoader.h"
#include "model/CommandQueueTransaction.h"
#include "model/DefaultComponentModelService.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "model/ProgressProviderRegistration.h"
#include "units/BusScope.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "usb/USBDeviceScanner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
using Status = model::Command::Status;
constexpr int cabinets = 32;
constexpr int irsPerBank = 32;

class Bars : public common::ProgressBarProvider
{
public:
    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        auto& bar = bars[category];
        if (bar == nullptr)
            bar = std::make_unique<common::ProgressBar>();
        return *bar;
    }

private:
    std::map<juce::String, std::unique_ptr<common::ProgressBar>> bars;
};

struct ConnectRun
{
    double seconds = -1;
    int editorReports = 0;
    int unitReports = 0;
    double worstStallMs = 0;
    double setUpMs = 0; // the session's set-up alone from values read beforehand, run again afterwards
};

// A unit of type 3 holding a preset, the cabinets and four full user-IR banks; null (told) when it
// cannot be plugged.
std::shared_ptr<sim::SimulatedUnit> plugBenchUnit(const std::string& serial)
{
    std::string error;
    auto description = sim::UnitDescription::forType(3, serial);
    description.firmware = {4, 13};
    auto simulated = sim::UnitBus::instance().plug(description, &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return nullptr;
    }
    auto content = sim::UnitContent::create(description);
    // A preset of the user's and the cabinets: the unit is not offered the factory content.
    content->setPreset(0, {0, "Bench lead", {}, {}});
    content->install(*simulated);
    auto banks = sim::UnitBanks::create();
    std::vector<sim::StoredCabinet> stored;
    for (int i = 0; i < cabinets; ++i)
    {
        sim::StoredCabinet entry;
        entry.slot = i;
        entry.name = "Bench cabinet " + std::to_string(i);
        stored.push_back(entry);
    }
    banks->setCabinets(stored);
    for (int bank = 1; bank <= 4; ++bank)
    {
        std::vector<sim::StoredUserIR> irs;
        for (int i = 0; i < irsPerBank; ++i)
        {
            sim::StoredUserIR entry;
            entry.slot = i;
            entry.name = "Bench room " + std::to_string(bank) + "-" + std::to_string(i);
            irs.push_back(entry);
        }
        banks->setUserIRs(bank, irs);
    }
    banks->install(*simulated);
    return simulated;
}

int connectOnce(const char* label, const sim::LinkSettings& link, ConnectRun& run)
{
    sim::BusScope bus;
    const std::string serial = "CONBENCH";
    auto simulated = plugBenchUnit(serial);
    if (simulated == nullptr)
        return 1;

    ecosystem::UserSession user;
    model::ParameterSetModel rack;
    model::ModelCommandRunner runner(rack);
    runner.enable();
    Bars bars;
    model::ProgressProviderRegistration registration(rack, bars);
    remote::UnitSession session;
    session.useMessageManagerNotifier(sim::openBusChannel(serial));
    if (session.getUnit() == nullptr || !session.getUnit()->isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return 1;
    }
    simulated->setLinkSettings(link);
    simulated->clearRecords();

    bool ended = false;
    Status status = Status::notRun;
    juce::String failure;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
            failure = e.command->getErrorText();
        });
    bench::MessageThreadProbe probe;
    probe.startThread();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    rack.beginTransaction()->push(std::make_unique<remote::SessionInitializationCommand>(
                                      user, session, common::UserMessageScope("Windows/CalvoraConnection")),
                                  &end);
    bench::pumpUntil([&] { return ended; }, 120000);
    run.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    probe.stopThread(1000);
    bench::pumpUntil([] { return false; }, 20);
    run.worstStallMs = probe.worst;
    run.editorReports = (int) simulated->receivedMessages().size() + simulated->acknowledgementCount();
    run.unitReports = (int) simulated->delivered().size();
    if (status != Status::done || !simulated->violations().empty())
    {
        std::printf("%s: the initialisation did not end done (%s)\n", label, failure.toRawUTF8());
        return 1;
    }
    // The set-up as the initialisation makes it, from values read beforehand: the share of the
    // stall that building the session takes.
    auto parameters = session.getUnit()->queryParameters(remote::UnitSession::modelTimeoutMs);
    auto setup = session.getUnit()->querySetupParameters(remote::UnitSession::modelTimeoutMs);
    if (parameters == nullptr || parameters->getResult() == nullptr || setup == nullptr ||
        setup->getResult() == nullptr)
    {
        std::printf("%s: the unit's values could not be read again\n", label);
        return 1;
    }
    const remote::UnitSession::ModelValues values{*parameters->getResult(), *setup->getResult()};
    const auto setUpStart = juce::Time::getMillisecondCounterHiRes();
    session.setUp(user, &values);
    run.setUpMs = juce::Time::getMillisecondCounterHiRes() - setUpStart;
    return 0;
}

struct OpenRun
{
    double rackMs = -1;      // the racked unit made (the unit identified over its channel)
    double openSeconds = -1; // from the click to the unit window
    double worstStallMs = 0; // over both
    double rackStallMs = 0;
    double windowMs = 0; // the unit window's construction, inside the connection's end
};

class MemoryConfiguration : public common::Configuration
{
public:
    MemoryConfiguration() : common::Configuration("settings") {}
    bool save() override { return true; }
};

int openOnce(const char* label, const sim::LinkSettings& link, OpenRun& run)
{
    sim::BusScope bus;
    const std::string serial = "OPENBNCH";
    auto simulated = plugBenchUnit(serial);
    if (simulated == nullptr)
        return 1;
    simulated->setLinkSettings(link);
    usb::USBDeviceDescription device;
    for (const auto& listed : usb::USBDeviceScanner::getInstance().requestDevices())
        if (listed.serialNumber == juce::String(serial))
            device = listed;

    common::ScopedServiceScope scope;
    MemoryConfiguration configuration;
    model::DefaultComponentModelService componentModels;
    ecosystem::UserSession user;
    user.setStatus(ecosystem::UserSession::LoggedIn);
    auto& registry = common::ServiceRegistry::getInstance();
    registry.registerService<common::Configuration>("common::Configuration", &configuration, false);
    registry.registerService<model::ComponentModelService>("model::ComponentModelService", &componentModels, false);
    registry.registerService<ecosystem::UserSession>(ecosystem::UserSession::serviceName, &user, false);
    model::ParameterSetModel rack;
    model::ModelCommandRunner runner(rack);
    runner.enable();

    // The editor's windows exist before any unit is racked: the first visible component (which
    // opens the display connection) is not the unit's to pay for.
    {
        juce::Component parent, child;
        parent.addAndMakeVisible(child);
    }
    bench::MessageThreadProbe probe;
    probe.startThread();
    bench::pumpUntil([] { return false; }, 20);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto racked = std::make_unique<vq::RackedCalvora>(rack, device);
    run.rackMs = juce::Time::getMillisecondCounterHiRes() - start;
    bench::pumpUntil([] { return false; }, 20);
    run.rackStallMs = probe.worst;
    if (!racked->canOpen())
    {
        std::printf("%s: the racked unit did not identify\n", label);
        return 1;
    }
    const auto click = juce::Time::getMillisecondCounterHiRes();
    racked->open();
    bench::pumpUntil([&] { return !racked->isConnecting(); }, 120000);
    run.openSeconds = (juce::Time::getMillisecondCounterHiRes() - click) / 1000.0;
    bench::pumpUntil([] { return false; }, 20);
    probe.stopThread(1000);
    run.worstStallMs = probe.worst;
    if (racked->getWindow() == nullptr || !simulated->violations().empty())
    {
        std::printf("%s: the unit window did not open\n", label);
        return 1;
    }
    // The window's construction alone, made again (the connection's end makes it).
    const auto windowStart = juce::Time::getMillisecondCounterHiRes();
    {
        vq::CalvoraWindow window("Bench window", racked->getUnitSession());
    }
    run.windowMs = juce::Time::getMillisecondCounterHiRes() - windowStart;
    racked.reset();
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
    calvoramodel::initializeModule();
    common::DefaultUserMessageLibrary texts;
    if (auto xml =
            juce::parseXML(common::ResourceStore::getInstance().getResource("config/usermessages.xml").toString()))
        texts.loadFromXml(*xml);
    common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
        common::UserMessageLibrary::serviceName, &texts, false);

    const int runs = argc > 1 ? juce::jmax(1, juce::String(argv[1]).getIntValue()) : 3;
    std::printf("session initialisation, type 3, %d cabinets, 4 user-IR banks of %d, %d runs\n", cabinets, irsPerBank,
                runs);
    for (int i = 0; i < runs; ++i)
    {
        ConnectRun unpaced, paced;
        if (connectOnce("at once", sim::LinkSettings(), unpaced) != 0 ||
            connectOnce("full speed", sim::LinkSettings::fullSpeed(), paced) != 0)
            return 1;
        const double bound = (std::max(paced.editorReports, paced.unitReports) + 1) / 1000.0;
        std::printf("  run %d: %d reports from the unit, %d from the editor; full-speed pace %.3f s, bound %.3f s, "
                    "%.1f %% over the bound (goal within 10 %%); software alone %.4f s; longest message-thread "
                    "stall %.1f ms paced, %.1f ms at once (goal under 50 ms); the session's set-up alone "
                    "%.1f ms paced\n",
                    i + 1, paced.unitReports, paced.editorReports, paced.seconds, bound,
                    (paced.seconds / bound - 1.0) * 100.0, unpaced.seconds, paced.worstStallMs, unpaced.worstStallMs,
                    paced.setUpMs);
    }
    std::printf("racked unit opened as by a click, to its window, %d runs\n", runs);
    for (int i = 0; i < runs; ++i)
    {
        OpenRun unpaced, paced;
        if (openOnce("at once", sim::LinkSettings(), unpaced) != 0 ||
            openOnce("full speed", sim::LinkSettings::fullSpeed(), paced) != 0)
            return 1;
        std::printf("  run %d: racked in %.1f ms paced (%.1f at once), longest stall meanwhile %.1f ms paced; "
                    "click to window %.3f s paced (%.3f at once); longest message-thread stall over the whole "
                    "path %.1f ms paced, %.1f ms at once (goal under 50 ms); the window's construction %.1f ms\n",
                    i + 1, paced.rackMs, unpaced.rackMs, paced.rackStallMs, paced.openSeconds, unpaced.openSeconds,
                    paced.worstStallMs, unpaced.worstStallMs, paced.windowMs);
    }
    return 0;
}
