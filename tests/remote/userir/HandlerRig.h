#pragma once

#include "UserIRUnit.h"

#include "remote/CalvoraUserIRHandler.h"
#include "remote/UnitSession.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/Model.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"
#include "gui/BoxScript.h"
#include "model/ParameterSet.h"

#include <list>

namespace userirtest
{
using Handler = remote::CalvoraUserIRHandler;
using Waveform = ecosystemgui::UserIRHandler::IRWaveformReceivedEvent;

// The user's impulse-response files as the library lists them.
class TestUserIRLibrary : public ecosystem::UserIRLibrary
{
public:
    const std::vector<const juce::File*>& getFiles() override { return listed; }
    const ecosystem::UserIRFolder& getRootFolder() override { return root; }

    // Listed, and in the tree's top folder, as the library's scan would put it.
    const juce::File& add(const juce::File& file)
    {
        const auto& entry = root.addFile(file);
        listed.push_back(&entry);
        return entry;
    }
    // The entry leaves the list (the object lives on, as a stale pointer would point at it).
    void unlist(const juce::File& entry) { listed.erase(std::find(listed.begin(), listed.end(), &entry)); }

private:
    std::vector<const juce::File*> listed;
    ecosystem::UserIRFolder root{"IRs"};
};

// What the handler published.
struct Published
{
    explicit Published(ecosystemgui::UserIRHandler& handler)
        : changed(handler.getUserIRChangedSubject(), [this](const auto&) { ++changes; }),
          waves(handler.getWaveformReceivedSubject(), [this](const auto& event) { waveforms.push_back(event); })
    {
    }

    int changes = 0;
    std::vector<Waveform> waveforms;
    common::ObserverFunction<ecosystemgui::UserIRHandler::UserIRChangedEvent> changed;
    common::ObserverFunction<Waveform> waves;
};

// What the rig's unit reports: its mode, the speakers' banks and slots; its faults.
struct RigSetup
{
    int mode = 2;
    int bank0 = 0, wave0 = 1, bank1 = 1, wave1 = 0;
    sim::FaultProfile faults;
};

// A unit session on a strict simulated type-7 unit in user-IR mode whose banks 1 and 2 hold IRs
// with samples (bank 1: "Attic", "Basement", "Cellar"; bank 2: "Dome", "Echo"), speaker slot 0
// on bank 1 slot 1 and speaker slot 1 on bank 2 slot 0, the speakers' file names set; the
// shipped user messages, a user-IR library of three files and the handler over the session.
class HandlerRig
{
public:
    using Setup = RigSetup;

    explicit HandlerRig(const std::string& serial, Setup setup = {})
    {
        const juce::File messages(VQ_RESOURCES_DIR "/config/usermessages.xml");
        messageLibrary.initResources(common::URIInfo(juce::URL(messages).toString(false)));
        auto& registry = common::ServiceRegistry::getInstance();
        registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &messageLibrary,
                                                             false);
        registry.registerService<ecosystem::UserIRLibrary>(ecosystem::UserIRLibrary::serviceName, &library, false);
        for (const auto* name : {"Plate Hall", "Spring Box", "Studio B"})
            entries.push_back(&library.add(files.wav(juce::String(name) + ".wav")));

