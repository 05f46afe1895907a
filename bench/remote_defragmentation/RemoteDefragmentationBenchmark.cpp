// What the memory optimization of one user-IR bank costs against a simulated unit at the
// full-speed pace, where every record travels paced by acknowledgements (one report per
// acknowledgement), so that no phase can end before (reports either way that the longer
// direction carries + 1) ms: its bound. The phases are told apart by the child the command runs:
// the backup (the bank read and every IR read back), the verification (the bank listed again,
// every file read and checked), the clear, the send and the removal of the working folder.
// Goals: the whole within 5 % of its bound; the editor's own file work and checks (writing the
// backup, reading and checking it, removing it) under 100 ms.
//
//   remote_defragmentation_bench [IRS]    a bank of IRS 9,856-sample IRs (about 200 ms each;
//                                          default 11) in every third slot
#include "remote/BackupDetails.h"
#include "remote/DefragmentCalvoraMemoryCommand.h"
#include "remote/RemoteModule.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UserIRBackupFile.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/Model.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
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

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
using Status = model::Command::Status;
using remote::defragmentation::DefragmentCalvoraMemoryCommand;

constexpr int irSamples = 9856; // the longest record: about 200 ms
constexpr int bank = 2;
constexpr const char* serial = "DFGBENCH";

enum Phase
{
    backup,
    verification,
    clear,
    send,
    removal,
    phaseCount
};
constexpr std::array<const char*, phaseCount> phaseNames{"backup", "verification", "clear", "send", "removal"};

struct Span
{
    double seconds = 0;
    int editorReports = 0;
    int unitReports = 0;
    int longer() const { return std::max(editorReports, unitReports); }
    double bound() const { return (longer() + 1) / 1000.0; }
};

std::vector<int> decaying(int seed, int count)
{
    std::vector<int> values((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = (int) (8000000.0 * std::exp(-i / 900.0) * std::sin(i * 0.37 + seed));
    return values;
}

// A simulated unit with a fragmented bank, connected, with its model running.
struct BenchUnit
{
    explicit BenchUnit(int irs)
    {
        auto description = sim::UnitDescription::forType(7, serial);
        description.firmware = {4, 13};
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        if (simulated == nullptr)
        {
            std::printf("cannot plug the simulated unit: %s\n", error.c_str());
            return;
        }
        simulated->setLinkSettings(sim::LinkSettings::fullSpeed());
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);
        for (int i = 0; i < irs; ++i)
            transfers->storeUserIR(bank, 3 * i + 1, "Space " + std::to_string(i + 1), decaying(i, irSamples));

        usb::USBDeviceDescription device;
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == juce::String(serial))
                device = d;
        unit = std::make_unique<calvora::ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                                       calvora::async::MessageManagerNotifierBuilder());
        if (!unit->isRunning() || !unit->getUserIRBankManager().loadBank(bank, 20000))
        {
            std::printf("the simulated unit did not identify or list its bank\n");
            unit.reset();
            return;
        }
        unitModel = std::make_unique<calvoramodel::Model>(*unit, 0);
        runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
        runner->enable();
        unitModel->setCurrentProgressProvider(&bars);
    }
    ~BenchUnit()
    {
        if (unitModel != nullptr)
            unitModel->clearCurrentProgressProvider();
    }

    bool ready() const { return runner != nullptr; }
    int editorReports() const { return (int) simulated->receivedMessages().size() + simulated->acknowledgementCount(); }
    int unitReports() const { return (int) simulated->delivered().size(); }

    sim::BusScope bus;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
    common::DefaultProgressBarProvider bars;
};

// The phase a running command is in, from the child it runs and the phases seen before.
Phase phaseOf(const DefragmentCalvoraMemoryCommand& command, Phase previous)
{
    const auto* child = command.getCurrentChild();
    if (dynamic_cast<const remote::BackupCalvoraUserIRsCommand*>(child) != nullptr)
        return backup;
    if (dynamic_cast<const remote::DeleteUserIRsFromCalvoraCommand*>(child) != nullptr)
        return clear;
    if (dynamic_cast<const remote::SendUserIRToCalvoraCommand*>(child) != nullptr)
        return send;
    // Between children: after the backup comes the verification, after the send the removal.
    if (previous == backup)
        return verification;
    if (previous == send)
        return removal;
    return previous;
}

