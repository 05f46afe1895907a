// What a unit backup and a user-IR send cost against a simulated unit at the full-speed pace,
// where every record travels paced by acknowledgements (one report per acknowledgement), so that
// nothing can end before (reports either way that the longer direction carries + 1) ms: the
// bound. Goals: each within 5 % of its bound; writing the backup's files and index under 1 % of
// the backup's time.
//
//   remote_backup_bench [IRS_PER_BANK]    the full backup of a type-7 unit (four banks of
//                                          IRS_PER_BANK 9,856-sample IRs, default 4; its presets,
//                                          cabinets) and eleven WAV files sent to bank 2
#include "remote/BackupDetails.h"
#include "remote/RemoteModule.h"
#include "remote/UnitBackupCommands.h"
#include "remote/UserIRBackupFile.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/PresetFile.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "model/CommandBatch.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "remote/BackupCabinetsCommand.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
using Status = model::Command::Status;

constexpr int irSamples = 9856; // the longest record: about 200 ms

// Figures of one measured run. The defaults stand until BenchUnit::run fills them in, so seconds
// stays -1 for a run that never started.
struct Run
{
    double seconds = -1;
    int editorReports = 0;
    int unitReports = 0;
    // Both directions carry reports at the same time, so only the busier one sets the bound, at
    // one report per millisecond. For example, 1,200 editor reports and 5,000 unit reports give
    // (5000 + 1) / 1000 = 5.001 s.
    double bound() const { return (std::max(editorReports, unitReports) + 1) / 1000.0; }
};

// A simulated unit with its content, banks and transfers, connected and with its model running.
struct BenchUnit
{
    // Each failure returns early and leaves runner null, which ready() reports, so callers have to
    // test ready() before they touch unit or unitModel.
    BenchUnit(int type, const std::string& serial, const sim::LinkSettings& link)
    {
        auto description = sim::UnitDescription::forType(type, serial);
        description.firmware = {4, 13};
        std::string error;
        simulated = sim::UnitBus::instance().plug(description, &error);
        if (simulated == nullptr)
        {
            std::printf("cannot plug the simulated unit: %s\n", error.c_str());
            return;
        }
        simulated->setLinkSettings(link);
        // The simulated side is put together before the channel is opened, because the connection
        // below needs its answers to identify the unit. The order within it matters too: the store
        // is built on content and the transfers on banks.
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        store = sim::PresetStore::create(content);
        store->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);

