// What finding and installing firmware costs.
//
// The folder scan: the search for newer firmware that runs on the message thread when a unit
// connects, over a firmware folder of 100 loose part sets and 20 packages of 1 MB. Goal: under
// 250 ms.
//
// The upgrade: a main part and two add-ons sent to a simulated type-7 unit at the full-speed
// pace (one report per millisecond each way). A firmware part travels paced by acknowledgements:
// each 60-byte data report waits until the unit has answered the previous one and the editor has
// acknowledged that answer. The unit's answer is ready one millisecond after the data report was
// taken, when the link takes the editor's next report (the acknowledgement) at the earliest
// anyway, and the next data report one millisecond after that: each round costs the editor's two
// reports, so nothing can end before (the longer direction's reports + 1) ms plus the time the
// unit is away rebooting (REBOOT_MS for each reboot): the bound. Goal: within 2 % of the bound.
// Counting the reports of both directions one after the other (a bound no faster link could
// beat, well above what the simulated unit allows) is given beside it. A probe posts a message
// every millisecond and reports the longest wait of the message thread during the upgrade: its
// longest stall, which the progress window shares (it cannot repaint meanwhile).
//
//   remote_firmware_bench [RUNS] [REBOOT_MS]    defaults 3 and 300
#include "remote/FirmwareUpdateManager.h"
#include "remote/RemoteModule.h"
#include "remote/UpgradeFirmwareCommand.h"

#include "MessageThreadProbe.h"

#include "calvora/ASyncCalvora.h"
#include "calvora/FirmwarePackage.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvoramodel/Model.h"
#include "common/DefaultProgressBarProvider.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceCipher.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "units/BusScope.h"
#include "units/TransferFixtures.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using Status = model::Command::Status;

std::vector<std::uint8_t> partBytes(int target, int major, int minor, std::size_t bodySize, std::uint32_t seed)
{
    sim::fixtures::FirmwarePartSpec spec;
    spec.targetCode = target;
    spec.major = major;
    spec.minor = minor;
    spec.bodySize = bodySize;
    spec.seed = seed;
    return sim::fixtures::firmwarePart(spec);
}

void writeFile(const juce::File& file, const std::vector<std::uint8_t>& bytes)
{
    file.replaceWithData(bytes.data(), bytes.size());
}

