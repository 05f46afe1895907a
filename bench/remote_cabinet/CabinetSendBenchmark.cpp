// Cabinets sent to a simulated unit by the cabinet send command, each prepared on the background
// task and written into the next slot of bank 0, then the closing batch and list exchange. Each
// record is paced by acknowledgements (one data report per acknowledgement), so at the
// full-speed pace the send cannot end before (reports either way that the longer direction
// carries + 1) ms: the bound. Goals: within 3 % of the bound, and the message thread never held
// for 50 ms or more (measured by a probe posting a message every millisecond).
#include "CabinetSendBenchmark.h"

#include "MessageThreadProbe.h"

#include "remote/CabinetTransferCommands.h"
#include "remote/RemoteModule.h"

#include "cabinets/CabinetFileGenerator.h"
#include "calvora/ASyncCalvora.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/Model.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench
{
namespace
{
using Status = model::Command::Status;

// Figures of one send. sendAll fills them before it judges the outcome, so a send that fails its
// final check still leaves them set; only a return before the send starts leaves seconds at -1.
struct SendRun
{
    double seconds = -1;
    double longestStallMs = 0;
    int editorReports = 0;
    int unitReports = 0;
};

// Plugs a fresh simulated unit, opens the editor's stack on it, pushes one command carrying the
// whole list and runs the message loop until that command ends. The caller's thread must be the
// message thread, and the cabinets and their files must stay alive until the return. The label
// only names the run in the failure message.
bool sendAll(const char* label, const sim::LinkSettings& link, const std::vector<ecosystem::Cabinet*>& cabinets,
             SendRun& run)
{
    sim::BusScope bus;
    const std::string serial = "CABSND32";
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(sim::UnitDescription::forType(3, serial), &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return false;
    }
    simulated->setLinkSettings(link);
    const auto description = sim::UnitDescription::forType(3, serial);
    // The handlers go onto the unit before the editor connects, so they are in place when
    // identification starts. The store shares this content, and the transfers share the banks
    // created below.
    auto content = sim::UnitContent::create(description);
    content->install(*simulated);
    // Answers the end of a batch of bank changes, among the preset messages.
    auto store = sim::PresetStore::create(content);
    store->install(*simulated);
    auto banks = sim::UnitBanks::create();
    banks->install(*simulated);
    auto transfers = sim::UnitTransfers::create(banks);
    transfers->install(*simulated);

    // The unit just plugged is found again by its serial number. With no match the description
    // stays default-constructed, and the isRunning check below decides whether to go on.
    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serial))
            device = d;
    calvora::ASyncCalvora unit(std::make_unique<usb::USBChannel>(device),
                               calvora::async::MessageManagerNotifierBuilder());
    if (!unit.isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return false;
    }
    calvoramodel::Model unitModel(unit, 0);
    model::ModelCommandRunner runner(unitModel);
    runner.enable();
    // Declared after unitModel and so destroyed before it, which is why the provider is cleared
    // again once the send is over.
    common::DefaultProgressBarProvider bars;
    unitModel.setCurrentProgressProvider(&bars);

    // Drops what identification exchanged, so that the report counts cover the send alone.
    simulated->clearRecords();
    bool ended = false;
    Status status = Status::notRun;
    juce::String errorText;
    // Captures locals by reference and is handed over by address, so it has to outlive the wait
    // below. If it is not called before the deadline, status stays notRun and the run counts as
    // failed.
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
            errorText = e.command->getErrorText();
        });
    auto probe = std::make_unique<MessageThreadProbe>();
    probe->startThread();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    unitModel.beginTransaction()->push(std::make_unique<remote::SendCabinetsToCalvoraCommand>(
                                           common::UserMessageScope("AudioComponents/Upload"), cabinets, 0, 80000, 0),
                                       &end);
    // In milliseconds, 80 s for each cabinet: 32 cabinets give 2,560,000 ms, nearly 43 minutes. It
    // only stops a send that hangs.
    const auto deadline = start + 80000.0 * (double) cabinets.size();
    // Dispatching in slices of 1 ms lets messages posted to this thread be delivered, the probe's
    // among them, while ended and the deadline are checked between slices.
    while (!ended && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    // Read before the probe is stopped, since waiting for its thread can take up to a second.
    run.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    probe->stopThread(1000);
    // Read once the thread has been told to stop, so the last measurements are included.
    run.longestStallMs = probe->worst;
    probe.reset();
    unitModel.clearCurrentProgressProvider();
    // Acknowledgements occupy the editor's direction as data does, so both count towards the
    // bound.
    run.editorReports = (int) simulated->receivedMessages().size() + simulated->acknowledgementCount();
    run.unitReports = (int) simulated->delivered().size();
    // Compares only the number of cabinets the editor's bank manager lists with the number sent,
    // not their contents.
    const bool allStored = (int) unit.getCabinetBankManager().getCabinets().size() == (int) cabinets.size();
    if (status != Status::done || !allStored || !simulated->violations().empty())
    {
        std::printf("%s: the send failed (%s)\n", label, errorText.toRawUTF8());
        return false;
    }
    return true;
}
} // namespace