        usb::USBDeviceDescription device;
        // The match is by serial number, so another device that the scanner lists is not picked
        // up. With no match, device keeps its default values and the isRunning() test below
        // decides.
        for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
            if (d.serialNumber == juce::String(serial))
                device = d;
        unit = std::make_unique<calvora::ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                                       calvora::async::MessageManagerNotifierBuilder());
        if (!unit->isRunning())
        {
            std::printf("the simulated unit did not identify\n");
            unit.reset();
            return;
        }
        unitModel = std::make_unique<calvoramodel::Model>(*unit, 0);
        runner = std::make_unique<model::ModelCommandRunner>(*unitModel);
        runner->enable();
        unitModel->setCurrentProgressProvider(&bars);
    }
    // The model holds a pointer to bars, and bars is declared last and so destroyed first. The
    // pointer is therefore taken back here, while both still exist.
    ~BenchUnit()
    {
        if (unitModel != nullptr)
            unitModel->clearCurrentProgressProvider();
    }

    // The runner is the last object the constructor creates, so a non-null runner means that every
    // earlier step succeeded.
    bool ready() const { return runner != nullptr; }

    // Runs the command to its end and counts the reports of the run.
    bool run(const char* label, std::unique_ptr<model::Command> command, Run& result)
    {
        // The counts below are totals since this call. Without it the second run on the same unit
        // would also count the first run's reports, and the first would count those of connecting
        // and loading.
        simulated->clearRecords();
        bool ended = false;
        Status status = Status::notRun;
        juce::String errorText;
        // The outcome is copied out inside the callback, so nothing after the loop has to reach
        // the command, which was moved into the transaction.
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& e)
            {
                ended = true;
                status = e.command->getStatus();
                errorText = e.command->getErrorText();
            });
        // The clock starts before the push, so the wait for the runner to pick up the command is
        // part of the measured time.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        unitModel->beginTransaction()->push(std::move(command), &end);
        // The observer sets ended while this loop dispatches messages. After 600,000 ms, ten
        // minutes, the loop gives up; status is then still notRun and the run counts as failed
        // below.
        while (!ended && juce::Time::getMillisecondCounterHiRes() < start + 600000.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        result.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        // An acknowledgement takes up a report just as a data message does, so both count towards
        // the editor's direction.
        result.editorReports = (int) simulated->receivedMessages().size() + simulated->acknowledgementCount();
        result.unitReports = (int) simulated->delivered().size();
        // A protocol violation noted by the simulated unit fails the run even when the command
        // itself ended as done. The figures in result are filled in either way.
        if (status != Status::done || !simulated->violations().empty())
        {
            std::printf("%s: failed (%s)\n", label, errorText.toRawUTF8());
            return false;
        }
        return true;
    }

    // Declared first, so that it exists before the constructor plugs the unit and is destroyed
    // after everything that uses the bus.
    sim::BusScope bus;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::PresetStore> store;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    // The model refers to the unit and the runner to the model. Members are destroyed in reverse
    // order, so the runner goes first and the unit last; keep this order.
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> unitModel;
    std::unique_ptr<model::ModelCommandRunner> runner;
    common::DefaultProgressBarProvider bars;
};