// A ".vqfc" package of type 7 (main, DSP and BLE parts) of about `size` bytes.
std::vector<std::uint8_t> packageBytes(int major, int minor, std::size_t size, std::uint32_t seed)
{
    const std::string metadata = "<?xml version=\"1.0\"?>\n<firmware>\n  <calvora-type>7</calvora-type>\n"
                                 "  <part type=\"main\">main.kvf</part>\n  <part type=\"add-on\">dsp.kvf</part>\n"
                                 "  <part type=\"add-on\">ble.kvf</part>\n</firmware>\n";
    juce::ZipFile::Builder builder;
    const auto add = [&builder](const std::vector<std::uint8_t>& bytes, const char* name)
    {
        builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 0, name,
                         juce::Time::getCurrentTime());
    };
    add(std::vector<std::uint8_t>(metadata.begin(), metadata.end()), "firmware.xml");
    add(partBytes(7, major, minor, size / 2, seed), "main.kvf");
    add(partBytes(8, major, minor, size / 4, seed + 1), "dsp.kvf");
    add(partBytes(11, major, minor, size / 4, seed + 2), "ble.kvf");
    juce::MemoryOutputStream archive;
    builder.writeToStream(archive, nullptr);
    std::vector<std::uint8_t> file{0x1D, 0xEF, 0x27, 0xBF, 1};
    const auto* data = static_cast<const std::uint8_t*>(archive.getData());
    std::vector<std::uint8_t> body(data, data + archive.getDataSize());
    common::ResourceCipher(0).apply(body.data(), body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// 100 loose type-7 sets (versions 4.01 to 4.60) and 20 packages of 1 MB (4.61 to 4.80), so that
// every package passes the bar the sets leave and the last one listed is chosen.
void fillFolder(const juce::File& folder)
{
    folder.createDirectory();
    for (int i = 0; i < 100; ++i)
    {
        const auto stem = "VantorM_" + juce::String(i).paddedLeft('0', 3);
        const int minor = 1 + i % 60;
        writeFile(folder.getChildFile(stem + "_MCU.kvf"), partBytes(7, 4, minor, 96 * 1024, (std::uint32_t) i));
        writeFile(folder.getChildFile(stem + "_DSP.kvf"), partBytes(8, 4, minor, 32 * 1024, (std::uint32_t) i + 1));
        writeFile(folder.getChildFile(stem + "_BLE.kvf"), partBytes(11, 4, minor, 16 * 1024, (std::uint32_t) i + 2));
    }
    for (int i = 0; i < 20; ++i)
        writeFile(folder.getChildFile("VantorM_" + juce::String(i).paddedLeft('0', 2) + ".vqfc"),
                  packageBytes(4, 61 + i, 1024 * 1024, 500u + (std::uint32_t) i * 3));
}

struct Upgrade
{
    double seconds = -1;
    int editorReports = 0;
    int unitReports = 0;
    int reboots = 0;
    int rebootMs = 0;
    double worstStallMs = 0;
    double bound() const { return (std::max(editorReports, unitReports) + 1) / 1000.0 + reboots * rebootMs / 1000.0; }
    double serialBound() const { return (editorReports + unitReports) / 1000.0 + reboots * rebootMs / 1000.0; }
};

// One upgrade of a simulated type-7 unit at the full-speed pace.
bool upgrade(const calvora::FirmwarePackage& source, int rebootMs, Upgrade& result)
{
    sim::BusScope bus;
    auto description = sim::UnitDescription::forType(7, "FWBENCH1");
    description.firmware = {4, 13};
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(description, &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return false;
    }
    simulated->setLinkSettings(sim::LinkSettings::fullSpeed());
    auto content = sim::UnitContent::create(description);
    content->install(*simulated);
    auto banks = sim::UnitBanks::create();
    banks->install(*simulated);
    auto transfers = sim::UnitTransfers::create(banks);
    transfers->install(*simulated);
    sim::FaultProfile faults;
    faults.upgradeModeAfterReboot = true;
    faults.rebootDownMs = rebootMs;
    simulated->setFaults(faults);

    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String("FWBENCH1"))
            device = d;
    calvora::ASyncCalvora unit(std::make_unique<usb::USBChannel>(device),
                               calvora::async::MessageManagerNotifierBuilder());
    if (!unit.isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return false;
    }
    calvoramodel::Model model(unit, 0);
    model::ModelCommandRunner runner(model);
    runner.enable();
    common::DefaultProgressBarProvider bars;
    model.setCurrentProgressProvider(&bars);

    // The same parts again (a package is moved into its command).
    calvora::FirmwarePackage package(source.getFile());
    if (source.getFile() == juce::File() || !package.load().wasOk())
        return false;

    simulated->clearRecords();
    const int rebootsBefore = simulated->rebootCount();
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
    bench::MessageThreadProbe probe;
    probe.startThread();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    model.beginTransaction()->push(std::make_unique<remote::UpgradeFirmwareCommand>(std::move(package), false), &end);
    while (!ended && juce::Time::getMillisecondCounterHiRes() < start + 600000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    result.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    probe.stopThread(1000);
    result.worstStallMs = probe.worst;
    result.editorReports = (int) simulated->receivedMessages().size() + simulated->acknowledgementCount();
    result.unitReports = (int) simulated->delivered().size();
    result.reboots = simulated->rebootCount() - rebootsBefore;
    result.rebootMs = rebootMs;
    model.clearCurrentProgressProvider();
    if (status != Status::done || !simulated->violations().empty() || transfers->firmware().size() != 3)
    {
        std::printf("upgrade: failed (%s)\n", errorText.toRawUTF8());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int rebootMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 300;
    remote::initializeModule();
    common::ScopedServiceScope services;
    const auto resources =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("resources");
    common::DefaultUserMessageLibrary texts;
    if (texts.initResources(
            common::URIInfo(juce::URL(resources.getChildFile("config/usermessages.xml")).toString(false))))
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &texts, false);

    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("firmware-bench", "");
    fillFolder(folder.getChildFile("scan"));

    calvora::HardwareDescription unit;
    unit.type = 7;
    unit.firmwareVersion = common::VersionNumber(4, 13, 0);
    unit.hasBuildDate = true;
    std::vector<double> scans;
    double firstScan = 0;
    juce::String chosen;
    for (int i = 0; i < runs + 1; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto found = remote::FirmwareUpdateManager::findNewFirmwareForCalvora(folder.getChildFile("scan"), unit);
        const double ms = juce::Time::getMillisecondCounterHiRes() - start;
        if (i > 0) // the first run warms the file cache and reads every package
            scans.push_back(ms);
        else
            firstScan = ms;
        chosen = found.isValid() ? found.getFile().getFileName() + " " + found.getVersion().toShortString() : "none";
    }
    std::sort(scans.begin(), scans.end());
    const double scanMedian = scans[scans.size() / 2];
    std::printf("Folder scan, 100 loose sets and 20 packages of 1 MB (%d runs after a warm-up): median %.1f ms, "
                "worst %.1f ms; chosen %s; the warm-up, the program's first scan, %.1f ms\n",
                runs, scanMedian, scans.back(), chosen.toRawUTF8(), firstScan);

    // The upgrade's package: a 256 KB main part and two add-ons of 128 KB.
    const auto packageFile = folder.getChildFile("upgrade.vqfc");
    writeFile(packageFile, packageBytes(4, 20, 512 * 1024, 9000));
    calvora::FirmwarePackage source(packageFile);
    if (!source.load().wasOk())
    {
        std::printf("the upgrade package cannot be read\n");
        return 1;
    }
    int failed = 0;
    double worstOver = -1e9, worstStall = 0;
    for (int i = 0; i < runs; ++i)
    {
        Upgrade run;
        if (!upgrade(source, rebootMs, run))
        {
            ++failed;
            continue;
        }
        const double over = (run.seconds / run.bound() - 1.0) * 100.0;
        worstOver = std::max(worstOver, over);
        worstStall = std::max(worstStall, run.worstStallMs);
        std::printf(
            "Upgrade (main part and two add-ons; %d reports to the unit, %d from it; %d reboots of %d ms): "
            "%.3f s, bound %.3f s: %+.2f %% of the bound (%+.2f %% against both directions one after the other); "
            "longest message-thread stall %.1f ms\n",
            run.editorReports, run.unitReports, run.reboots, rebootMs, run.seconds, run.bound(), over,
            (run.seconds / run.serialBound() - 1.0) * 100.0, run.worstStallMs);
    }
    folder.deleteRecursively();
    if (failed > 0)
        return 1;
    std::printf("Goals: scan under 250 ms: %s; upgrade within 2 %% of the bound: %s\n",
                scanMedian < 250 ? "met" : "missed", worstOver <= 2.0 ? "met" : "missed");
    return 0;
}