int benchmarkCabinetsSend(int cabinetCount)
{
    remote::initializeModule();
    // The texts the command shows, from the resources copied beside the program.
    common::ScopedServiceScope services;
    common::DefaultUserMessageLibrary texts;
    const auto messages = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                              .getSiblingFile("resources/config/usermessages.xml");
    // When the texts cannot be loaded nothing is registered and the benchmark still runs.
    if (texts.initResources(common::URIInfo(juce::URL(messages).toString(false))))
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &texts, false);
    // A name not yet in use, so the recursive deletes below remove only what this run wrote.
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("cabinets", "");
    if (!folder.createDirectory().wasOk())
        return -1;
    // owned keeps the cabinets alive; the second vector holds plain pointers to them in the same
    // order, for the command. Both sends use the same objects.
    std::vector<std::unique_ptr<ecosystem::Cabinet>> owned;
    std::vector<ecosystem::Cabinet*> cabinets;
    for (int i = 0; i < cabinetCount; ++i)
    {
        const std::string name = "Bench " + std::to_string(i + 1) + " 4x12";
        // The index plus one serves as the second argument, so each cabinet gets its own value as
        // well as its own name: "Bench 1 4x12" with 1, "Bench 2 4x12" with 2.
        const auto set = sim::CabinetFileGenerator::makeImpulseSet(name, (std::uint32_t)(i + 1));
        const auto file = folder.getChildFile(juce::String(name) + ".lusk");
        if (!file.replaceWithData(set.data(), set.size()))
        {
            folder.deleteRecursively();
            return -1;
        }
        auto c = std::make_unique<ecosystem::Cabinet>();
        c->name.setValue(juce::String(name));
        c->location.setValue(ecosystem::Cabinet::Computer);
        c->status.setValue(ecosystem::Cabinet::Ready);
        // Refers to the file on disk, so the folder must stay until both sends have ended.
        c->luskUri.setValue(common::URIInfo(juce::URL(file).toString(false)));
        cabinets.push_back(c.get());
        owned.push_back(std::move(c));
    }

    // The paced send is skipped when the first one fails. The folder is deleted in either case,
    // before the result is looked at.
    SendRun unpaced, paced;
    const bool ok = sendAll("at once", sim::LinkSettings(), cabinets, unpaced) &&
                    sendAll("full speed", sim::LinkSettings::fullSpeed(), cabinets, paced);
    folder.deleteRecursively();
    if (!ok)
        return -1;
    // With 4,999 reports from the editor and 3,000 from the unit the bound is 5.000 s. A paced
    // send of 5.1 s is then 2 % over and meets the goal; one of 5.2 s is 4 % over and misses it.
    const double bound = (std::max(paced.editorReports, paced.unitReports) + 1) / 1000.0;
    const double over = (paced.seconds / bound - 1.0) * 100.0;
    std::printf("Cabinet send, %d cabinets (%d reports from the editor, %d from the unit)\n", cabinetCount,
                paced.editorReports, paced.unitReports);
    std::printf("  full-speed pace %.3f s, bound %.3f s: %+.2f %% of the bound; unit answering at once %.3f s\n",
                paced.seconds, bound, over, unpaced.seconds);
    std::printf("  longest message-thread stall %.2f ms (paced), %.2f ms (at once)\n", paced.longestStallMs,
                unpaced.longestStallMs);
    // Only the paced run is judged; the other is printed for comparison. Exactly 3 % over still
    // passes, while a stall of exactly 50 ms is a miss.
    const int missed = (over > 3.0 ? 1 : 0) + (paced.longestStallMs >= 50.0 ? 1 : 0);
    std::printf("Goals: within 3 %% of the bound, no stall of 50 ms: %s\n", missed == 0 ? "met" : "missed");
    return missed;
}
} // namespace bench