// A sine that fades by a factor e every 900 samples. The peak of 8,000,000 stays below 2^23 =
// 8,388,608, and after 9,856 samples the envelope is still about 140, so the tail does not round
// to silence. The seed shifts the phase, which makes the records differ.
std::vector<int> decaying(int seed, int count)
{
    std::vector<int> values((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = (int) (8000000.0 * std::exp(-i / 900.0) * std::sin(i * 0.37 + seed));
    return values;
}

// Returns false at the first step that fails; the output arguments may then be filled only in
// part. When the IR part fails, the preset part is not run and others keeps its defaults.
bool fullBackup(const juce::File& folder, int irsPerBank, Run& irs, Run& others, int& files,
                calvora::HardwareDescription& description)
{
    BenchUnit bench(7, "BKPBENCH", sim::LinkSettings::fullSpeed());
    if (!bench.ready())
        return false;
    // Banks count from 1 and slots from 0, while the names show slot + 1: bank 2, slot 0 is "Room
    // 2-1" with seed 20.
    for (int bank = 1; bank <= 4; ++bank)
        for (int slot = 0; slot < irsPerBank; ++slot)
            bench.transfers->storeUserIR(bank, slot, "Room " + std::to_string(bank) + "-" + std::to_string(slot + 1),
                                         decaying(bank * 10 + slot, irSamples));
    // The commands below are built from the loaded banks and presets, so these have to be read
    // first. Loading happens outside run(), which keeps its time and its reports out of the
    // results.
    auto& unit = *bench.unit;
    if (!unit.getPresetManager().loadPresets(20000) || !unit.getCabinetBankManager().loadBank(20000))
        return false;
    for (int bank = 1; bank <= 4; ++bank)
        if (!unit.getUserIRBankManager().loadBank(bank, 20000))
            return false;
    // Copied out for the caller, which still needs the description after this function's unit is
    // gone.
    description = unit.getHardwareDescription();
    remote::BackupDetails details(folder);
    if (!details.create(unit.getHardwareDescription()))
        return false;

    // Run as two parts, to tell the read-backs of the user IRs from the preset queries.
    std::vector<std::unique_ptr<model::Command>> irSteps, otherSteps;
    const common::UserMessageScope progress("Dialogs/CalvoraBackup/Progress");
    for (int bank = 1; bank <= 4; ++bank)
        irSteps.push_back(std::make_unique<remote::BackupCalvoraUserIRsCommand>(
            folder, bank, unit.getUserIRBankManager().getBank(bank), progress));
    otherSteps.push_back(std::make_unique<remote::BackupCabinetsCommand>(folder.getFullPathName()));
    otherSteps.push_back(
        std::make_unique<remote::BackupCalvoraPresetsCommand>(folder, unit.getPresetManager().getPresets()));
    // Counts one file per IR and one per preset, so 16 plus the presets with four IRs per bank.
    // The cabinets are not included.
    files = 4 * irsPerBank + (int) unit.getPresetManager().getPresets().size();
    return bench.run("user-IR backup", std::make_unique<model::CommandBatch>(std::move(irSteps), false), irs) &&
           bench.run("preset and cabinet backup", std::make_unique<model::CommandBatch>(std::move(otherSteps), false),
                     others);
}

// The disk side of the backup alone: the same files and index saves, written again.
double writingSeconds(const juce::File& written, const juce::File& again, const calvora::HardwareDescription& unit)
{
    // Any failure returns -1, which main tells from a real time by its sign.
    remote::BackupDetails source(written);
    if (!source.load())
        return -1;
    // What the backup wrote, read back first: only the writing is timed.
    std::vector<std::pair<int, remote::UserIRBackupFile::Record>> irs;
    for (const auto& [bank, files] : source.getUserIRFiles())
        for (const auto& file : files)
        {
            remote::UserIRBackupFile::Record record;
            if (!remote::UserIRBackupFile::read(file, record))
                return -1;
            irs.emplace_back(bank, record);
        }
    const auto presets = source.getPresets(unit);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    remote::BackupDetails copy(again);
    if (!copy.create(unit))
        return -1;
    // addUserIR both enters the record in the index and returns the file to write, so here the
    // entry comes before the file. For the presets below it is the other way round: a preset is
    // added only once its file is saved.
    for (const auto& [bank, record] : irs)
        if (!remote::UserIRBackupFile::write(copy.addUserIR(bank, record.slot, record.name), record))
            return -1;
    copy.save();
    const auto presetsFolder = again.getChildFile(remote::BackupDetails::presetsFolderName);
    presetsFolder.createDirectory();
    for (const auto& [position, preset] : presets)
    {
        const auto file = presetsFolder.getChildFile(remote::BackupDetails::presetFileName(position, preset.name));
        if (calvoramodel::PresetFile::save(file, unit, preset).failed())
            return -1;
        copy.addPreset(position, preset.name);
    }
    copy.save();
    // Nothing changes between these two saves. The timing thus holds three index writes, one with
    // the IRs alone and two at full length.
    copy.save();
    return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
}

bool sendFiles(const juce::File& folder, Run& run)
{
    BenchUnit bench(7, "SNDBENCH", sim::LinkSettings::fullSpeed());
    if (!bench.ready())
        return false;
    std::vector<remote::SendUserIRToCalvoraCommand::Item> items;
    juce::WavAudioFormat wav;
    for (int i = 0; i < 11; ++i)
    {
        // Each file is 9,600 samples of mono at 48 kHz, which is 200 ms. The envelope starts at 1,
        // so no sample clips, and i shifts the phase to make the files differ.
        const auto file = folder.getChildFile("Space " + juce::String(i + 1) + ".wav");
        {
            auto out = file.createOutputStream();
            if (out == nullptr)
                return false;
            // The writer takes over the stream, hence release(). The enclosing block destroys the
            // writer before the file is used, which completes the WAV header and closes the file.
            std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(out.release(), 48000, 1, 24, {}, 0));
            juce::AudioBuffer<float> buffer(1, 9600);
            for (int s = 0; s < buffer.getNumSamples(); ++s)
                buffer.setSample(0, s, (float) (std::exp(-s / 1200.0) * std::sin(s * 0.21 + i)));
            writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
        }
        items.push_back({file.getFullPathName(), "Space " + juce::String(i + 1)});
    }
    return bench.run("send of eleven files",
                     std::make_unique<remote::SendUserIRToCalvoraCommand>(
                         common::UserMessageScope("Windows/CalvoraWindow/UserIRManager/SendCommand"), items,
                         remote::SendUserIRToCalvoraCommand::ConversionOptions{1, 3}, 2, 0, 60000),
                     run);
}
} // namespace