        calvoramodel::initializeModule();
        auto description = sim::UnitDescription::forType(7, serial);
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        simulated->setFaults(setup.faults);
        content = sim::UnitContent::create(description);
        using namespace calvora::symbolic;
        content->setParameter(PARAM_PRESET_MODE, setup.mode);
        content->setParameter(PARAM_SIMUHP_FOLDER_IR_0, setup.bank0);
        content->setParameter(PARAM_SIMUHP_WAVE0, setup.wave0);
        content->setParameter(PARAM_SIMUHP_FOLDER_IR_1, setup.bank1);
        content->setParameter(PARAM_SIMUHP_WAVE1, setup.wave1);
        // The strips' switches and faders as a player left them.
        const std::pair<int, int> strips[] = {
            {PARAM_SIMUHP_MUTE, 0},    {PARAM_SIMUHP_PHASE, 0},    {PARAM_SIMUHP_LEVEL, 100}, {PARAM_SIMUHP_MUTE_2, 0},
            {PARAM_SIMUHP_PHASE_2, 1}, {PARAM_SIMUHP_LEVEL_2, 88}, {PARAM_SIMUHP_PREVIEW, 0}};
        for (const auto& [index, value] : strips)
            content->setParameter(index, value);
        content->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);
        int seed = 0;
        for (const auto* name : {"Attic", "Basement", "Cellar"})
            transfers->storeUserIR(1, seed, name, samplesOf(seed)), ++seed;
        transfers->storeUserIR(2, 0, "Dome", samplesOf(10, 1792));
        transfers->storeUserIR(2, 1, "Echo", samplesOf(11, 5376));

        session.useMessageManagerNotifier(sim::openBusChannel(serial));
        if (session.getUnit() == nullptr || !session.getUnit()->isRunning() ||
            !session.createModel(remote::UnitSession::templateFolder))
            return;
        // The file names the unit reports for its speakers, as its reports set them.
        auto& manager = session.getModel()->getChangeManager();
        manager.setIgnoring(true);
        parameter("user-ir-handler/speaker_filename0").setFromString("C:/Users/Player/IRs/Warm Room.wav");
        parameter("user-ir-handler/speaker_filename1").setFromString("Bright Room.kvu");
        manager.setIgnoring(false);
        for (int bank = 1; bank <= 4; ++bank)
            if (!session.getUnit()->getUserIRBankManager().loadBank(bank, 10000))
                return;
        handler = std::make_unique<Handler>(session);
        published = std::make_unique<Published>(*handler);
    }

    ~HandlerRig()
    {
        published.reset();
        handler.reset();
        if (simulated != nullptr)
            sim::UnitBus::instance().unplug(simulated);
    }

    bool ready() const { return handler != nullptr; }

    model::Parameter& parameter(const juce::String& path) const
    {
        auto* p = session.getRoot()->getParameter(path);
        EXPECT_NE(p, nullptr) << path;
        return *p;
    }
    void set(const juce::String& path, int value) const { parameter(path).setFromString(juce::String(value)); }

    calvora::UserIRBankManager& bankManager() const { return session.getUnit()->getUserIRBankManager(); }
    // The read-backs [4, 21] the unit took.
    size_t readBacks() const { return unit.writesOf(*simulated, {4, 21}); }
    // The parameter writes [1, index, value] the unit took.
    std::vector<std::vector<int>> parameterWrites() const
    {
        std::vector<std::vector<int>> found;
        for (const auto& report : simulated->receivedMessages())
            if (!report.empty() && report[0] == 1)
                found.push_back({report[1], report[2]});
        return found;
    }

    bool waitForWaveforms(size_t count, int timeoutMs = 30000)
    {
        return testsupport::pumpUntil([&] { return published->waveforms.size() >= count; }, timeoutMs);
    }

    struct Counter
    {
        size_t writesOf(const sim::SimulatedUnit& u, std::initializer_list<int> prefix) const
        {
            size_t n = 0;
            for (const auto& report : u.receivedMessages())
            {
                bool match = report.size() >= prefix.size();
                size_t i = 0;
                for (int byte : prefix)
                    match = match && report[i++] == (std::uint8_t) byte;
                n += match ? 1 : 0;
            }
            return n;
        }
    } unit;

    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary messageLibrary;
    IRFiles files;
    TestUserIRLibrary library;
    std::vector<const juce::File*> entries;
    gui::BoxScript script;

    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    remote::UnitSession session;
    std::unique_ptr<Handler> handler;
    std::unique_ptr<Published> published;
};
} // namespace userirtest
