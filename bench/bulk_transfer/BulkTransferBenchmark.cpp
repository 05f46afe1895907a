// How long the unit link takes to send a 191,704-byte cabinet record and a 1 MB firmware image to
// a simulated unit that checks and acknowledges every part, with the unit answering at once and
// at the pace of a full-speed HID link (one report per millisecond each way).
//
// Both transfers are paced by acknowledgements: the editor writes a report, the unit answers it,
// the editor acknowledges the answer with a report of its own and only then writes the next one.
// At one report per millisecond towards the unit, every report the editor writes (header, data,
// end and each acknowledgement) takes one frame, and the last answer one frame back: that is the
// bound the software is compared with.
#include "calvora/ASyncCalvora.h"
#include "calvora/CalvoraModule.h"
#include "calvora/async/MessageManagerNotifierBuilder.h"
#include "calvora/protocol/SendAudioDataCommand.h"
#include "calvora/protocol/UpdateFirmwareCommand.h"
#include "units/BusScope.h"
#include "units/TransferFixtures.h"
#include "units/UnitBus.h"
#include "units/UnitTransfers.h"
#include "usb/USBChannel.h"
#include "usb/USBDeviceScanner.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{
std::unique_ptr<calvora::ASyncCalvora> connect(const std::string& serialNumber)
{
    usb::USBDeviceDescription device;
    for (const auto& d : usb::USBDeviceScanner::getInstance().requestDevices())
        if (d.serialNumber == juce::String(serialNumber))
            device = d;
    return std::make_unique<calvora::ASyncCalvora>(std::make_unique<usb::USBChannel>(device),
                                                   calvora::async::MessageManagerNotifierBuilder());
}

struct Outcome
{
    double seconds = -1.0;
    int editorReports = 0; // reports the editor wrote during the transfer, acknowledgements included
    juce::String error;
};

// Runs one command and counts what went to the unit meanwhile.
Outcome measure(calvora::ASyncCalvora& unit, sim::SimulatedUnit& simulated, calvora::protocol::OutgoingMessage& command,
                bool restarts)
{
    simulated.clearRecords();
    if (restarts)
        unit.setReconnecting(true);
    const auto start = std::chrono::steady_clock::now();
    unit.execute(command, 600000);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (restarts)
        unit.setReconnecting(false);
    Outcome outcome;
    outcome.seconds = elapsed.count();
    outcome.editorReports = (int) simulated.receivedMessages().size() + simulated.acknowledgementCount();
    outcome.error = command.getErrorMessage();
    return outcome;
}

double boundOf(const Outcome& o)
{
    return (o.editorReports + 1) / 1000.0;
}

// The software's own time: the same transfer with the unit answering at once, against the
// paced link's bound.
void print(const char* what, const Outcome& o, const Outcome* unpaced)
{
    if (unpaced == nullptr)
    {
        std::printf("  %-44s %8.3f s  (%d reports from the editor)\n", what, o.seconds, o.editorReports);
        return;
    }
    const double bound = boundOf(o);
    std::printf("  %-44s %8.3f s  bound %7.3f s  ratio %.4f (+%.2f %%); software alone %.3f s = %.2f %% of the bound\n",
                what, o.seconds, bound, o.seconds / bound, (o.seconds / bound - 1.0) * 100.0, unpaced->seconds,
                unpaced->seconds / bound * 100.0);
}

// How late this machine wakes a thread that waits 1 ms: each paced exchange waits twice (the
// report's frame towards the unit, the answer's frame back), so this lateness adds to the bound
// whatever the software does.
double timerLatenessMs()
{
    constexpr int waits = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < waits; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / waits - 1.0;
}

struct Figures
{
    Outcome cabinet;
    Outcome firmware;
};

int benchmark(const char* label, const sim::LinkSettings& link, const Figures* unpaced, Figures& figures)
{
    sim::BusScope bus;
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(sim::UnitDescription::forType(3, "BULKBNCH"), &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return 1;
    }
    simulated->setLinkSettings(link);
    sim::FaultProfile faults;
    faults.rebootDownMs = 0;
    simulated->setFaults(faults);
    auto transfers = sim::UnitTransfers::create();
    transfers->install(*simulated);

    auto unit = connect("BULKBNCH");
    if (!unit->isRunning())
    {
        std::printf("the simulated unit did not identify\n");
        return 1;
    }

    const auto cabinet = sim::fixtures::cabinetRecord("Bench", 64);
    sim::fixtures::FirmwarePartSpec spec;
    spec.targetCode = 12; // an add-on part: taken in user mode
    spec.bodySize = 1024 * 1024 - 19;
    const auto image = sim::fixtures::firmwarePart(spec);

    std::printf("bulk transfer, %s:\n", label);
    calvora::protocol::SendAudioDataCommand send(juce::MemoryBlock(cabinet.data(), cabinet.size()), 0, 1,
                                                 calvora::protocol::SendAudioDataCommand::cabinet);
    const auto sent = measure(*unit, *simulated, send, false);
    if (send.isFailed() || !transfers->stored(0, 1))
    {
        std::printf("cabinet transfer failed: %s\n", sent.error.toRawUTF8());
        return 1;
    }
    print("cabinet record, 191,704 bytes", sent, unpaced != nullptr ? &unpaced->cabinet : nullptr);
    figures.cabinet = sent;

    calvora::protocol::UpdateFirmwareCommand update(juce::MemoryBlock(image.data(), image.size()));
    const auto updated = measure(*unit, *simulated, update, true);
    if (update.isFailed() || transfers->firmware().size() != 1)
    {
        std::printf("firmware transfer failed: %s\n", updated.error.toRawUTF8());
        return 1;
    }
    print("firmware image, 1,048,576 bytes (+ restart)", updated, unpaced != nullptr ? &unpaced->firmware : nullptr);
    figures.firmware = updated;
    if (!simulated->violations().empty())
    {
        std::printf("the unit refused %d reports\n", (int) simulated->violations().size());
        return 1;
    }
    unit.reset();
    return 0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    calvora::initializeModule();
    const sim::LinkSettings immediate; // no time per report either way
    Figures unpaced, paced;
    if (benchmark("unit answering at once (0 ms per report)", immediate, nullptr, unpaced) != 0)
        return 1;
    if (benchmark("full-speed HID pace (1 ms per report each way)", sim::LinkSettings::fullSpeed(), &unpaced, paced) !=
        0)
        return 1;
    const double lateness = timerLatenessMs();
    const double exchanges = (paced.cabinet.editorReports + paced.firmware.editorReports) / 2.0;
    const double excess =
        paced.cabinet.seconds + paced.firmware.seconds - boundOf(paced.cabinet) - boundOf(paced.firmware);
    std::printf("this machine wakes a 1 ms wait %.3f ms late; the paced runs took %.3f ms per exchange above the "
                "bound (two waits per exchange)\n",
                lateness, excess * 1000.0 / exchanges);
    return 0;
}