// Returns 0 only when both parts ran and all three goals were met. A failed step and a missed goal
// both return 1, but only the missed goal comes with printed figures.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // atoi gives 0 for text that is not a number, and max lifts that to 1, so "abc" and "0" both
    // run with one IR per bank.
    const int irsPerBank = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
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

    // A name not yet in use, so the recursive delete at the end removes only what this run
    // created.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("backup", "");
    Run irs, others, send;
    int files = 0;
    calvora::HardwareDescription description;
    const bool backedUp = fullBackup(folder.getChildFile("backup"), irsPerBank, irs, others, files, description);
    Run backup;
    backup.seconds = irs.seconds + others.seconds;
    // The parts ran one after the other, so their longer directions add up. With 100 and 9,000
    // reports in one and 800 and 300 in the other, the sum is 9,800; taking the maximum of the
    // totals would give only 9,300. unitReports stays 0, so bound() uses this sum.
    backup.editorReports =
        std::max(irs.editorReports, irs.unitReports) + std::max(others.editorReports, others.unitReports);
    const double writing =
        backedUp ? writingSeconds(folder.getChildFile("backup"), folder.getChildFile("again"), description) : -1;
    folder.getChildFile("files").createDirectory();
    const bool sent = sendFiles(folder.getChildFile("files"), send);
    // Deleted before the results are checked, so a failed run leaves no files behind either.
    folder.deleteRecursively();
    if (!backedUp || !sent || writing < 0)
        return 1;

    int missed = 0;
    // Percentage above the bound: 10.3 s against a bound of 10.0 s gives +3.0.
    const double backupOver = (backup.seconds / backup.bound() - 1.0) * 100.0;
    const double writingShare = writing / backup.seconds * 100.0;
    std::printf("Full backup of a type-7 unit: %d IRs of %d samples, %d files (%d reports in the longer direction)\n",
                4 * irsPerBank, irSamples, files, backup.editorReports);
    std::printf("  full-speed pace %.3f s, bound %.3f s: %+.2f %% of the bound\n", backup.seconds, backup.bound(),
                backupOver);
    std::printf("  of which the user IRs %.3f s (bound %.3f s), presets and cabinets %.3f s (bound %.3f s)\n",
                irs.seconds, irs.bound(), others.seconds, others.bound());
    std::printf("  writing the files and the index again alone %.3f s: %.2f %% of the backup\n", writing, writingShare);
    const double sendOver = (send.seconds / send.bound() - 1.0) * 100.0;
    std::printf("Send of eleven WAV files to bank 2 (%d reports from the editor, %d from the unit)\n",
                send.editorReports, send.unitReports);
    std::printf("  full-speed pace %.3f s, bound %.3f s: %+.2f %% of the bound\n", send.seconds, send.bound(),
                sendOver);
    // The limits differ at the edge: exactly 5 % over a bound still meets the goal, while a
    // writing share of exactly 1 % misses it.
    missed += (backupOver > 5.0 ? 1 : 0) + (sendOver > 5.0 ? 1 : 0) + (writingShare >= 1.0 ? 1 : 0);
    std::printf("Goals: within 5 %% of the bounds, writing under 1 %%: %s\n", missed == 0 ? "met" : "missed");
    return missed == 0 ? 0 : 1;
}