// Runs the optimization, splitting its time and reports by phase; false when it fails.
bool optimize(BenchUnit& bench, const juce::File& base, std::array<Span, phaseCount>& phases, Span& whole)
{
    bench.simulated->clearRecords();
    bool ended = false;
    Status status = Status::notRun;
    juce::String errorText;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
            errorText = e.command->getErrorText();
        });
    auto owned = std::make_unique<DefragmentCalvoraMemoryCommand>(
        bank, common::UserMessageScope("Dialogs/Defragmentation"), base);
    const auto* command = owned.get();
    auto phase = backup;
    double since = juce::Time::getMillisecondCounterHiRes();
    int editorSince = bench.editorReports(), unitSince = bench.unitReports();
    // Closes the span of the phase under way at the time given and starts the next.
    auto mark = [&](Phase next, double now)
    {
        auto& span = phases[(size_t) phase];
        span.seconds += (now - since) / 1000.0;
        span.editorReports += bench.editorReports() - editorSince;
        span.unitReports += bench.unitReports() - unitSince;
        since = now;
        editorSince = bench.editorReports();
        unitSince = bench.unitReports();
        phase = next;
    };
    const auto start = since;
    bench.unitModel->beginTransaction()->push(std::move(owned), &end);
    while (!ended && juce::Time::getMillisecondCounterHiRes() < start + 600000.0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        if (ended)
            break;
        const auto next = phaseOf(*command, phase);
        if (next != phase)
            mark(next, juce::Time::getMillisecondCounterHiRes());
    }
    const auto stop = juce::Time::getMillisecondCounterHiRes();
    mark(phase, stop);
    whole.seconds = (stop - start) / 1000.0;
    whole.editorReports = bench.editorReports();
    whole.unitReports = bench.unitReports();
    if (status != Status::done || !bench.simulated->violations().empty())
    {
        std::printf("optimization failed (%s)\n", errorText.toRawUTF8());
        return false;
    }
    return true;
}

// The editor's own disk side of a run alone, in ms: the backup written (files and index), read
// and checked, and removed; the records are those the unit holds.
struct FileWork
{
    double write = 0, check = 0, remove = 0;
    double total() const { return write + check + remove; }
};

bool timeFileWork(const juce::File& folder, const calvora::HardwareDescription& unit, int irs, FileWork& work)
{
    std::vector<remote::UserIRBackupFile::Record> records;
    for (int i = 0; i < irs; ++i)
        records.push_back({bank, 3 * i + 1, "Space " + juce::String(i + 1), decaying(i, irSamples)});
    auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };

    const auto start = now();
    remote::BackupDetails written(folder);
    if (!written.create(unit))
        return false;
    for (const auto& record : records)
        if (!remote::UserIRBackupFile::write(written.addUserIR(bank, record.slot, record.name), record))
            return false;
    if (!written.save())
        return false;
    const auto saved = now();

    remote::BackupDetails read(folder);
    if (!read.load())
        return false;
    const auto files = read.getUserIRFiles();
    if (files.count(bank) == 0)
        return false;
    size_t matched = 0;
    for (const auto& file : files.at(bank))
    {
        remote::UserIRBackupFile::Record record;
        if (!remote::UserIRBackupFile::read(file, record))
            return false;
        for (const auto& original : records)
            matched += original.name == record.name && original.slot == record.slot ? 1 : 0;
    }
    const auto checked = now();
    if (matched != records.size() || !folder.deleteRecursively())
        return false;
    work = {saved - start, checked - saved, now() - checked};
    return true;
}

// The median of five runs (by their totals): the machine is shared, the disk with it.
bool medianFileWork(const juce::File& folder, const calvora::HardwareDescription& unit, int irs, FileWork& median)
{
    std::vector<FileWork> runs(5);
    for (auto& run : runs)
        if (!timeFileWork(folder, unit, irs, run))
            return false;
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.total() < b.total(); });
    median = runs[runs.size() / 2];
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int irs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    remote::initializeModule();
    common::ScopedServiceScope services;
    const auto resources =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("resources");
    common::ResourceStore::getInstance().setSource(resources.getFullPathName());
    common::DefaultUserMessageLibrary texts;
    if (texts.initResources(
            common::URIInfo(juce::URL(resources.getChildFile("config/usermessages.xml")).toString(false))))
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &texts, false);

    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("defragmentation", "");
    std::array<Span, phaseCount> phases;
    Span whole;
    FileWork fileWork;
    bool filesTimed = false;
    bool optimized = false;
    {
        BenchUnit bench(irs);
        if (bench.ready())
        {
            optimized = optimize(bench, folder.getChildFile("base"), phases, whole);
            filesTimed =
                medianFileWork(folder.getChildFile("again"), bench.unit->getHardwareDescription(), irs, fileWork);
        }
    }
    folder.deleteRecursively();
    if (!optimized || !filesTimed)
        return 1;

    const double over = (whole.seconds / whole.bound() - 1.0) * 100.0;
    std::printf("Memory optimization of a bank of %d IRs of %d samples in every third slot, full-speed pace\n", irs,
                irSamples);
    for (int p = 0; p < phaseCount; ++p)
        std::printf("  %-12s %8.3f s, bound %8.3f s (%6d reports in the longer direction)\n", phaseNames[(size_t) p],
                    phases[(size_t) p].seconds, phases[(size_t) p].bound(), phases[(size_t) p].longer());
    std::printf("  %-12s %8.3f s, bound %8.3f s (%6d reports): %+.2f %% of the bound\n", "total", whole.seconds,
                whole.bound(), whole.longer(), over);
    std::printf("  the editor's own file work and checks alone (median of 5) %.1f ms: writing the backup %.1f ms, "
                "reading and checking it %.1f ms, removing it %.1f ms\n",
                fileWork.total(), fileWork.write, fileWork.check, fileWork.remove);
    const bool met = over <= 5.0 && fileWork.total() < 100.0;
    std::printf("Goals: within 5 %% of the bound, file work under 100 ms: %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
