// What the unit operations cost beside the unit: the launch of a command in a modal progress
// context (context made, window shown and dismissed, a command that sends nothing), and the
// cabinet-bank query with progress that a session's start sends, on a simulated unit answering
// at once and at the pace of a full-speed HID link (one report per millisecond each way).
//
// The query is paced by acknowledgements: the unit sends one report of its listing, the editor
// acknowledges it, and only then does the unit send the next. Every report crosses the link in a
// frame of its own, so the listing cannot end before (reports either way that the longer
// direction carries + 1) ms: the bound the software is compared with. The software's share is
// the same query with the unit answering at once.
#include "BackupReadBenchmark.h"
#include "CabinetSendBenchmark.h"
#include "MedianTiming.h"
#include "MessageLoop.h"
#include "QuietX11.h"

#include "remote/FactoryResetData.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitOperationCommand.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/GuiModule.h"
#include "gui/ProgressWindow.h"
#include "gui/ResourceLoader.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "units/BusScope.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <functional>

namespace
{
using Status = model::Command::Status;

using bench::pumpUntil;

// Ends at its first step.
class InstantCommand : public model::Command
{
public:
    Status execute(model::Model*, common::ProgressBarProvider*) override { return done(); }
    bool supersedes(const model::Command&) const override { return false; }
};

int benchmarkLaunch()
{
    model::ParameterSetModel unitModel;
    model::ModelCommandRunner runner(unitModel);
    runner.enable();
    bool failed = false;
    const double ms = bench::medianMilliseconds(
        21,
        [&]
        {
            auto context =
                std::make_unique<remote::ModalExecutionContext>(unitModel, remote::progress::overallAndDetail());
            juce::Component::SafePointer<juce::Component> window;
            bool shown = false;
            remote::ModalExecutionContext::execute<InstantCommand>(std::move(context), {"Moving presets", nullptr}, {});
            if (auto* active = dynamic_cast<remote::ModalExecutionContext*>(unitModel.getActiveExecutionContext()))
            {
                window = active->getWindow();
                shown = window != nullptr && window->isShowing();
            }
            failed |= !shown;
            failed |= !pumpUntil([&] { return unitModel.getNumExecutionContexts() == 0 && window == nullptr; }, 5000);
        });
    if (failed)
    {
        std::printf("a launch did not show or dismiss its window\n");
        return 1;
    }
    std::printf("launch (context, window shown and dismissed, no message): median %.2f ms of 21\n", ms);
    return 0;
}

class CabinetListCommand : public remote::UnitOperationCommand
{
public:
    bool supersedes(const model::Command&) const override { return false; }
    size_t entries = 0;

protected:
    Status start() override
    {
        auto& bar = getProgressProvider()->getProgressBar(remote::progress::overall());
        return postCabinetList(&bar).then(
            [this](const auto& result)
            {
                entries = result.hasResult() ? result->entries.size() : 0;
                return done();
            });
    }
};

struct QueryRun
{
    double seconds = -1;
    int editorReports = 0;
    int unitReports = 0;
};

int benchmarkQuery(const char* label, const sim::LinkSettings& link, int cabinets, QueryRun& run)
{
    sim::BusScope bus;
    const std::string serial = "OPSBENCH";
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(sim::UnitDescription::forType(3, serial), &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return 1;
    }
    simulated->setLinkSettings(link);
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
    banks->install(*simulated);

    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serial))
            device = d;
    calvora::ASyncCalvora unit(std::make_unique<usb::USBChannel>(device),
                               calvora::async::MessageManagerNotifierBuilder());
    if (!unit.isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return 1;
    }
    calvoramodel::Model unitModel(unit, 0);
    model::ModelCommandRunner runner(unitModel);
    runner.enable();

    simulated->clearRecords();
    size_t entries = 0;
    bool ended = false;
    Status status = Status::notRun;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
            entries = static_cast<CabinetListCommand*>(e.command)->entries;
        });
    const auto start = juce::Time::getMillisecondCounterHiRes();
    unitModel.beginTransaction()->push(std::make_unique<CabinetListCommand>(), &end);
    pumpUntil([&] { return ended; }, 60000);
    run.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    run.editorReports = (int) simulated->receivedMessages().size() + simulated->acknowledgementCount();
    run.unitReports = (int) simulated->delivered().size();
    if (status != Status::done || entries != (size_t) cabinets || !simulated->violations().empty())
    {
        std::printf("%s: the query did not end with the %d cabinets\n", label, cabinets);
        return 1;
    }
    return 0;
}
// The first step of a factory reset: the unit type's archive extracted into its own folder,
// its index read and its presets read back for the unit (the folder removed afterwards).
int benchmarkFactoryData()
{
    calvora::HardwareDescription unit;
    unit.type = 3;
    unit.presetCount = 128;
    unit.serialNumber = "BENCH001";
    unit.firmwareVersion = {4, 13, 0};
    calvora::HardwareDescriptionInitializer::chooseIndexTables(unit);
    const auto archive = remote::FactoryResetData::getFactoryResetData(unit);
    if (archive.getSize() == 0)
    {
        std::fprintf(stderr, "no factory data for type 3 in the resources\n");
        return 1;
    }
    size_t presets = 0;
    bool ok = true;
    const double ms = bench::medianMilliseconds(15,
                                                [&]
                                                {
                                                    remote::FactoryResetData data(archive);
                                                    ok = data.extract().isEmpty() && ok;
                                                    if (data.getBackup() != nullptr)
                                                        presets = data.getBackup()->getPresets(unit).size();
                                                });
    if (!ok)
    {
        std::fprintf(stderr, "the factory data of type 3 did not extract\n");
        return 1;
    }
    std::printf("factory data of type 3 (%zu bytes): extracted, index and %zu presets read, folder removed: "
                "median %.2f ms of 15 (target under 200 ms)\n",
                (size_t) archive.getSize(), presets, ms);
    return 0;
}

} // namespace

int main()
{
    bench::ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    gui::initializeModule();
    if (gui::ResourceLoader::setUpResourceStore("remote"))
        gui::DefaultResourceLoaderFallbackService::registerDefault();
    calvoramodel::initializeModule();
    if (benchmarkLaunch() != 0 || benchmarkFactoryData() != 0)
        return 1;

    constexpr int cabinets = 64;
    QueryRun unpaced, paced;
    if (benchmarkQuery("at once", sim::LinkSettings(), cabinets, unpaced) != 0 ||
        benchmarkQuery("full speed", sim::LinkSettings::fullSpeed(), cabinets, paced) != 0)
        return 1;
    const double bound = (std::max(paced.editorReports, paced.unitReports) + 1) / 1000.0;
    std::printf("cabinet-bank query with progress, %d cabinets (%d reports from the unit, %d from the editor):\n",
                cabinets, paced.unitReports, paced.editorReports);
    std::printf("  full-speed pace %.3f s, bound %.3f s, ratio %.4f; software alone %.4f s = %.2f %% of the bound\n",
                paced.seconds, bound, paced.seconds / bound, unpaced.seconds, unpaced.seconds / bound * 100.0);
    if (benchmarkCabinetSend() != 0)
        return 1;
    return benchmarkBackupRead();
}
